// CVariantScene: the game object of this client, the one instance of the
// scene chain (CMJSceneBase, CMJScene), a member of the application. It is
// the variant: the 136-tile deck without flowers, its rule word, its Common
// objects (image buttons, ready marks, the settlement panel, the joker
// markers, the wait animation), its resources and skin change, its start,
// its window timers and its button layout.
#pragma once

#include "mahjong/requests/SceneRequests.h"
#include "mahjong/scene/MJScene.h"
#include "mahjong/scene/SceneTable.h"
#include "rules/TileRules.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class CClassicTable;
class CTableDisplay;
class TableDisplayMaker;
class CImageButton;
class CImageEntity;
class CMelds;
struct MeldDescription;
namespace rules {
struct GameResultRecord;
}

namespace mjscene {

// The image buttons of the variant, by their place in the variant's list.
enum VariantButton : int {
    VB_MUSIC = 0,
    VB_SKIN,
    VB_AUTOPLAY,
    VB_SCREENSHOT,
    VB_START,
    VB_PASS, // the operation buttons: 过 胡 杠 碰 消 (gang) 消 (chi) 吃
    VB_HU,
    VB_GANG,
    VB_PENG,
    VB_GANG_CANCEL,
    VB_CHI_CANCEL,
    VB_CHI,
    VB_SETTLEMENT_OK,
    VB_COUNT
};

} // namespace mjscene

class CVariantScene : public CMJScene {
public:
    static constexpr int kRelayoutAfterRestore = kRelayoutAll;
    static constexpr std::uint32_t kRuleOptions = 0x800A2203;
    static constexpr int kAutoPlayWeights = 10;
    // A replacement tile (after a flower or a gang) arrives this long after its reply.
    static constexpr DWORD kReplacementDelayMs = 200;

    // The display maker outlives the game object; it makes the table display
    // now and again whenever the display mode changes.
    explicit CVariantScene(const TableDisplayMaker& displays, CEngineClock* clock = nullptr);
    ~CVariantScene() override;

    // --- Constants ---
    std::uint32_t GetRuleOptions() const override { return kRuleOptions; }
    int GetTileCount() const override { return 136; }
    int GetFlowerSlots() const override { return 8; }
    int ShowsWindMarkers() const override { return 0; }
    const rules::TileRuleCallbacks& GetTileRules() const override { return m_tileRules; }

    // --- Engine hooks ---
    void LoadGameResources() override;
    void OnGameStart() override;
    void OnTimer(DWORD timerId) override;

    // --- The variant's objects, layout and reset ---
    void CreateVariantObjects() override;
    void LoadTableImages(const std::string& style) override;
    void ChangeSkin() override;
    void ShowWaitForTable() override;
    void LayoutButtons() override;
    void ResetRoundState() override;
    // After a gang's replacement (210007): when another chair is on a joker
    // run only the replacement may be thrown; tiles of a liability shape are locked.
    void ApplyReplacementLocks(LONG type, const ReplacementDraw& draw) override;
    // --- The result panel (VariantSceneSettlement.cpp) ---
    // The hand's result drawn on the settlement panel, shown centred with its button.
    void ShowSettlement(const rules::GameResultRecord& record);
    // The panel's button: the table cleared for the next hand, the start button back.
    virtual void CloseSettlement();

    // --- The start button (VariantSceneStart.cpp) ---
    // The ready request; on its success the button goes and the own ready mark shows.
    void OnStartClicked() override;

    // --- Auto-play (VariantSceneAutoPlay.cpp) ---
    void LoadAIWeights() override;
    void ToggleAutoPlay() override;
    void AutoPlayStep() override;
    // The own-hand index auto-play throws.
    virtual int ChooseDiscard();
    // The score of the candidate hand without entry k (arrays of 32 ids, 49 shapes, 5 suits).
    virtual int ScoreDiscard(
        const std::int32_t* ids, const std::int32_t* remaining, const std::int32_t* exposed, int k);
    // One time-out throw of the claim resolution: the third in a row (or one while on) toggles auto-play.
    virtual void CountTimeOutThrow();
    // The game's start: the step's tick from 0, the time-out count cleared unless auto-play is on.
    void ResetAutoPlayForStart();
    // The hand's end: auto-play switched off when it is on.
    void StopAutoPlay();
    const std::array<std::int32_t, kAutoPlayWeights>& AIWeightValues() const { return m_weights; }
    LONG AutoPlayBanner() const { return m_autoPlayBanner; }
    LONG HuStamp() const { return m_huStamp; }
    // The image buttons shown (1) or hidden; the operation buttons too for a seated player.
    virtual void ShowOperationBar(int show);
    // The engine table's own buttons, as its display drives them.
    void ShowEngineOperationBar(int show);
    void SetEngineOperationButton(int number, int enable);
    void LayoutEngineButtons();
    // The one-second clock step: the countdown, its voice, the claim window's end, the stall report.
    virtual void ClockStep();
    void PlaceSeatIcon(int position, std::int32_t first, std::int32_t second) override;
    // An image button of a registered picture with the command: its sounds,
    // its tip (none when empty), its draw flags, z 100000; hidden far outside.
    CImageButton* CreateButton(const char* image, LONG command, const std::string& tip, LONG drawFlags);
    void ShowImageButton(CImageButton& button, int show);
    // The 210064 and 210065 of the settlement panel and the gang replacement 210067.
    int OnOtherEvent(LONG type, EventData& data, LONG target) override;

    // --- The table's layout: the wall, the hands, discards, flowers, melds and the stake ---
    CSceneTable& Table() { return m_table; }
    // The table drawn into the classic view in the classic display mode
    // (made on first use), for that view; null in any other mode.
    CClassicTable* ClassicTable();
    CTableDisplay& Display() { return *m_display; }
    bool SortsOwnRowAtOnce() const override;
    bool LaysOutInViewPixels() const override;
    bool GetHandRect(int position, RECT& rect) override;
    void ResetTable() override;
    // On the table display of the declared mode.
    void LayoutWall() override;
    void RefreshHand(int position) override;
    void LayoutDiscards(int position) override;
    void LayoutFlowers(int position) override;
    void RefreshThrownTile(int position) override;
    void DrawClock() override;
    LONG GetTileY() override;
    void RestoreHandPositions() override { m_table.Hands().RestoreHandPositions(); }
    int HitTestHandColumn(LONG x) override;
    void DropDraggedTile(int column) override { m_table.Hands().DropDraggedTile(column); }
    int HasMarkedTile() override { return m_table.Hands().HasMarkedTile() ? 1 : 0; }
    void MarkFlowers() override { m_table.Hands().MarkFlowers(); }
    void StartDeal() override;
    void ShowStake() override;

    // --- The hand's flow on the server's notices (VariantSceneHandFlow.cpp, VariantSceneClock.cpp) ---
    void OnHandStart() override;
    void OnHandEnd(NoticeBody result) override;
    void OnHandEnd(const mjnotice::HandEndResult& result) override;
    void OnTileThrown(NoticeBody notice) override;
    void OnTileThrown(const mjnotice::TileThrownNotice& notice) override;
    void OnTileCaught(NoticeBody notice) override;
    void OnHandReplaced(NoticeBody notice) override;
    // The own chair's claim records and buttons for a tile another chair
    // threw, from each chair's claim bits (the claims fill it).
    virtual void PrepareOwnClaims(int thrower, std::int32_t tile, const std::array<std::int32_t, 4>& claimBits);
    // A chair's concealed gangs shown face up.
    virtual void RevealConcealedGangs(int chair);
    // The result panel with the hand's result: the record the table description kept of it.
    virtual void ShowSettlement(NoticeBody result);
    // The ready mark of the chair's screen position shown.
    virtual void ShowReadyMark(int chair);
    // The thrown tile of a position, still shown, moved into its discards.
    void MoveThrownToDiscards(int position);
    // The clock's hand turned from one target to another, 100 ms a frame.
    void PQ_MoveClockHand(std::int32_t from, std::int32_t to) override;
    void PQ_Moveing(EventData& frames) override;

    // --- The other chairs' claims and melds, flowers, presence, watching
    // (VariantSceneClaimNotices.cpp) ---
    void OnPengAnnounced(NoticeBody notice) override;
    void OnChiAnnounced(NoticeBody notice) override;
    void OnGangAnnounced(NoticeBody notice) override;
    void OnPengPlaced(NoticeBody notice) override;
    void OnChiPlaced(NoticeBody notice) override;
    void OnGangPlaced(std::int32_t code, NoticeBody notice) override;
    void OnFlowerReplaced(NoticeBody notice) override;
    void OnClaimClosed(NoticeBody notice) override;
    void OnPlayerPresence(NoticeBody notice) override;
    void OnWatchPermission(NoticeBody notice) override;
    void OnWatchPermission(const mjnotice::WatchPermission& notice) override;
    // The running table rebuilt from the table image; an image that does not
    // hold together is logged and not laid.
    void RestoreTable() override;
    // Whether the table image of a running hand holds together for a rebuild;
    // a bad one is logged.
    bool IsTableImageSound() const;
    // The server told that this seated player is back (no reply awaited).
    virtual void ReportPresence(std::int32_t kind);
    // A looker-on's request to see the watched hand, to the server (no reply awaited).
    void RequestKanPaiAsk() override;
    // The table stands still with its countdown at zero: the server is told (no reply awaited).
    void ReportNetBroken() override;
    // The thrown tile of a position hidden (a claim took it).
    void HideThrownTile(int position);

    // --- Dice and the winner's shower (VariantSceneDice.cpp, VariantSceneHuShower.cpp) ---
    virtual void ThrowDice();
    // The rolled dice leave the table with the hand.
    void HideDice();
    // The joker marker: "王霸" with the face of the hand's first joker (ids 0-143 only).
    void ShowJokerTile() override;
    virtual void ShowParticles(int position);
    // The own drawn joker marked and shown off above its slot; the own tiles
    // ignore the pointer until the effect's end (the classic table: marked for a second).
    void ShowJokerAnimation() override;

    // --- Requests, the own turn and the claims (VariantSceneTurn.cpp, VariantSceneClaims.cpp) ---
    // The game object's senders; none without the application's mahjong connection.
    std::optional<CSceneRequests> Requests();
    void SendAutoCatch() override;
    void SendAutoThrow() override;
    void ResolveClaim() override;
    // 1 when a tile was caught.
    virtual int CatchTile();
    // The flying tile with the tile's face (the joker picture for a joker), or none.
    CImageEntity* FlyingTile(std::int32_t tile);
    // The centre of an own hand slot on the logical screen.
    POINT OwnSlotCentre(int slot);
    // The caught tile flies into the drawn-tile slot; its landing redraws the hand.
    void FlyCaughtTile(std::int32_t tile);
    // The thrown tile over its hand slot; its landing shows it thrown.
    void FlyThrownTile(int slot, std::int32_t tile);
    int ThrowTile(int index) override;
    int ReplaceFlower(int index) override;
    // The senders for a request about the own tile at the index: none for a
    // looker-on or a slot that holds no standing, unlocked tile; a running
    // drag is finished first.
    std::optional<CSceneRequests> OwnTileRequests(int index);
    // 1 peng, 2 gang with its cancel twin, 3 chi with its twin, 4 hu, 5 pass.
    virtual void SetOperationButton(int number, int enable);
    void SetAllOperationButtons(int on) override;
    void CloseClaims() override;
    // At the hand's start and a restore: the bar laid out, off, shown; the banker's own offers.
    void ResetOperationBar() override;
    void UpdateOwnGangButton() override;
    void UpdateSelfHuButton(std::int32_t bits) override;
    void OnHuClicked() override;
    void OnPassClicked() override;
    void OnPengClicked() override;
    // 1 when the peng was laid; a pending answer keeps it for the window's end.
    virtual int ExecutePeng();
    void OnChiClicked() override;
    void OnGangClicked() override;
    int ExecuteChi() override;
    // The chi's tile selection closed: pass back on, marks cleared, the cancel twin hidden.
    void LeaveChiSelection();
    // A claim the server answered with a refusal: a system line in the chat
    // naming it, and true. A request that failed has its resynchronisation
    // instead (false).
    bool ReportRefusedClaim(int replyCode, const char* claim);
    // The discard gang; the concealed gang of a tile; the added gang on an own peng.
    virtual int ExecuteGangA();
    int ExecuteGangB(std::int32_t tile) override;
    int ExecuteGangC(std::int32_t tile) override;
    using MeldPlacer = void (CMelds::*)(int, const MeldDescription&);
    enum class OwnMeld { kPeng, kChi, kGang };
    // An own meld laid by the melds' operation (a running drag finished
    // first), the hand redrawn and the claimed tile's arrow shown; a chi and
    // a gang clear the marks, a gang empties the drawn-tile slot, where its
    // replacement waits unseen, and turns the gang button off.
    void LayOwnMeld(const MeldDescription& meld, MeldPlacer place, OwnMeld kind);
    // The one raised own tile whose copies lie in an own peng, or -1.
    std::int32_t PendingAddedGangTile();
    // An own gang laid from the sent claim with the replacement the server's
    // reply drew, which the replacement draw (the event) then brings in.
    void LayOwnGang(const mjwire::ClaimBody& sent, const mjwire::ReplyBlock& reply, MeldPlacer place, LONG event);
    // A replacement tile's reply handed to the scene's replacement draw (the
    // event) after 200 ms, or at once where no engine runs the wait.
    void BringReplacement(LONG event, const mjwire::ReplyBlock& reply);
    // 1 when the hu completed (a reply other than a pending one).
    virtual int ClaimHu();

    CImageButton* Button(mjscene::VariantButton which) const { return m_buttons.at(static_cast<std::size_t>(which)); }
    LONG ReadyMark(int position) const { return m_readyMarks.at(static_cast<std::size_t>(position)); }
    LONG WaitAnimation() const { return m_waitAnimation; }
    LONG SettlementPanel() const { return m_settlementPanel; }
    LONG JokerMarker(int index) const { return m_jokerMarkers.at(static_cast<std::size_t>(index)); }

    // --- The variant's claim memory ---
    std::array<std::int32_t, 4>& GangRevealCounters() { return m_gangReveals; }
    std::array<std::int32_t, 4>& JokerRun() { return nJokerRun; }
    std::int32_t& LastDrawnTile() { return nLastDrawnTile; }
    std::array<std::int32_t, 2>& LiabilityShape() { return nLiabilityShape; }
    std::array<std::int32_t, 4>& TakenFrom() { return nTakenFrom; }
    std::int32_t& HonourRun() { return nHonourRun; }
    // Whether the server refused this round a concealed gang of the tile's
    // shape: auto-play does not ask for it again at every later catch.
    bool IsConcealedGangRefused(std::int32_t tile) const;

protected:
    void OnDisplayModeDeclared() override;

private:
    // The position of a peng's or chi's announcer; -1 (logged) for a bad notice.
    int AnnouncerPosition(std::int32_t code, NoticeBody body);
    void PlaceClaimedMeld(std::int32_t code, NoticeBody body);
    // The claim memory from the table image, and the own hand's locks from it.
    void RestoreClaimMemory();

    // The image registered under the name (0 when none).
    std::int32_t ImageOf(const char* name) const;
    // The view's width and height the buttons are laid out in (the world's without a view).
    SIZE LayoutSize() const;
    void PlaceButton(mjscene::VariantButton which, LONG x, LONG y);

    std::array<std::int32_t, kAutoPlayWeights> m_weights {};
    std::int32_t m_readyIcon = 0;
    std::int32_t m_jokerObject = 0;
    std::int32_t m_digitImage = 0;
    std::array<std::int32_t, 5> m_jokerFaces {};
    std::array<PictureCell, 2> m_dicePictures {};
    std::array<LONG, 4> m_readyMarks {};
    LONG m_settlementPanel = 0;
    std::array<CImageButton*, mjscene::VB_COUNT> m_buttons {};
    std::array<LONG, 2> m_jokerMarkers {};
    LONG m_huStamp = 0;
    std::array<LONG, 4> m_frames {};
    LONG m_autoPlayBanner = 0;
    LONG m_waitAnimation = 0;
    std::array<std::int32_t, 4> m_gangReveals {};
    std::array<std::int32_t, 4> nJokerRun {};
    std::int32_t nLastDrawnTile = 0;
    std::array<std::int32_t, 2> nLiabilityShape {};
    std::array<std::int32_t, 4> nTakenFrom {};
    std::int32_t nHonourRun = 0;
    std::int32_t m_refusedConcealedGangShape = -1;
    // The variant's tile tests, held here for every rule question the game asks.
    rules::TileRuleCallbacks m_tileRules = rules::VariantTileRuleCallbacks();
    LONG m_claimedTileArrow = 0;
    CSceneTable m_table { *this };
    const TableDisplayMaker& m_displays;
    // The engine's table until the classic display mode is declared.
    std::unique_ptr<CTableDisplay> m_display;
    std::int32_t m_displayMadeFor; // the display mode m_display was made for
};
