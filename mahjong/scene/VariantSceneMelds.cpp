// CVariantScene: the chi and the three gangs. A chi picks its two tiles from
// the candidates; a gang on a discard is announced and executed at once; on
// the own turn the gang button opens a selection (a tile of which the hand
// holds four: concealed; one whose copies lie in an own peng: added), its
// cancel twin closes it. A pending answer keeps the claim for the window's
// end; a completed one lays the meld from the sent claim with the
// replacement tile the server's reply drew, which arrives after 200 ms.
#include "client/net/GameRequestCodes.h"
#include "engine/input/ImageButton.h"
#include "foundation/DailyLog.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/melds/MeldDescription.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/scene/OperationButtons.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/turn/ClaimResolution.h"
#include "mahjong/turn/TurnLocks.h"
#include "rules/MeldTests.h"

using namespace mjscene;

namespace {

constexpr int kChiVoice = 8;
constexpr int kOwnGangVoice = 2;
constexpr int kGangVoice = 4;
constexpr std::int32_t kChiBit = 4;
constexpr std::int32_t kConcealedGangBonusSeconds = 3;
constexpr int kArrowCursor = 32512;
constexpr int kWaitCursor = 32514;

bool IsShown(const CImageButton* button)
{
    return button != nullptr && button->IsVisible() != 0 && button->IsEnabled() != 0;
}

} // namespace

void CVariantScene::OnChiClicked()
{
    if (Context().IsLookOn() != 0 || StateBlock().nClockTarget != kOwnClockTarget)
        return;
    CImageButton* chi = Button(VB_CHI);
    CImageButton* twin = Button(VB_CHI_CANCEL);
    if (IsShown(chi)) {
        PlayActionVoice(kOwnPosition, ActionVoiceName(kChiVoice));
        SetOperationButton(mjplay::kGangButton, 0);
        SetOperationButton(mjplay::kPassButton, 0);
        if (auto requests = Requests())
            requests->SendChiAnnounce();
        Table().Hands().MarkChiCandidates();
        RefreshHand(kOwnPosition);
        SetClaimState(CLAIM_CHI);
        ShowImageButton(*chi, 0);
        if (twin)
            ShowImageButton(*twin, 1);
    } else if (IsShown(twin)) {
        LeaveChiSelection();
        if (chi)
            ShowImageButton(*chi, 1);
    }
}

void CVariantScene::LeaveChiSelection()
{
    SetOperationButton(mjplay::kPassButton, 1);
    ClearOwnMarks();
    RefreshHand(kOwnPosition);
    SetClaimState(CLAIM_NONE);
    if (CImageButton* twin = Button(VB_CHI_CANCEL))
        ShowImageButton(*twin, 0);
}

int CVariantScene::ExecuteChi()
{
    if (Context().IsLookOn() != 0)
        return 0;
    const OperationRecord& record = Operation(mjplay::kChiButton);
    std::int32_t chosen[kHandPlaces] = {};
    const int raised = CollectChosenTiles(chosen, kHandPlaces);
    std::array<std::int32_t, 2> pair {};
    if (raised == 2)
        pair = { chosen[0], chosen[1] };
    else if (raised == 1 && record.nCount == 2)
        pair = { record.nCandidates[0], record.nCandidates[1] };
    else
        return 0;
    std::array<int, kCandidates> hand {};
    hand.fill(-1);
    hand[0] = pair[0];
    hand[1] = pair[1];
    std::array<int, kCandidates> out {};
    const CMJGameDesc* desc = GetTableDesc();
    const int bits = rules::CanChi(hand.data(), kCandidates, record.nTile, desc ? desc->GetFirstJokerTile() : -1,
        desc ? desc->GetSecondJokerTile() : -1, GetRuleOptions(), out.data());
    if ((bits & kChiBit) == 0)
        return 0;
    auto requests = Requests();
    if (!requests)
        return 0;
    mjwire::ClaimBody sent {};
    const int code = requests->SendChi(pair[0], pair[1], sent);
    if (code == MJ_REPLY_ACCEPTED) {
        SetClaimPending(1);
        StateBlock().nClaimState = CLAIM_CHI;
        return 0;
    }
    if (code != REPLY_OK) {
        // The table stays as it was, the selection too: the window may have
        // closed at the server, so nothing is offered again here; the
        // resolution or the server's next notice moves the table on.
        ReportRefusedClaim(code, "吃");
        return 0;
    }
    const int thrower = Table().Seats().PositionToChair(mjplay::kPrevPosition);
    const int taken = mjplay::CountTakenFrom(TakenFrom(), thrower);
    HonourRun() = 0;
    SetAllOperationButtons(0);
    SetClaimPending(0);
    TableStateBlock& state = StateBlock();
    state.nClaimState = CLAIM_NONE;
    state.bVoice = 0;
    state.nCountdown = desc ? desc->GetThrowSeconds() : 0;
    Thrown(mjplay::kPrevPosition).bPresent = 0;
    RefreshThrownTile(mjplay::kPrevPosition);
    LayOwnMeld(MeldOf(sent), &CMelds::PlaceChi, OwnMeld::kChi);
    UpdateOwnGangButton();
    if (taken == mjplay::kTakenForLiability) {
        CHands& hands = Table().Hands();
        const TileContext tiles = Table().Tiles();
        mjplay::LockChiCompletions(hands.Hand(kOwnPosition), pair[0], pair[1], tiles);
        mjplay::AddLiabilityShape(LiabilityShape(), ShapeOfTile(sent.nTile, tiles), true);
        RefreshHand(kOwnPosition);
    }
    return 1;
}

void CVariantScene::OnGangClicked()
{
    if (Context().IsLookOn() != 0)
        return;
    CHands& hands = Table().Hands();
    const bool ownTurn = StateBlock().nClockTarget == kOwnClockTarget && hands.HasCurrentTile(kOwnPosition);
    if (!ownTurn) {
        PlayActionVoice(kOwnPosition, ActionVoiceName(kGangVoice));
        SetAllOperationButtons(0);
        auto requests = Requests();
        mjwire::GangReplyBlock reply {};
        if (requests && requests->SendGangAnnounce(reply) != 0)
            ExecuteGangA();
        return;
    }
    CImageButton* gang = Button(VB_GANG);
    CImageButton* twin = Button(VB_GANG_CANCEL);
    if (IsShown(gang)) {
        PlayActionVoice(kOwnPosition, ActionVoiceName(kOwnGangVoice));
        hands.MarkGangCandidates();
        RefreshHand(kOwnPosition);
        SetClaimState(CLAIM_GANG);
        ShowImageButton(*gang, 0);
        if (twin)
            ShowImageButton(*twin, 1);
        return;
    }
    if (!IsShown(twin) || (IsClaimPending() != 0 && GetClaimState() == CLAIM_GANG))
        return;
    ClearOwnMarks();
    RefreshHand(kOwnPosition);
    SetClaimState(CLAIM_NONE);
    ShowImageButton(*twin, 0);
    if (gang)
        ShowImageButton(*gang, 1);
    if (mjplay::OtherChairOnJokerRun(JokerRun(), Context().GetMyChair())) {
        // Only the tile drawn last may go: back into the drawn-tile slot.
        hands.PutInCurrentSlot(kOwnPosition, LastDrawnTile());
        mjplay::LockAllButDrawn(hands.Hand(kOwnPosition));
    }
    if (mjplay::HasLiability(LiabilityShape()))
        mjplay::LockLiabilityTiles(hands.Hand(kOwnPosition), LiabilityShape(), Table().Tiles());
    RefreshHand(kOwnPosition);
}

int CVariantScene::ExecuteGangA()
{
    if (Context().IsLookOn() != 0)
        return 0;
    auto requests = Requests();
    if (!requests)
        return 0;
    SetCursor(kWaitCursor);
    mjwire::ClaimBody sent {};
    mjwire::ReplyBlock reply {};
    const int code = requests->SendGangA(sent, reply);
    SetCursor(kArrowCursor);
    if (code == MJ_REPLY_ACCEPTED) {
        SetClaimPending(1);
        StateBlock().nClaimState = CLAIM_GANG;
        RefreshHand(kOwnPosition);
        return 0;
    }
    if (code != REPLY_OK) {
        ReportRefusedClaim(code, "杠");
        return 0;
    }
    if (!mjplay::IsReplyTile(reply.nWords[1])) {
        ::WriteLog("CVariantScene::ExecuteGangA: a replacement tile %d is ignored", reply.nWords[1]);
        return 0;
    }
    mjplay::CountTakenFrom(TakenFrom(), sent.nChair);
    HonourRun() = 0;
    SetClaimPending(0);
    SetClaimState(CLAIM_NONE);
    const CMJGameDesc* desc = GetTableDesc();
    TableStateBlock& state = StateBlock();
    state.bVoice = 0;
    state.nCountdown = desc ? desc->GetThrowSeconds() : 0;
    PQ_MoveClockHand(state.nClockTarget, kOwnClockTarget);
    LayOwnGang(sent, reply, &CMelds::PlaceGangA, EV_GANG_A_REPLACEMENT);
    const int from = ChairToPosition(sent.nChair);
    if (from >= 0) {
        Thrown(from).bPresent = 0;
        RefreshThrownTile(from);
    }
    return 1;
}

int CVariantScene::ExecuteGangB(std::int32_t tile)
{
    if (Context().IsLookOn() != 0)
        return 0;
    auto requests = Requests();
    if (!requests)
        return 0;
    SetCursor(kWaitCursor);
    mjwire::ClaimBody sent {};
    mjwire::ReplyBlock reply {};
    const int code = requests->SendGangExecuteB(tile, sent, reply);
    SetCursor(kArrowCursor);
    if (code != REPLY_OK || !mjplay::IsReplyTile(reply.nWords[1])) {
        if (code == REPLY_OK)
            ::WriteLog("CVariantScene::ExecuteGangB: a replacement tile %d is ignored", reply.nWords[1]);
        // Leaves the selection through the cancel twin.
        OnGangClicked();
        if (ReportRefusedClaim(code, "杠"))
            m_refusedConcealedGangShape = ShapeOfTile(tile, Table().Tiles());
        return 0;
    }
    SetClaimState(CLAIM_NONE);
    StateBlock().bVoice = 0;
    AddCountdown(kConcealedGangBonusSeconds);
    LayOwnGang(sent, reply, &CMelds::PlaceGangB, EV_GANG_REPLACEMENT);
    LastDrawnTile() = reply.nWords[1];
    return 1;
}

bool CVariantScene::IsConcealedGangRefused(std::int32_t tile) const
{
    return m_refusedConcealedGangShape >= 0
        && ShapeOfTile(tile, m_table.Tiles()) == m_refusedConcealedGangShape;
}

int CVariantScene::ExecuteGangC(std::int32_t tile)
{
    if (Context().IsLookOn() != 0)
        return 0;
    OperationRecord& gang = Operation(mjplay::kGangButton);
    gang.nTile = tile;
    gang.nChair = Context().GetMyChair();
    // The added tile goes on the own peng of its shape: its three tiles.
    CSceneRequests::Tiles3 peng { -1, -1, -1 };
    const int shape = ShapeOfTile(tile, Table().Tiles());
    int found = 0;
    for (const TileRecord& record : Table().Hands().Hand(kOwnPosition))
        if (found < 3 && record.bPresent != 0 && record.nMeldKind == kMeldPeng
            && ShapeOfTile(record.nTile, Table().Tiles()) == shape)
            peng[static_cast<std::size_t>(found++)] = record.nTile;
    auto requests = Requests();
    if (!requests)
        return 0;
    SetCursor(kWaitCursor);
    mjwire::GangReplyBlock announced {};
    if (IsClaimPending() == 0 && requests->SendGangAnnounceEx(peng, announced) == 0) {
        SetCursor(kArrowCursor);
        return 0;
    }
    mjwire::ClaimBody sent {};
    mjwire::ReplyBlock reply {};
    const int code = requests->SendGangC(peng, sent, reply);
    SetCursor(kArrowCursor);
    const CMJGameDesc* desc = GetTableDesc();
    TableStateBlock& state = StateBlock();
    if (code == MJ_REPLY_ACCEPTED) {
        // Another chair may rob the gang: decided when the window closes.
        state.nCountdown = desc ? desc->GetClaimSeconds() : 0;
        SetClaimPending(1);
        state.nClaimState = CLAIM_GANG;
        RefreshHand(kOwnPosition);
        return 0;
    }
    if (code != REPLY_OK) {
        // Leaves the selection through the cancel twin.
        OnGangClicked();
        ReportRefusedClaim(code, "杠");
        return 0;
    }
    if (!mjplay::IsReplyTile(reply.nWords[1])) {
        ::WriteLog("CVariantScene::ExecuteGangC: a replacement tile %d is ignored", reply.nWords[1]);
        return 0;
    }
    LastDrawnTile() = reply.nWords[1];
    SetClaimPending(0);
    state.nClaimState = CLAIM_NONE;
    state.bVoice = 0;
    state.nCountdown = desc ? desc->GetThrowSeconds() : 0;
    LayOwnGang(sent, reply, &CMelds::PlaceGangC, EV_GANG_REPLACEMENT);
    return 1;
}

void CVariantScene::LayOwnMeld(const MeldDescription& meld, MeldPlacer place, OwnMeld kind)
{
    CHands& hands = Table().Hands();
    if (hands.Drag().bDragging != 0)
        hands.FinishDragAtCursor();
    CMelds& melds = Table().Melds();
    (melds.*place)(kOwnPosition, meld);
    if (kind == OwnMeld::kGang) {
        // The gang put its replacement into the drawn-tile slot: it waits
        // there unseen, face up and standing, until the replacement draw
        // shows it.
        TileRecord& drawn = hands.Record(kOwnPosition, mjplay::kDrawnSlot);
        drawn.bPresent = 0;
        drawn.bInHand = 1;
        drawn.bRaised = 0;
        drawn.nFace = kFaceUp;
        drawn.nMeldKind = kMeldNone;
    }
    if (kind != OwnMeld::kPeng)
        ClearOwnMarks();
    RefreshHand(kOwnPosition);
    if (kind == OwnMeld::kGang)
        SetOperationButton(mjplay::kGangButton, 0);
    melds.ShowClaimedTileArrow(kOwnPosition, meld.A(), CMelds::kArrowShow);
}

void CVariantScene::LayOwnGang(
    const mjwire::ClaimBody& sent, const mjwire::ReplyBlock& reply, MeldPlacer place, LONG event)
{
    // The replacement is the one the server drew for this gang, never a word
    // of the claim this client sent.
    MeldDescription meld = MeldOf(sent);
    meld.nReplacement = reply.nWords[1];
    LayOwnMeld(meld, place, OwnMeld::kGang);
    BringReplacement(event, reply);
}

void CVariantScene::BringReplacement(LONG event, const mjwire::ReplyBlock& reply)
{
    ReplacementDraw draw;
    for (std::size_t i = 0; i < draw.words.size(); ++i)
        draw.words[i] = reply.nWords[i];
    if (FindEntity(SpareTileEntity()) == nullptr) {
        // No engine runs the wait (the classic table): the tile comes at once,
        // or the row would go on without the tile the server gave it.
        OnReplacementTile(event, draw);
        return;
    }
    ApplyWait(kReplacementDelayMs, event, EventData::MakeBlock<ReplacementDraw>(draw), 0, 0);
}
