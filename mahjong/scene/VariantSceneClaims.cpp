// CVariantScene: the claims offered on the operation buttons. A throw of
// another chair fills the claim records from the own hand and lights the
// buttons the server's bits allow; the own catch offers a concealed gang and
// a self-drawn hu; hu and pass go to the server through the senders.
#include "client/net/GameRequestCodes.h"
#include "engine/input/ImageButton.h"
#include "foundation/DailyLog.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/notices/ChatColours.h"
#include "mahjong/scene/OperationButtons.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/turn/TurnLocks.h"
#include "rules/MeldTests.h"

#include <cstdio>

using namespace mjscene;

namespace {

// The own chair's claim bits of a throw, by record 1-5.
constexpr std::array<std::int32_t, 5> kClaimBits { rules::claim_kind::kPeng, rules::claim_kind::kGang,
    rules::claim_kind::kChi, rules::claim_kind::kHu, rules::claim_kind::kPass };
constexpr std::int32_t kGangBit = rules::claim_kind::kGang;
constexpr std::int32_t kSelfHuBit = rules::claim_kind::kHu;
constexpr int kHuVoice = 10;
// The own peng uses another place in the voice list than the 1 used for the other chairs' peng.
constexpr int kPengVoice = 0;

// Codes the client makes itself for a request that got no answer.
bool IsLocalFailure(int replyCode)
{
    // A reply of 0 counts as no answer too. ReportRefusedClaim uses this to keep such failures
    // from being shown as the server's refusal.
    return replyCode == 0 || replyCode == MJ_THROW_FAILED || replyCode == REPLY_TIMED_OUT
        || replyCode == REPLY_DISCONNECTED;
}

using RuleTest = int (*)(const int*, int, int, int, int, std::uint32_t, int*);

} // namespace

void CVariantScene::SetEngineOperationButton(int number, int enable)
{
    const auto set = [&](VariantButton which, int flag) {
        if (CImageButton* button = Button(which))
            button->Enable(flag);
    };
    // Gang and chi each have a cancel button as a twin. Both are enabled or disabled together, but
    // the main one is shown, to seated players only, and the twin is hidden.
    const auto withTwin = [&](VariantButton main, VariantButton twin) {
        set(main, enable);
        set(twin, enable);
        if (CImageButton* button = Button(main))
            ShowImageButton(*button, Context().IsLookOn() == 0 ? 1 : 0);
        if (CImageButton* button = Button(twin))
            ShowImageButton(*button, 0);
    };
    switch (number) {
    case mjplay::kPengButton:
        set(VB_PENG, enable);
        break;
    case mjplay::kGangButton:
        withTwin(VB_GANG, VB_GANG_CANCEL);
        break;
    case mjplay::kChiButton:
        withTwin(VB_CHI, VB_CHI_CANCEL);
        break;
    case mjplay::kHuButton:
        set(VB_HU, enable);
        break;
    case mjplay::kPassButton:
        set(VB_PASS, enable);
        break;
    default:
        break;
    }
}

void CVariantScene::SetAllOperationButtons(int on)
{
    // The loop relies on the five button numbers being consecutive from peng to pass, with hu and
    // chi between them.
    for (int number = mjplay::kPengButton; number <= mjplay::kPassButton; ++number)
        SetOperationButton(number, on);
}

// Turns the own buttons off and drops a claim that was being made. The marks and the own hand are
// redone only when a claim state was set, so the handlers can call this after every meld or catch.
void CVariantScene::CloseClaims()
{
    if (Context().IsLookOn() != 0)
        return;
    for (const int number :
        { mjplay::kPengButton, mjplay::kGangButton, mjplay::kChiButton, mjplay::kPassButton, mjplay::kHuButton })
        SetOperationButton(number, 0);
    if (GetClaimState() == CLAIM_NONE)
        return;
    SetClaimState(CLAIM_NONE);
    ClearOwnMarks();
    RefreshHand(kOwnPosition);
}

void CVariantScene::ResetOperationBar()
{
    LayoutButtons();
    SetAllOperationButtons(0);
    const bool seated = Context().IsLookOn() == 0;
    ShowOperationBar(seated ? 1 : 0);
    // The cast gives null both for a missing description and for one of another type, and the bar
    // then stays dark.
    const auto* desc = dynamic_cast<const CVariantTableDesc*>(GetTableDesc());
    if (!seated || desc == nullptr || desc->GetDealerChair() != Context().GetMyChair())
        return;
    MarkFlowers();
    // The dealer can act before any catch notice arrives, so his gang and hu are offered here. The
    // hu comes from the deal's own word in the table image, passed on as claim bits.
    UpdateOwnGangButton();
    UpdateSelfHuButton(desc->Image().header.nBankerWinsAtDeal);
}

// Two sources meet here: the rule tests on the own hand give the candidate tiles, and the server's
// bits alone decide which buttons light. The indices of claimBits are chairs, not positions.
void CVariantScene::PrepareOwnClaims(int thrower, std::int32_t tile, const std::array<std::int32_t, 4>& claimBits)
{
    const int own = Context().GetMyChair();
    if (Context().IsLookOn() != 0 || own < 0 || own >= 4)
        return;
    // All records start empty, so no candidate or robbed gang from an earlier throw survives. The
    // fill below also needs nCount at 0, as it only counts upwards.
    for (int number = 0; number < kOperationRecords; ++number)
        Operation(number) = OperationRecord {};
    TileList hand {};
    hand.fill(kEmptyEntry);
    Table().Hands().CopyStandingTiles(kOwnPosition, hand);
    const CMJGameDesc* desc = GetTableDesc();
    const int j1 = desc ? desc->GetFirstJokerTile() : -1;
    const int j2 = desc ? desc->GetSecondJokerTile() : -1;
    // Runs one rule test and copies its candidates into the record of that button. Unused places
    // stay at -1, and nCount is the number of places holding 0 or more; the test's return value is
    // not used.
    const auto fill = [&](int number, RuleTest test) {
        OperationRecord& record = Operation(number);
        std::array<int, kCandidates> out {};
        out.fill(-1);
        test(hand.data(), static_cast<int>(hand.size()), tile, j1, j2, GetRuleOptions(), out.data());
        for (int i = 0; i < kCandidates; ++i) {
            record.nCandidates[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)];
            if (out[static_cast<std::size_t>(i)] >= 0)
                ++record.nCount;
        }
    };
    for (int number = mjplay::kPengButton; number <= mjplay::kPassButton; ++number) {
        OperationRecord& record = Operation(number);
        record.nChair = thrower;
        record.nTile = tile;
        record.nCandidates.fill(-1);
    }
    fill(mjplay::kPengButton, &rules::CanPeng);
    fill(mjplay::kGangButton, &rules::CanGang);
    // An unknown player count is taken as 4. Adding n keeps the remainder from going negative:
    // with three players and thrower 0 it is (0 - 1 + 3) % 3 = 2, so chair 2 may chi.
    const int n = GetPlayerCount() > 0 ? GetPlayerCount() : 4;
    // Play passes from chair c to chair c - 1: only that chair may chi.
    if ((thrower - 1 + n) % n == own)
        fill(mjplay::kChiButton, &rules::CanChi);
    // Whether another chair may still take the tile: its hu, or for the chi
    // any claim of the chairs that come before the chi in priority.
    bool othersHu = false;
    for (int chair = 0; chair < n && chair < 4; ++chair)
        if (chair != own && (claimBits[static_cast<std::size_t>(chair)] & kClaimBits[mjplay::kHuButton - 1]) != 0)
            othersHu = true;
    bool othersClaim = false;
    for (const int position : { 1, 2 }) {
        const int chair = Table().Seats().PositionToChair(position);
        if (chair >= 0 && chair < 4 && chair != own && claimBits[static_cast<std::size_t>(chair)] != 0)
            othersClaim = true;
    }
    // Another chair's hu sets the flag on all five records. If position 1 has only a peng bit,
    // othersHu stays false and just the chi record is flagged.
    for (int number = mjplay::kPengButton; number <= mjplay::kPassButton; ++number)
        Operation(number).bOthersMayClaim = othersHu ? 1 : 0;
    if (othersClaim)
        Operation(mjplay::kChiButton).bOthersMayClaim = 1;
    const std::int32_t bits = claimBits[static_cast<std::size_t>(own)];
    for (int number = mjplay::kPengButton; number <= mjplay::kPassButton; ++number) {
        OperationRecord& record = Operation(number);
        // Button numbers start at 1 and the bit table at 0, hence the minus one. A claim with
        // candidates but without the server's bit stays dark.
        record.bEnabled = (bits & kClaimBits[static_cast<std::size_t>(number - 1)]) != 0 ? 1 : 0;
        SetOperationButton(number, record.bEnabled);
    }
}

// Offers a gang on the own turn, so it leaves the button alone when the hand has no current tile.
// Unlike PrepareOwnClaims it asks only the rule test, without any bits from the server.
void CVariantScene::UpdateOwnGangButton()
{
    CHands& hands = Table().Hands();
    if (!hands.HasCurrentTile(kOwnPosition))
        return;
    std::array<int, kCandidates> list {};
    list.fill(-1);
    std::size_t count = 0;
    for (const TileRecord& record : hands.Hand(kOwnPosition)) {
        // Chi and gang tiles are left out because they can take no fourth tile. Tiles of a peng
        // stay in the list, so the test sees them together with the standing ones.
        if (record.bPresent == 0 || record.nMeldKind == kMeldChi || record.nMeldKind == kMeldGang)
            continue;
        if (count < list.size())
            list[count++] = record.nTile;
    }
    OperationRecord& gang = Operation(mjplay::kGangButton);
    std::array<int, kCandidates> out {};
    out.fill(-1);
    const CMJGameDesc* desc = GetTableDesc();
    const int result = rules::CanConcealedGang(list.data(), kCandidates, desc ? desc->GetFirstJokerTile() : -1,
        desc ? desc->GetSecondJokerTile() : -1, GetRuleOptions(), out.data());
    const bool offered = (result & kGangBit) != 0;
    // The record is not cleared beforehand, so the old count must go. Candidates are copied in any
    // case but counted only when the gang bit is set, which leaves nCount at 0 for a gang that is
    // not offered.
    gang.nCount = 0;
    for (int i = 0; i < kCandidates; ++i) {
        gang.nCandidates[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)];
        if (offered && out[static_cast<std::size_t>(i)] >= 0)
            ++gang.nCount;
    }
    gang.nChair = Context().GetMyChair();
    gang.bEnabled = offered ? 1 : 0;
    SetOperationButton(mjplay::kGangButton, gang.bEnabled);
}

// Looks at the hu bit alone and ignores the others. The chair is the own one and the robbed kind
// 0, which replaces what a robbable gang may have left in the record.
void CVariantScene::UpdateSelfHuButton(std::int32_t bits)
{
    OperationRecord& hu = Operation(mjplay::kHuButton);
    hu.nTile = Table().Hands().Record(kOwnPosition, mjplay::kDrawnSlot).nTile;
    hu.nChair = Context().GetMyChair();
    hu.nRobbedGangKind = 0;
    hu.bEnabled = (bits & kSelfHuBit) != 0 ? 1 : 0;
    SetOperationButton(mjplay::kHuButton, hu.bEnabled);
}

int CVariantScene::ClaimHu()
{
    if (Context().IsLookOn() != 0)
        return 0;
    PlayActionVoice(kOwnPosition, ActionVoiceName(kHuVoice));
    SetAllOperationButtons(0);
    // The test reads the claim record, not the button that has just been turned off. An hu that
    // was not offered sends nothing.
    if (Operation(mjplay::kHuButton).bEnabled != 1)
        return 0;
    auto requests = Requests();
    if (!requests)
        return 0;
    // A current tile in the hand means the hu is self-drawn and goes out through SendHu; without
    // one the hu is on another chair's tile and goes through SendHuEx.
    const bool selfDrawn = Table().Hands().HasCurrentTile(kOwnPosition);
    const int code = selfDrawn ? requests->SendHu() : requests->SendHuEx();
    // Accepted means that the server has taken the claim but not settled it. The claim is kept as
    // pending and the table waits.
    if (code == MJ_REPLY_ACCEPTED) {
        SetClaimPending(1);
        StateBlock().nClaimState = CLAIM_HU;
        RefreshHand(kOwnPosition);
        return 0;
    }
    // Any other answer ends the claim, a failed request too: its
    // resynchronisation has already laid the server's table.
    return code != MJ_THROW_FAILED ? 1 : 0;
}

void CVariantScene::OnHuClicked()
{
    ClaimHu();
}

void CVariantScene::OnPassClicked()
{
    if (Context().IsLookOn() != 0)
        return;
    // The buttons go dark before the request is sent, so the same offer cannot be clicked again
    // while it is under way.
    SetAllOperationButtons(0);
    if (auto requests = Requests())
        requests->SendPass();
}

void CVariantScene::OnPengClicked()
{
    if (Context().IsLookOn() != 0)
        return;
    PlayActionVoice(kOwnPosition, ActionVoiceName(kPengVoice));
    SetAllOperationButtons(0);
    auto requests = Requests();
    if (!requests)
        return;
    // The announcement goes out before the claim itself, which ExecutePeng sends and carries out.
    requests->SendPengAnnounce();
    ExecutePeng();
}

// Returns true only when the server itself refused, in which case the refusal is logged and shown
// in the chat. A local failure returns false and leaves no line.
bool CVariantScene::ReportRefusedClaim(int replyCode, const char* claim)
{
    if (IsLocalFailure(replyCode))
        return false;
    ::WriteLog("CVariantScene: the server refused the %s (reply %d)", claim, replyCode);
    char line[160];
    std::snprintf(line, sizeof line, "<c=%d>[系统]<c=%d>服务器拒绝了您的%s!\r\n", mjnotice::kSystemTagColour,
        mjnotice::kSystemTextColour, claim);
    Context().AppendChatText(line);
    return true;
}

// Returns 1 only when the meld has been laid. It returns 0 for a looker-on, without a sender, for
// a claim still pending and for any failure, and in those cases no tile has been moved here.
int CVariantScene::ExecutePeng()
{
    if (Context().IsLookOn() != 0)
        return 0;
    auto requests = Requests();
    if (!requests)
        return 0;
    // The sender fills this body with the claim it sent; the thrower and the tile used below come
    // from it, not from the claim record.
    mjwire::ClaimBody sent {};
    const int code = requests->SendPengExecute(sent);
    if (code == MJ_REPLY_ACCEPTED) {
        SetClaimPending(1);
        StateBlock().nClaimState = CLAIM_PENG;
        return 0;
    }
    if (code != REPLY_OK) {
        ReportRefusedClaim(code, "碰");
        return 0;
    }
    const int thrower = sent.nChair;
    const int taken = mjplay::CountTakenFrom(TakenFrom(), thrower);
    HonourRun() = 0;
    SetClaimPending(0);
    TableStateBlock& state = StateBlock();
    state.nClaimState = CLAIM_NONE;
    state.bVoice = 0;
    const CMJGameDesc* desc = GetTableDesc();
    state.nCountdown = desc ? desc->GetThrowSeconds() : 0;
    // Turning the clock to the own target also rebinds all controls, as PQ_MoveClockHand does
    // whenever the own chair is at either end of the move.
    PQ_MoveClockHand(state.nClockTarget, kOwnClockTarget);

    LayOwnMeld(MeldOf(sent), &CMelds::PlacePeng, OwnMeld::kPeng);
    const int from = ChairToPosition(thrower);
    if (from >= 0) {
        // The claimed tile is in the own meld now, so it leaves the thrower's place and never
        // reaches the discards.
        Thrown(from).bPresent = 0;
        RefreshThrownTile(from);
    }
    // Comes after the meld is laid, so that the test reads the hand as the peng left it.
    UpdateOwnGangButton();
    // Taking exactly this many melds from one thrower brings the liability rule in. The shape of
    // the claimed tile is recorded first, because the lock on the own hand is worked out from it,
    // and the redraw then shows the locked tiles.
    if (taken == mjplay::kTakenForLiability) {
        const TileContext tiles = Table().Tiles();
        mjplay::AddLiabilityShape(LiabilityShape(), ShapeOfTile(sent.nTile, tiles), false);
        mjplay::LockLiabilityTiles(Table().Hands().Hand(kOwnPosition), LiabilityShape(), tiles);
        RefreshHand(kOwnPosition);
    }
    return 1;
}
