// CVariantScene: the notices that carry a hand from the deal to its end.
// Each handler reads its notice whole first (a bad one is logged and changes
// nothing), then brings the tile places up to date through the table's
// wall and hands, plays the sounds and voices, turns the clock and sets the
// countdown.
#include "client/ui/SeatLabels.h"
#include "engine/input/ImageButton.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/notices/HandNotices.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileList.h"
#include "platform/base/SaturatingInt.h"
#include "resources/SoundIds.h"

using namespace mjscene;

namespace {

// A record of a tile lying face up at a place.
void ShowFaceUp(TileRecord& record, std::int32_t tile)
{
    record.nTile = tile;
    record.bPresent = 1;
    record.nFace = kFaceUp;
}

} // namespace

void CVariantScene::ShowReadyMark(int chair)
{
    const int position = ChairToPosition(chair);
    if (position < 0)
        return;
    if (CEntity* mark = FindEntity(ReadyMark(position)))
        ShowEntity(mark, 1);
}

void CVariantScene::MoveThrownToDiscards(int position)
{
    TileRecord& thrown = Thrown(position);
    if (thrown.bPresent == 0)
        return;
    thrown.bPresent = 0;
    RefreshThrownTile(position);
    for (int i = 0; i < kDiscardPlaces; ++i) {
        TileRecord& discard = Discard(position, i);
        if (discard.bPresent != 0)
            continue;
        ShowFaceUp(discard, thrown.nTile);
        LayoutDiscards(position);
        return;
    }
    ::WriteLog("CVariantScene::MoveThrownToDiscards: the discards of position %d are full", position);
}

void CVariantScene::OnHandStart()
{
    if (CImageButton* start = Button(VB_START))
        ShowImageButton(*start, 0);
    for (int position = 0; position < kPositions; ++position)
        if (CEntity* mark = FindEntity(ReadyMark(position)))
            ShowEntity(mark, 0);
    ClearRecordedNotices();
    ResetTable();
    // The table description took the start record's flowers into its lists.
    Table().Flowers().RestoreFlowers();
    m_display->SetOwnHandFromRecord(1);
    m_display->ClearLastHand();
    StateBlock().bClockShown = 0;
    DrawClock();
    Relayout(1);
    SetPlayingFlag(1);
    ThrowDice();
    m_display->ZoomIndicatorAtStart();
}

void CVariantScene::OnTileThrown(NoticeBody body)
{
    std::string why;
    if (const auto notice = mjnotice::ReadTileThrown(body, why))
        OnTileThrown(*notice);
    else
        mjnotice::LogDroppedNotice(MJ_TILE_THROWN, why);
}

void CVariantScene::OnTileThrown(const mjnotice::TileThrownNotice& notice)
{
    const int position = ChairToPosition(notice.nChair);
    if (position < 0) {
        mjnotice::LogDroppedNotice(MJ_TILE_THROWN, "a chair without a place");
        return;
    }
    const int chair = notice.nChair;
    const std::int32_t tile = notice.nTile;
    std::int32_t& reveals = GangRevealCounters()[static_cast<std::size_t>(chair)];
    reveals = platform::SaturatingSubtract(reveals, 1);
    if (reveals < 1)
        RevealConcealedGangs(chair);
    KillProxyTimers();
    // The run may start from the table image's word.
    std::int32_t& jokers = JokerRun()[static_cast<std::size_t>(chair)];
    jokers = TestJoker(tile) != 0 ? platform::SaturatingAdd(jokers, 1) : 0;

    const bool seated = Context().IsLookOn() == 0;
    const bool ownThrow = chair == Context().GetMyChair();
    CHands& hands = Table().Hands();
    // The own throw was shown when it was sent; a throw the server made for
    // this chair still finds the current tile in the hand.
    if (seated && ownThrow && !hands.HasCurrentTile(position))
        return;

    if (hands.IsHandFaceUp(position)) {
        hands.RemoveHandTile(position, tile);
        // A standing tile went (a throw the server made for the chair): the
        // current tile takes its place in the sorted row.
        Table().Melds().SortInCurrentTile(position);
    }
    TileRecord& current = hands.Record(position, 0);
    current.bPresent = 0;
    current.bInHand = 0;
    current.bRaised = 0;
    RefreshHand(position);

    ShowFaceUp(Thrown(position), tile);
    RefreshThrownTile(position);
    // The tile's sound holds this thread to its end: the tile is on the
    // screen while it plays, not a sound's length after the notice.
    if (Context().IsSilenced() == 0)
        PresentNow();
    PlayAppSound(resources::IDW_TILE_DOWN, resources::kSoundPlayToEnd);
    PlayTileVoice(position, tile);

    const CMJGameDesc* desc = GetTableDesc();
    SetClaimState(CLAIM_NONE);
    TableStateBlock& state = StateBlock();
    state.bVoice = 0;
    state.nCountdown = desc ? desc->GetClaimSeconds() : 0;
    state.bClaimWindow = 1;
    PQ_MoveClockHand(2 * position, 2 * NextPosition(position));

    if (!seated || ownThrow)
        return;
    // Nobody can claim the tile: the window closes at once, and when the own
    // chair plays next its turn starts on the next tick.
    const auto* variantDesc = dynamic_cast<const CVariantTableDesc*>(desc);
    if (variantDesc != nullptr && variantDesc->Image().header.bAnyChairFlagA1 != 0) {
        bool anyClaim = false;
        if (GetPlayerCount() == 3) {
            const int own = Context().GetMyChair();
            const int third = Table().Seats().PositionToChair(2);
            for (const int c : { own, third })
                anyClaim = anyClaim || (c >= 0 && c < 4 && notice.nClaimBits[static_cast<std::size_t>(c)] != 0);
        } else {
            for (const std::int32_t bits : notice.nClaimBits)
                anyClaim = anyClaim || bits != 0;
        }
        if (!anyClaim) {
            state.bClaimWindow = 0;
            if (state.nClockTarget == kOwnClockTarget) {
                state.nCountdown = 1;
                return;
            }
        }
    }
    PrepareOwnClaims(chair, tile, notice.nClaimBits);
}

void CVariantScene::OnTileCaught(NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadTileCaught(body, why);
    const int position = notice ? ChairToPosition(notice->nChair) : -1;
    if (!notice || position < 0) {
        mjnotice::LogDroppedNotice(MJ_TILE_CAUGHT, notice ? "a chair without a place" : why);
        return;
    }
    KillProxyTimers();
    CHands& hands = Table().Hands();
    const bool seated = Context().IsLookOn() == 0;
    // The own catch was shown when its reply came.
    if (seated && notice->nChair == Context().GetMyChair() && hands.HasCurrentTile(position))
        return;

    const int before = Table().Seats().PrevPosition(position);
    if (before >= 0 && Thrown(before).bPresent != 0) {
        PlayAppSound(resources::IDW_DISCARD, resources::kSoundAsyncNoCut);
        MoveThrownToDiscards(before);
        Table().Melds().ShowClaimedTileArrow(before, 0, CMelds::kArrowHide);
    }

    TileRecord& current = hands.Record(position, 0);
    const TileRecord& first = hands.Record(position, 1);
    current.bPresent = 1;
    current.bInHand = 1;
    current.nFace = first.nFace;
    current.nSide = first.nSide;
    if (hands.IsHandFaceUp(position)) {
        current.nTile = notice->nTile;
        current.nFace = kFaceUp;
    } else {
        current.nTile = kNoTileId;
    }
    RefreshHand(position);

    const CMJGameDesc* desc = GetTableDesc();
    TableStateBlock& state = StateBlock();
    state.bVoice = 1;
    state.nCountdown = desc ? desc->GetThrowSeconds() : 0;
    PQ_MoveClockHand(state.nClockTarget, 2 * position);

    if (Table().Wall().TakeFromWall(notice->nWallIndex))
        LayoutWall();
    CloseClaims();
}

void CVariantScene::OnHandReplaced(NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadHandReplaced(body, why);
    if (!notice) {
        mjnotice::LogDroppedNotice(MJ_HAND_REPLACED, why);
        return;
    }
    // For a looker-on the own chair is the one he watches.
    if (notice->nChair != Context().GetMyChair())
        return;
    m_display->SetHandFromList(kOwnPosition, notice->nTiles);
    // A sweep under way sorts the row when it arrives; one that has arrived
    // fades out on the same channel and would leave this new row as the
    // server sent it, so a busy sweep means sorting at once.
    if (IsChannelBusy(HandSpriteChain()) != 0 && OwnRowIsFree())
        SortOwnRow();
    else
        SortAnimated();
    RefreshHand(kOwnPosition);
    PlayAppSound(resources::IDW_HAND_LAID, resources::kSoundPlayToEnd);
    RevealConcealedGangs(notice->nChair);
}

void CVariantScene::OnHandEnd(NoticeBody body)
{
    std::string why;
    if (const auto result = mjnotice::ReadHandEnd(body, why))
        OnHandEnd(*result);
    else
        mjnotice::LogDroppedNotice(MJ_HAND_END, why);
}

void CVariantScene::OnHandEnd(const mjnotice::HandEndResult& result)
{
    if (result.nWinnerCount == 0)
        PlayAppSound(resources::IDW_DRAWN_HAND, resources::kSoundPlayToEnd);
    SetAllOperationButtons(0);
    ClearOwnMarks();

    CHands& hands = Table().Hands();
    const CMJGameDesc* desc = GetTableDesc();
    for (int chair = 0; chair < GetPlayerCount() && chair < mjnotice::kChairs; ++chair) {
        const int position = ChairToPosition(chair);
        if (position < 0)
            continue;
        TileList list {};
        list.fill(kEmptyEntry);
        if (desc != nullptr)
            desc->GetFinalHand(chair, list);
        if (result.nWinFlags[static_cast<std::size_t>(chair)] < 1) {
            if (hands.HasCurrentTile(position))
                hands.LayHandDownWithCurrent(position, list);
            else
                hands.LayHandDown(position, list);
        } else {
            m_display->ShowWinner(position);
            if ((result.nFlags & mjnotice::HandEndResult::kWinTileApart) != 0)
                RemoveFromList(list, result.nWinTile);
            hands.LayHandDown(position, list);
            hands.PlaceWinningTile(position, result.nWinTile);
        }
        RefreshHand(position);
    }
    SetPlayingFlag(0);

    ShowOperationBar(0);
    if (CSeatLabels* labels = Context().GetSeatLabels()) {
        labels->SetAllHighlights(FALSE);
        labels->RefreshAll();
    }
    if (result.nWinner != -1) {
        const int position = ChairToPosition(result.nWinner);
        if (position >= 0) {
            PlayActionVoice(position, "hu1");
            if ((result.nFlags & mjnotice::HandEndResult::kThrownToDiscards) != 0) {
                MoveThrownToDiscards(position);
                TileRecord& current = hands.Record(position, 0);
                current.bPresent = 0;
                current.bInHand = 0;
                RefreshHand(position);
            }
        }
    }
    if (AutoPlayState() >= 3)
        ToggleAutoPlay();
    m_display->ShowSettlement(result.body);
}

void CMJSceneBase::KillProxyTimers()
{
    if (ProxyCatchTimer() != 0) {
        Context().KillWindowTimer(ProxyCatchTimer());
        SetProxyCatchTimer(0);
    }
    if (ProxyThrowTimer() != 0) {
        Context().KillWindowTimer(ProxyThrowTimer());
        SetProxyThrowTimer(0);
    }
}
