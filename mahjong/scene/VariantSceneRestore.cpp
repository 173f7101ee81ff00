// CVariantScene: the running table rebuilt from the table image, for a
// client that finds a hand under way (started again by the hall, a looker-on,
// or after a failed request): the wall drawn off, the discards (the last one
// given back to its thrower while claims are open), flowers and melds, the
// own hand sorted, the stake, the joker, the clock; for a seated player the
// presence report and the claim memory with the own hand's locks; and the
// plain reports to the server that wait for no reply (being back, asking to
// watch, a table that stands still).
#include "foundation/DailyLog.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/scene/TableDisplay.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/notices/TableImageCheck.h"
#include "mahjong/requests/MahjongRequests.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/turn/TurnLocks.h"

#include <utility>

using namespace mjscene;

void CVariantScene::ReportPresence(std::int32_t kind)
{
    if (MahjongRequests* requests = Context().GetRequests())
        requests->ReportPresence(kind);
}

void CVariantScene::RequestKanPaiAsk()
{
    if (MahjongRequests* requests = Context().GetRequests())
        requests->RequestKanPaiAsk();
}

void CVariantScene::ReportNetBroken()
{
    if (MahjongRequests* requests = Context().GetRequests())
        requests->ReportNetBroken();
}

bool CVariantScene::IsTableImageSound() const
{
    const auto* desc = dynamic_cast<const CVariantTableDesc*>(GetTableDesc());
    if (desc == nullptr)
        return false;
    // Between hands nothing is laid from the lists: any image will do.
    std::string why;
    if (desc->IsPlaying() == 0 || mjnotice::CheckTableImage(desc->Image(), why))
        return true;
    ::WriteLog("CVariantScene: the table image is refused: %s", why.c_str());
    return false;
}

void CVariantScene::RestoreTable()
{
    const auto* desc = dynamic_cast<const CVariantTableDesc*>(GetTableDesc());
    if (desc == nullptr || !IsTableImageSound())
        return;
    const bool seated = Context().IsLookOn() == 0;
    if (seated)
        ReportPresence(mjnotice::PlayerPresence::kCameBack);
    ResetTable();
    KillProxyTimers();
    CSceneTable& table = Table();
    table.Wall().DrawOffWall();
    table.Discards().RestoreDiscards();
    const bool claimsOpen = (desc->GetTableState() & CVariantTableDesc::kStateClaimsOpen) != 0;
    // The window of the last discard closed and the turn is the own chair's,
    // which has not caught yet: the table stands as the claim-closed notice
    // left it, before the catch it leads to.
    const bool ownCatchDue = seated && desc->IsPlaying() != 0 && !claimsOpen
        && desc->CurrentChairHoldsDrawnTile() == 0
        && ChairToPosition(desc->GetCurrentChair()) == kOwnPosition;
    if (claimsOpen || ownCatchDue)
        table.Discards().TakeBackLastDiscard();
    table.Flowers().RestoreFlowers();
    table.Melds().RestoreMelds();
    CHands& hands = table.Hands();
    m_display->SetOwnHandFromRecord(0);
    ResetOperationBar();
    m_display->RestorePanels();
    SetPlayingFlag(1);
    StartClock();
    if (claimsOpen || ownCatchDue) {
        // The table stands as the throw left it: a silent claim window that
        // the current chair, the one after the thrower, catches after; the
        // clock already points to it.
        TableStateBlock& state = StateBlock();
        state.bVoice = 0;
        state.bClaimWindow = 1;
        // A window already closed ends with the clock's next second, and
        // the own chair catches then, as it would have at the close.
        if (ownCatchDue)
            state.nCountdown = 1;
    }
    const int last = hands.LastStandingIndex(kOwnPosition);
    if (last >= 1)
        ::SortHand(hands.Hand(kOwnPosition), hands.HasCurrentTile(kOwnPosition) ? 0 : 1, last, table.Tiles());
    if (seated) {
        // The tile the image names as the one this chair drew last stands
        // in the drawn-tile slot again, as it did before the rebuild: the
        // sort alone would put another tile there, the one the clock's
        // throw then takes.
        hands.PutInCurrentSlot(kOwnPosition, desc->Image().nLastDrawn);
        RestoreClaimMemory();
    }
    RefreshHand(kOwnPosition);
}

void CVariantScene::RestoreClaimMemory()
{
    const auto* desc = dynamic_cast<const CVariantTableDesc*>(GetTableDesc());
    if (desc == nullptr)
        return;
    // The table keeps the claim memory with the hand: a player back at the
    // table keeps his locks.
    const rules::TableSnapshotRecord& image = desc->Image();
    nLastDrawnTile = image.nLastDrawn;
    for (std::size_t chair = 0; chair < 4; ++chair) {
        nJokerRun[chair] = image.nJokerStreaks[chair];
        nTakenFrom[chair] = image.nFeeds[chair];
    }
    nLiabilityShape = { image.nLiabilityShapes[0], image.nLiabilityShapes[1] };
    nHonourRun = image.nHonourStreak;

    CHands& hands = Table().Hands();
    if (!hands.HasCurrentTile(kOwnPosition))
        return;
    const std::span<TileRecord> hand = hands.Hand(kOwnPosition);
    if (mjplay::OtherChairOnJokerRun(nJokerRun, Context().GetMyChair())) {
        // Only the last drawn tile may be thrown: it goes back into slot 0.
        hands.PutInCurrentSlot(kOwnPosition, nLastDrawnTile);
        mjplay::LockAllButDrawn(hand);
    }
    if (mjplay::HasLiability(nLiabilityShape))
        mjplay::LockLiabilityTiles(hand, nLiabilityShape, Table().Tiles());
}
