// CMJSceneBase: the first layer of the game object over the engine's main
// object. It keeps the table's data (the wall, the four hands, discards,
// flowers and thrown tiles as tile places), the turn state around the clock,
// the claims offered on the operation buttons, the echoes of the requests it
// sent, the two proxy timers, the player count and the seat-map words, and
// declares the families of operations the layers above fill: the table's
// layout, the claims, the own turn and the requests. What it asks of the
// program goes through its SceneContext.
#pragma once

#include "client/records/SeatMap.h"
#include "engine/objects/GameBase.h"
#include "mahjong/desc/DisplayModes.h"
#include "mahjong/notices/HeldNotices.h"
#include "mahjong/table/SceneRecords.h"
#include "platform/base/SaturatingInt.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CMJGameDesc;
class SceneContext;
namespace rules {
struct TileRuleCallbacks;
}

namespace mjnotice {
struct HandEndResult;
struct TileThrownNotice;
struct WatchPermission;
}

class CMJSceneBase : public CGameBase {
public:
    static constexpr std::int32_t kClassicDisplayMode = mjdesc::kClassicDisplayMode;
    static constexpr UINT TIMER_PROXY_CATCH = 10;
    static constexpr UINT TIMER_PROXY_THROW = 11;

    explicit CMJSceneBase(CEngineClock* clock = nullptr);
    ~CMJSceneBase() override;
    CMJSceneBase(const CMJSceneBase&) = delete;
    CMJSceneBase& operator=(const CMJSceneBase&) = delete;

    // The table has no frame update of its own: it changes through the
    // notices, its timers, its actions and input, and each of them wakes
    // the frames, which sleep while nothing moves.
    bool HasFrameUpdate() const override { return false; }

    // --- The program around the game (the application's unless set) ---
    SceneContext& Context() const { return *m_context; }
    void SetContext(SceneContext& context) { m_context = &context; }

    // --- Set-up and per-hand hooks ---
    virtual CMJGameDesc* GetTableDesc() const;
    virtual void CreateVariantObjects() { }
    virtual void ResetRound() { ResetRoundState(); }
    virtual void ResetRoundState() { }
    // A sent request's echo: the kinds the game keeps are recorded, the others go to OnOtherEcho.
    virtual void RecordNotice(std::int32_t code, std::span<const std::uint8_t> body);
    virtual void OnOtherEcho(std::int32_t code, std::span<const std::uint8_t> body)
    {
        (void)code;
        (void)body;
    }
    // The hand-start's reset of the records and both counts.
    void ClearRecordedNotices();
    static bool IsRecordedCode(std::int32_t code);

    // --- Rule tests with the table's jokers and the rule word ---
    // The tile tests the game plays by: the standard ones unless a game holds its own.
    virtual const rules::TileRuleCallbacks& GetTileRules() const;
    virtual int TestFlower(std::int32_t tile);
    virtual int TestJoker(std::int32_t tile);
    virtual int TestJokerSubstitute(std::int32_t tile);

    // --- Constants of the layer ---
    virtual std::uint32_t GetRuleOptions() const { return 0; }
    virtual int HasJokerEffects() const { return 1; }
    virtual int GetTileCount() const { return 152; }
    virtual int GetFlowerSlots() const { return 0; }
    virtual int GetHandSlots() const { return 18; }
    virtual int GetHandSize() const { return 14; }
    // An extra claim kind k (0-4) beyond peng, gang, chi and hu.
    virtual int IsExtraClaimOffered(int kind) const
    {
        (void)kind;
        return 0;
    }

    // --- The button actions (the claims and the own turn fill them) ---
    virtual void OnStartClicked() { }
    virtual void OnPengClicked() { }
    virtual void OnGangClicked() { }
    virtual void OnChiClicked() { }
    virtual void OnHuClicked() { }
    virtual void OnPassClicked() { }

    // --- The table's layout (the table's families fill them) ---
    // The hand area of a screen position on the 744 x 710 screen; false when there is none.
    virtual bool GetHandRect(int position, RECT& rect);
    virtual void GetTableCentreRect(RECT& rect) const;
    virtual int GetCentreTopOffset() const;
    virtual int GetCentreWidth() const { return 212; }
    virtual int GetCentreHeight() const { return 120; }
    // The score panel's rectangle over the centre (the centre plane lies below it).
    virtual void GetScorePanelRect(RECT& rect) { GetTableCentreRect(rect); }
    virtual void LayoutWall() { }
    virtual void RefreshHand(int position) { (void)position; }
    virtual void LayoutDiscards(int position) { (void)position; }
    virtual void LayoutFlowers(int position) { (void)position; }
    virtual void RefreshThrownTile(int position) { (void)position; }
    // The y of an own standing tile at rest and lifted (10 units higher).
    virtual LONG GetTileY() { return 0; }
    virtual LONG GetRaisedTileY() { return GetTileY() - 10; }
    // A position's hand places first to last (last included) put in the
    // table's order: the highest shape first, the jokers last; only the ids
    // move. The caller redraws the hand.
    virtual void SortHand(int position, int first, int last);
    // The last slot of a position that holds a standing tile; -1 for none.
    virtual int LastStandingIndex(int position);

    // --- Seats ---
    // Own chair 3, the chair before it in play 0, the next 2, the opposite 1; -1 for any other.
    virtual int ChairToPosition(int chair) const;
    virtual int GetDealerChair();

    // --- The turn state and the clock ---
    std::int32_t GetVoiceFlag() const { return m_state.bVoice; }
    std::int32_t GetClaimWindow() const { return m_state.bClaimWindow; }
    std::int32_t GetCountdown() const { return m_state.nCountdown; }
    void SetCountdown(std::int32_t seconds) { m_state.nCountdown = seconds; }
    void DecCountdown() { --m_state.nCountdown; }
    // Seconds on top of a countdown that started from the server's seconds.
    void AddCountdown(std::int32_t seconds)
    {
        m_state.nCountdown = platform::SaturatingAdd(m_state.nCountdown, seconds);
    }
    std::int32_t GetClaimState() const { return m_state.nClaimState; }
    // A changed state rebinds every tile control, so that a click follows the claim.
    virtual void SetClaimState(std::int32_t state);
    // The 65 x 65 clock square, 10 inside the centre's left edge.
    void GetClockRect(RECT& rect) const;
    void ResetStateBlock();
    std::int32_t PQ_GetPointTo() const;
    virtual void PQ_MoveClockHand(std::int32_t from, std::int32_t to)
    {
        (void)from;
        m_state.nClockTarget = to;
    }
    virtual void DrawClock() { }
    virtual void StartClock() { }
    TableStateBlock& StateBlock() { return m_state; }
    const TableStateBlock& StateBlock() const { return m_state; }
    virtual void RebindAllControls() { }

    // --- The table's reset and restore ---
    virtual void ResetTable() { }
    virtual void RestoreTable() { }

    // --- Claims and the own turn (filled by the claims) ---
    virtual void ResolveClaim() { }
    virtual void UpdateOwnGangButton() { }
    virtual void UpdateSelfHuButton(std::int32_t bits) { (void)bits; }
    virtual void ShowJokerAnimation() { }
    virtual void MarkFlowers() { }
    // Every operation button on or off.
    virtual void SetAllOperationButtons(int on) { (void)on; }
    // 1 when the throw went out, or a replacement tile follows the flower.
    virtual int ThrowTile(int index)
    {
        (void)index;
        return 0;
    }
    virtual int ReplaceFlower(int index)
    {
        (void)index;
        return 0;
    }
    // 1 when the meld was laid.
    virtual int ExecuteChi() { return 0; }
    virtual int ExecuteGangB(std::int32_t tile)
    {
        (void)tile;
        return 0;
    }
    virtual int ExecuteGangC(std::int32_t tile)
    {
        (void)tile;
        return 0;
    }

    // --- The server's notices (the notice dispatcher hands each on; a body
    // is the notice's own, valid during the call only) ---
    using NoticeBody = std::span<const std::uint8_t>;
    // Where the dispatcher leaves what comes while the hand's opening runs.
    mjnotice::CHeldNotices& HeldNotices() { return m_heldNotices; }
    virtual void OnHandStart() { }
    // A hand end, a throw and a watch answer come read and checked from the
    // dispatcher, which needs them first; a body of them that comes unread is read here.
    virtual void OnHandEnd(NoticeBody result) { (void)result; }
    virtual void OnHandEnd(const mjnotice::HandEndResult& result) { (void)result; }
    virtual void OnTileThrown(NoticeBody notice) { (void)notice; }
    virtual void OnTileThrown(const mjnotice::TileThrownNotice& notice) { (void)notice; }
    virtual void OnTileCaught(NoticeBody notice) { (void)notice; }
    virtual void OnHandReplaced(NoticeBody notice) { (void)notice; }
    virtual void OnWatchPermission(NoticeBody notice) { (void)notice; }
    virtual void OnWatchPermission(const mjnotice::WatchPermission& notice) { (void)notice; }
    virtual void OnClaimClosed(NoticeBody notice) { (void)notice; }
    virtual void OnPengAnnounced(NoticeBody notice) { (void)notice; }
    virtual void OnChiAnnounced(NoticeBody notice) { (void)notice; }
    virtual void OnGangAnnounced(NoticeBody notice) { (void)notice; }
    virtual void OnPengPlaced(NoticeBody notice) { (void)notice; }
    virtual void OnChiPlaced(NoticeBody notice) { (void)notice; }
    // The three gang kinds share one operation, which tells them apart by the code.
    virtual void OnGangPlaced(std::int32_t code, NoticeBody notice)
    {
        (void)code;
        (void)notice;
    }
    virtual void OnFlowerReplaced(NoticeBody notice) { (void)notice; }
    virtual void OnPlayerPresence(NoticeBody notice) { (void)notice; }
    // Both proxy timers stopped.
    virtual void KillProxyTimers();
    // The claims of a throw closed (a catch came).
    virtual void CloseClaims() { }

    // --- Voices (wave files of the position's voice folder; none under Silence) ---
    virtual void PlayTileVoice(int position, std::int32_t tile);
    virtual void PlayActionVoice(int position, const std::string& stem);
    // The position's voice folder (ends with a backslash).
    virtual std::string VoiceFolder(int position) const;
    // The action stem of an index (empty outside 0-13).
    virtual std::string ActionVoiceName(int index) const;
    // The engine's sound player plays the voice file as an effect.
    virtual void PlayVoiceFile(const std::string& path);

    // --- Requests (the connection sends them) ---
    virtual void SendAutoCatch() { }
    virtual void SendAutoThrow() { }
    virtual void ReportNetBroken() { }
    virtual void RequestKanPaiAsk() { }

    // Through the application's wave sounds.
    virtual void PlayAppSound(int soundId, unsigned flags);

    // --- The table's data ---
    TileRecord& Wall(int index) { return m_wall.at(static_cast<std::size_t>(index)); }
    TileRecord& Hand(int position, int slot) { return Place(m_hands, position, slot); }
    TileRecord& Discard(int position, int index) { return Place(m_discards, position, index); }
    TileRecord& Flower(int position, int index) { return Place(m_flowers, position, index); }
    TileRecord& Thrown(int position) { return m_thrown.at(static_cast<std::size_t>(position)); }
    // The record a binding of that kind shows, or null (kind 0, 7 or more; an index out of range).
    TileRecord* FindRecord(std::int32_t kind, std::int32_t position, std::int32_t index);
    DragState& Drag() { return m_drag; }
    OperationRecord& Operation(int number) { return m_operations.at(static_cast<std::size_t>(number)); }
    std::int32_t RecordedCount() const { return m_recordedCount; }
    std::int32_t OwnRecordedCount() const { return m_ownRecordedCount; }
    const std::vector<RecordedNotice>& RecordedNotices() const { return m_recorded; }

    std::int32_t GetDisplayMode() const { return m_displayMode; }
    // The player count and the two seat-map words the application gives it.
    CSeatMap& SeatMap() { return m_seatMap; }
    const CSeatMap& SeatMap() const { return m_seatMap; }
    int GetPlayerCount() const { return m_seatMap.GetPlayerCount(); }
    std::int32_t StallCounter() const { return m_stallCounter; }
    void SetStallCounter(std::int32_t ticks) { m_stallCounter = ticks; }
    std::int32_t IsClaimPending() const { return bClaimPending; }
    void SetClaimPending(std::int32_t flag) { bClaimPending = flag; }
    UINT ProxyCatchTimer() const { return m_proxyCatchTimer; }
    UINT ProxyThrowTimer() const { return m_proxyThrowTimer; }
    void SetProxyCatchTimer(UINT id) { m_proxyCatchTimer = id; }
    void SetProxyThrowTimer(UINT id) { m_proxyThrowTimer = id; }

protected:
    void SetDisplayMode(std::int32_t mode) { m_displayMode = mode; }
    // Every tile place, the drag, the turn state and the claims emptied.
    void ClearTableData();

private:
    template <std::size_t N>
    static TileRecord& Place(
        std::array<std::array<TileRecord, N>, mjscene::kPositions>& places, int position, int index)
    {
        return places.at(static_cast<std::size_t>(position)).at(static_cast<std::size_t>(index));
    }

    std::array<TileRecord, mjscene::kWallPlaces> m_wall {};
    std::array<std::array<TileRecord, mjscene::kHandPlaces>, mjscene::kPositions> m_hands {};
    std::array<std::array<TileRecord, mjscene::kDiscardPlaces>, mjscene::kPositions> m_discards {};
    std::array<std::array<TileRecord, mjscene::kFlowerPlaces>, mjscene::kPositions> m_flowers {};
    std::array<TileRecord, mjscene::kPositions> m_thrown {};
    DragState m_drag {};
    TableStateBlock m_state {};
    std::array<OperationRecord, mjscene::kOperationRecords> m_operations {};
    std::int32_t m_recordedCount = 0;
    std::int32_t m_ownRecordedCount = 0;
    std::vector<RecordedNotice> m_recorded;
    std::int32_t m_displayMode = kClassicDisplayMode;
    std::int32_t m_stallCounter = 0;
    std::int32_t bClaimPending = 0;
    UINT m_proxyCatchTimer = 0;
    UINT m_proxyThrowTimer = 0;
    CSeatMap m_seatMap;
    SceneContext* m_context;
    mjnotice::CHeldNotices m_heldNotices;
};
