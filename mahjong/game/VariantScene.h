// CVariantScene: the game object of this client, the one instance of the
// scene chain (CMJSceneBase, CMJScene), a member of the application. It is
// the variant: the 136-tile deck without flowers, its rule word, its Common
// objects (image buttons, ready marks, the settlement panel, the joker
// markers, the wait animation), its resources and skin change, its start,
// its window timers and its button layout.
#pragma once

#include "mahjong/game/MJScene.h"
#include "mahjong/table/SceneTable.h"

#include <array>
#include <cstdint>
#include <span>

class CImageButton;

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

    explicit CVariantScene(CEngineClock* clock = nullptr);
    ~CVariantScene() override;

    // --- Constants ---
    std::uint32_t GetRuleOptions() const override { return kRuleOptions; }
    int GetTileCount() const override { return 136; }
    int GetFlowerSlots() const override { return 8; }
    int ShowsWindMarkers() const override { return 0; }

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
    // The settlement panel has closed (the result panel fills it).
    virtual void CloseSettlement() { }
    // The image buttons shown (1) or hidden; the operation buttons too for a seated player.
    virtual void ShowOperationBar(int show);
    // The one-second clock step: the countdown, its voice, the claim window's end, the stall report.
    virtual void ClockStep();
    void ShowDiceIcons(int position, std::int32_t first, std::int32_t second) override;
    // An image button of a registered picture with the command: its sounds,
    // its tip (none when empty), its draw flags, z 100000; hidden far outside.
    CImageButton* CreateButton(const char* image, LONG command, const std::string& tip, LONG drawFlags);
    void ShowImageButton(CImageButton& button, int show);
    // The 210064 and 210065 of the settlement panel and the gang replacement 210067.
    int OnOtherEvent(LONG type, EventData& data, LONG target) override;

    // --- The table's layout: the wall, the hands and the stake ---
    CSceneTable& Table() { return m_table; }
    bool GetHandRect(int position, RECT& rect) override;
    void ResetTable() override;
    void LayoutWall() override { m_table.Wall().RefreshWall(); }
    void RefreshHand(int position) override { m_table.Hands().RefreshHand(position); }
    LONG GetTileY() override;
    void RestoreHandPositions() override { m_table.Hands().RestoreHandPositions(); }
    int HitTestHandColumn(LONG x) override;
    void DropDraggedTile(int column) override { m_table.Hands().DropDraggedTile(column); }
    int HasMarkedTile() override { return m_table.Hands().HasMarkedTile() ? 1 : 0; }
    void MarkFlowers() override { m_table.Hands().MarkFlowers(); }
    void StartDeal() override { m_table.Wall().DealTiles(m_table.Hands()); }
    void ShowStake() override;

    // --- The hand's flow on the server's notices (mahjong/notices) ---
    void OnHandStart() override;
    void OnHandEnd(NoticeBody result) override;
    void OnTileThrown(NoticeBody notice) override;
    void OnTileCaught(NoticeBody notice) override;
    void OnHandReplaced(NoticeBody notice) override;
    // The own chair's claim records and buttons for a tile another chair
    // threw, from each chair's claim bits (the claims fill it).
    virtual void PrepareOwnClaims(int thrower, std::int32_t tile, const std::array<std::int32_t, 4>& claimBits)
    {
        (void)thrower;
        (void)tile;
        (void)claimBits;
    }
    // A chair's concealed gangs shown face up (the melds fill it).
    virtual void RevealConcealedGangs(int chair) { (void)chair; }
    // The result panel with the hand's result (the result panel fills it).
    virtual void ShowSettlement(NoticeBody result) { (void)result; }
    // The ready mark of the chair's screen position shown.
    virtual void ShowReadyMark(int chair);
    // The thrown tile of a position, still shown, moved into its discards.
    void MoveThrownToDiscards(int position);
    // The clock's hand turned from one target to another, 100 ms a frame.
    void PQ_MoveClockHand(std::int32_t from, std::int32_t to) override;
    void PQ_Moveing(EventData& frames) override;

    // --- Dice and the winner's shower (mahjong/play) ---
    virtual void ThrowDice();
    virtual void ShowParticles(int position);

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

private:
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
    LONG m_claimedTileArrow = 0;
    CSceneTable m_table { *this };
};
