// CVariantScene: the own turn and the end of a claim window. The catch comes
// by itself when the previous chair's window ends, a click or the time-out
// throws, a flower is replaced instead of thrown; at countdown 0 or when the
// server closes the claims the resolution decides what follows, and two
// proxy timers act for the chair before this one when it stalls. Every
// request goes through the game object's senders; a reply's words are
// checked before any tile moves.
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageEntity.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/table/TileHelpers.h"
#include "mahjong/turn/ClaimResolution.h"
#include "mahjong/turn/TurnLocks.h"
#include "resources/SoundIds.h"
#include "rules/TileRules.h"

using namespace mjscene;

namespace {

constexpr int kFlowerVoice = 12;
constexpr int kHuRecord = 4;
constexpr int kPassRecord = 5;
// The caught tile flies in from above and left of the drawn-tile slot; the
// thrown tile is shown over the hand.
constexpr LONG kCatchFlightOffset = 10;
constexpr double kCatchFlightSpeed = 4.0;
constexpr LONG kThrowFlightZ = 1800;

} // namespace

std::optional<CSceneRequests> CVariantScene::Requests()
{
    MahjongRequests* requests = Context().GetRequests();
    if (requests == nullptr)
        return std::nullopt;
    return std::optional<CSceneRequests>(
        std::in_place, *this, *requests, Context().GetRequestIdentity(GetPlayerCount()));
}

void CVariantScene::SendAutoCatch()
{
    if (auto requests = Requests())
        requests->SendAutoCatch();
}

void CVariantScene::SendAutoThrow()
{
    if (auto requests = Requests())
        requests->SendAutoThrow();
}

int CVariantScene::CatchTile()
{
    if (Context().IsLookOn() != 0)
        return 0;
    auto requests = Requests();
    if (!requests)
        return 0;
    mjwire::ReplyBlock reply {};
    if (requests->SendCatch(reply) == 0)
        return 0;
    const std::int32_t tile = reply.nWords[1];
    const std::int32_t wallIndex = reply.nWords[2];
    if (tile == -1)
        return 0;
    if (!mjplay::IsReplyTile(tile) || !mjplay::IsWallIndex(wallIndex)) {
        ::WriteLog("CVariantScene::CatchTile: a reply of tile %d at wall index %d is ignored", tile, wallIndex);
        return 0;
    }
    CHands& hands = Table().Hands();
    if (hands.Drag().bDragging != 0)
        hands.FinishDragAtCursor();
    LastDrawnTile() = tile;
    SetClaimPending(0);

    // The previous chair's discard nobody claimed joins its discards.
    if (Thrown(mjplay::kPrevPosition).bPresent != 0) {
        PlayAppSound(resources::IDW_DISCARD, resources::kSoundAsyncNoCut);
        MoveThrownToDiscards(mjplay::kPrevPosition);
    }
    Table().Melds().ShowClaimedTileArrow(kOwnPosition, 0, CMelds::kArrowHide);
    if (Table().Wall().TakeFromWall(wallIndex))
        LayoutWall();

    TileRecord& drawn = hands.Record(kOwnPosition, mjplay::kDrawnSlot);
    drawn.nTile = tile;
    drawn.bPresent = 1;
    drawn.bInHand = 1;
    drawn.bRaised = 0;
    drawn.bLocked = 0;
    drawn.nMeldKind = kMeldNone;
    drawn.nFace = kFaceUp;

    if (hands.MarkFlowers() == 0) {
        UpdateOwnGangButton();
        UpdateSelfHuButton(reply.nWords[3]);
    }
    // Another chair on a joker run: the drawn tile is the one to throw.
    if (mjplay::OtherChairOnJokerRun(JokerRun(), Context().GetMyChair())) {
        mjplay::LockAllButDrawn(hands.Hand(kOwnPosition));
        RefreshHand(kOwnPosition);
    }
    // The hand shows the tile when its flight lands (and runs the joker's
    // animation for a joker there), once its slot and marks are set.
    FlyCaughtTile(tile);
    return 1;
}

CImageEntity* CVariantScene::FlyingTile(std::int32_t tile)
{
    auto* flying = dynamic_cast<CImageEntity*>(FindEntity(SpareTileEntity()));
    if (flying == nullptr || tile < 0)
        return nullptr;
    const LONG width = TileMetric(MET_LARGE_W);
    const LONG height = TileMetric(MET_LARGE_H);
    const bool joker = TestJoker(tile) != 0;
    flying->SetImage(GetResourceManager().FindImageId(joker ? "财神正面大图" : "正面大图"), ImageOfTile(tile) * width,
        0, width, height, kNoBackColour);
    flying->SetSize(width, height);
    flying->SetBrightness(1.0);
    return flying;
}

POINT CVariantScene::OwnSlotCentre(int slot)
{
    RECT hand {};
    GetHandRect(kOwnPosition, hand);
    const TileRecord& record = Table().Hands().Record(kOwnPosition, slot);
    return POINT { hand.left + record.x + TileMetric(MET_LARGE_W) / 2,
        hand.top + record.y + TileMetric(MET_LARGE_H) / 2 };
}

void CVariantScene::FlyCaughtTile(std::int32_t tile)
{
    CImageEntity* flying = FlyingTile(tile);
    if (flying == nullptr) {
        // No flying tile (the classic table has no engine to fly it on): the
        // tile lands at once, or the hand would go on showing the row without it.
        LandCaughtTile();
        return;
    }
    const POINT to = OwnSlotCentre(mjplay::kDrawnSlot);
    flying->SetZ(Table().Hands().Record(kOwnPosition, mjplay::kDrawnSlot).z);
    MoveEntityTo(flying, to.x - kCatchFlightOffset, to.y - kCatchFlightOffset);
    ShowEntity(flying, 1);
    ApplyMoveTo(flying, 0, to.x, to.y, kCatchFlightSpeed, 0, EV_CATCH_LANDED, EventData(), 0);
}

void CVariantScene::FlyThrownTile(int slot, std::int32_t tile)
{
    CImageEntity* flying = FlyingTile(tile);
    if (flying == nullptr) {
        // No flying tile: the tile lands at once, or the hand would go on
        // showing the thrown tile where the row has moved on.
        LandThrownTile();
        return;
    }
    const POINT from = OwnSlotCentre(slot);
    flying->SetZ(kThrowFlightZ);
    MoveEntityTo(flying, from.x, from.y);
    ShowEntity(flying, 1);
    GetObjectManager().PostEvent(EV_THROW_LANDED, EventData());
}

std::optional<CSceneRequests> CVariantScene::OwnTileRequests(int index)
{
    if (Context().IsLookOn() != 0)
        return std::nullopt;
    CHands& hands = Table().Hands();
    if (!mjplay::MayThrowSlot(hands.Hand(kOwnPosition), index))
        return std::nullopt;
    auto requests = Requests();
    if (requests && hands.Drag().bDragging != 0)
        hands.FinishDragAtCursor();
    return requests;
}

int CVariantScene::ThrowTile(int index)
{
    auto requests = OwnTileRequests(index);
    if (!requests)
        return 0;
    CHands& hands = Table().Hands();
    const std::int32_t tile = hands.Record(kOwnPosition, index).nTile;
    const int code = requests->SendThrowTile(tile);
    if (code == MJ_THROW_FAILED || code == MJ_REPLY_THROW_REFUSED)
        return 0;

    LiabilityShape().fill(mjplay::kNoShape);
    TileRecord& thrown = Thrown(kOwnPosition);
    thrown.nTile = tile;
    thrown.bPresent = 1;
    thrown.nFace = kFaceUp;
    TileRecord& leaving = hands.Record(kOwnPosition, index);
    if (TileBinding* binding = Table().GetBinding(leaving.nObject); binding != nullptr && binding->pEntity != nullptr)
        ShowEntity(binding->pEntity, 0);
    SetAllOperationButtons(0);
    PlayAppSound(resources::IDW_TILE_DOWN, resources::kSoundAsync);

    SetClaimState(CLAIM_NONE);
    const CMJGameDesc* desc = GetTableDesc();
    TableStateBlock& state = StateBlock();
    state.bVoice = 0;
    state.nCountdown = desc ? desc->GetClaimSeconds() : 0;
    PQ_MoveClockHand(kOwnClockTarget, 2 * NextPosition(kOwnPosition));

    // The tile leaves the hand; a drawn tile left behind is sorted into the
    // row. Only the ids and their marks move between slots: each slot keeps
    // its own place on the table, so the row stays whole and every tile is
    // drawn where a click finds it.
    hands.RemoveHandTile(kOwnPosition, tile);
    Table().Melds().SortInCurrentTile(kOwnPosition);

    const bool honour = GetTileRules().IsHonourTile(tile, 0, 0, 0) != 0 || TestJoker(tile) != 0;
    HonourRun() = mjplay::NextHonourRun(HonourRun(), honour);
    if (mjplay::HonourRunOffersHu(HonourRun())) {
        OperationRecord& hu = Operation(kHuRecord);
        hu.nTile = tile;
        hu.nChair = Context().GetMyChair();
        hu.bEnabled = 1;
        hu.nRobbedGangKind = 0;
        SetOperationButton(kHuRecord, 1);
        SetOperationButton(kPassRecord, 1);
    }
    // Its landing shows the thrown tile, speaks it and redraws the hand that
    // is left; the flight starts from the slot's place, which stays where it was.
    FlyThrownTile(index, tile);
    return 1;
}

int CVariantScene::ReplaceFlower(int index)
{
    auto requests = OwnTileRequests(index);
    if (!requests)
        return 0;
    CHands& hands = Table().Hands();
    const std::int32_t flower = hands.Record(kOwnPosition, index).nTile;
    PlayActionVoice(kOwnPosition, ActionVoiceName(kFlowerVoice));
    mjwire::ReplyBlock reply {};
    const int sent = requests->SendFlower(flower, reply);
    if (sent == 0 && reply.nWords[1] != -1)
        return 0;
    const std::int32_t replacement = reply.nWords[1];
    if (!mjplay::IsReplyTile(replacement)
        || (replacement != -1 && reply.nWords[2] != -1 && !mjplay::IsWallIndex(reply.nWords[2]))) {
        ::WriteLog("CVariantScene::ReplaceFlower: a reply of tile %d at wall index %d is ignored", replacement,
            reply.nWords[2]);
        return 0;
    }

    SetAllOperationButtons(0);
    SetClaimState(CLAIM_NONE);
    const CMJGameDesc* desc = GetTableDesc();
    TableStateBlock& state = StateBlock();
    state.bVoice = 0;
    state.nCountdown = desc ? desc->GetThrowSeconds() : 0;
    PQ_MoveClockHand(state.nClockTarget, kOwnClockTarget);

    PlayAppSound(resources::IDW_DISCARD, resources::kSoundAsyncNoCut);
    for (int i = 0; i < kFlowerPlaces; ++i) {
        TileRecord& place = Flower(kOwnPosition, i);
        if (place.bPresent != 0)
            continue;
        place.nTile = flower;
        place.bPresent = 1;
        place.nFace = kFaceUp;
        break;
    }
    LayoutFlowers(kOwnPosition);
    ClearOwnMarks();
    hands.RemoveHandTile(kOwnPosition, flower);
    RefreshHand(kOwnPosition);

    if (replacement == -1) {
        state.nCountdown = desc ? desc->GetClaimSeconds() : 0;
        PQ_MoveClockHand(kOwnClockTarget, 2 * NextPosition(kOwnPosition));
        return 0;
    }
    BringReplacement(EV_OWN_REPLACEMENT, reply);
    return 1;
}

void CVariantScene::ResolveClaim()
{
    CHands& hands = Table().Hands();
    mjplay::ResolveState state;
    state.bLookerOn = Context().IsLookOn() != 0;
    state.bClockRunning = Context().GetClockTimerId() != 0;
    state.nClockPosition = StateBlock().nClockTarget / 2;
    state.bPrevHoldsDrawnTile = hands.HasCurrentTile(mjplay::kPrevPosition);
    state.bClaimWindow = StateBlock().bClaimWindow != 0;
    state.nClaimState = GetClaimState();
    state.bClaimPending = IsClaimPending() != 0;
    state.bOwnDrawnTile = hands.HasCurrentTile(kOwnPosition);
    state.bPrevDiscardOnTable = Thrown(mjplay::kPrevPosition).bPresent != 0;
    const mjplay::ResolveDecision decision = mjplay::DecideResolution(state);

    if (decision.bButtonsOff)
        SetAllOperationButtons(0);
    const CMJGameDesc* desc = GetTableDesc();
    if (decision.proxy != mjplay::ProxyArm::None && desc != nullptr) {
        const bool catching = decision.proxy == mjplay::ProxyArm::Catch;
        const int seconds = mjplay::ProxyDelaySeconds(
            decision.proxy, desc->GetExtraDelay(), desc->GetClaimSeconds(), state.bClaimWindow);
        const UINT id
            = Context().SetWindowTimer(catching ? TIMER_PROXY_CATCH : TIMER_PROXY_THROW, mjplay::ProxyDelayMs(seconds));
        if (catching)
            SetProxyCatchTimer(id);
        else
            SetProxyThrowTimer(id);
    }
    if (decision.bClearChiMarks) {
        // The tiles the selection dimmed show as they now are.
        ClearOwnMarks();
        RefreshHand(kOwnPosition);
    }

    switch (decision.action) {
    case mjplay::ResolveAction::ClaimHu:
        SetClaimState(CLAIM_NONE);
        ClaimHu();
        SetClaimPending(0);
        return;
    case mjplay::ResolveAction::ExecutePeng:
        SetClaimState(CLAIM_NONE);
        ExecutePeng();
        return;
    case mjplay::ResolveAction::ExecuteGangPending:
        SetClaimState(CLAIM_NONE);
        if (!state.bOwnDrawnTile) {
            ExecuteGangA();
        } else if (const std::int32_t added = PendingAddedGangTile(); added >= 0) {
            if (ExecuteGangC(added) != 0)
                return;
        }
        SetClaimPending(0);
        return;
    case mjplay::ResolveAction::ExecuteChi: {
        if (ExecuteChi() != 0)
            return;
        SetClaimPending(0);
        ClearOwnMarks();
        RefreshHand(kOwnPosition);
        SetClaimState(CLAIM_NONE);
        TableStateBlock& block = StateBlock();
        block.bVoice = 1;
        block.nCountdown = desc ? desc->GetThrowSeconds() : 0;
        CatchTile();
        return;
    }
    default:
        break;
    }
    if (decision.bLeaveGangSelect) {
        SetClaimState(CLAIM_NONE);
        ClearOwnMarks();
        RefreshHand(kOwnPosition);
    }
    TableStateBlock& block = StateBlock();
    if (decision.action == mjplay::ResolveAction::TimeoutThrow) {
        const int index = mjplay::TimeoutThrowIndex(hands.Hand(kOwnPosition), LiabilityShape());
        ClearOwnMarks();
        SetClaimPending(0);
        if (TestFlower(hands.Record(kOwnPosition, index).nTile) != 0)
            ReplaceFlower(index);
        else
            ThrowTile(index);
        CountTimeOutThrow();
    } else if (decision.action == mjplay::ResolveAction::Catch) {
        SetClaimState(CLAIM_NONE);
        block.bVoice = 1;
        block.nCountdown = desc ? desc->GetThrowSeconds() : 0;
        CatchTile();
    }
}

std::int32_t CVariantScene::PendingAddedGangTile()
{
    std::int32_t chosen[kHandPlaces] = {};
    if (CollectChosenTiles(chosen, kHandPlaces) != 1)
        return -1;
    const TileContext tiles = Table().Tiles();
    const int shape = ShapeOfTile(chosen[0], tiles);
    for (const TileRecord& record : Table().Hands().Hand(kOwnPosition))
        if (record.bPresent != 0 && record.nMeldKind == kMeldPeng && record.nTile != chosen[0]
            && ShapeOfTile(record.nTile, tiles) == shape)
            return chosen[0];
    return -1;
}
