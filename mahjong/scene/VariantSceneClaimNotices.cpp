// CVariantScene: the other chairs' claims and melds, flower replacements,
// the claim window's end, the presence reports and the watch answers. Each
// handler reads its notice whole first (a bad one is logged and changes
// nothing), then lays the meld or flower, turns the clock to the chair that
// now plays, takes the replacement off the wall and sets the countdown.
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/melds/Melds.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/notices/PresenceLines.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/scene/OperationButtons.h"
#include "mahjong/scene/SceneContext.h"
#include "mahjong/scene/VariantScene.h"
#include "resources/SoundIds.h"
#include "rules/MeldTests.h"

using namespace mjscene;

namespace {

// The action voices by their place in the stems' list.
constexpr int kVoicePeng = 1;
constexpr int kVoiceConcealedGang = 3;
constexpr int kVoiceGang = 5;
constexpr int kVoiceChi = 9;
constexpr int kVoiceFlower = 13;

// A concealed gang turns face up at its owner's second throw after it.
constexpr std::int32_t kThrowsBeforeReveal = 2;
// Seconds handed to AddCountdown when a concealed gang is laid; the other gangs set the countdown
// from the throw seconds instead.
constexpr std::int32_t kConcealedGangSeconds = 3;

// Without a table description the countdown gets 0 seconds, so the handlers can pass
// GetTableDesc() on unchecked. ClaimSeconds keeps the same rule.
std::int32_t ThrowSeconds(const CMJGameDesc* desc)
{
    return desc ? desc->GetThrowSeconds() : 0;
}

std::int32_t ClaimSeconds(const CMJGameDesc* desc)
{
    return desc ? desc->GetClaimSeconds() : 0;
}

} // namespace

// Gives the announcer's table position, or -1 both for an unreadable notice and for a chair that
// has no position. The drop is already logged here under the caller's code, so callers just return
// on a negative value.
int CVariantScene::AnnouncerPosition(std::int32_t code, NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadClaimAnnounced(body, why);
    const int position = notice ? ChairToPosition(notice->nChair) : -1;
    if (position < 0)
        mjnotice::LogDroppedNotice(code, notice ? "a chair without a place" : why);
    return position;
}

void CVariantScene::OnPengAnnounced(NoticeBody body)
{
    const int position = AnnouncerPosition(MJ_PENG_ANNOUNCED, body);
    if (position < 0)
        return;
    // Stops the pending proxy catch and proxy throw, which would otherwise still fire while the
    // claim is being carried out.
    KillProxyTimers();
    PlayActionVoice(position, ActionVoiceName(kVoicePeng));
}

void CVariantScene::OnChiAnnounced(NoticeBody body)
{
    const int position = AnnouncerPosition(MJ_CHI_ANNOUNCED, body);
    if (position < 0)
        return;
    KillProxyTimers();
    PlayActionVoice(position, ActionVoiceName(kVoiceChi));
    // A chi restarts the claim countdown, while a peng announcement leaves the running one alone.
    SetCountdown(ClaimSeconds(GetTableDesc()));
}

void CVariantScene::OnGangAnnounced(NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadGangAnnounced(body, why);
    const int position = notice ? ChairToPosition(notice->nChair) : -1;
    if (!notice || position < 0) {
        mjnotice::LogDroppedNotice(MJ_GANG_ANNOUNCED, notice ? "a chair without a place" : why);
        return;
    }
    // The proxy timers keep running: the gang may still be robbed.
    PlayActionVoice(position, ActionVoiceName(kVoiceGang));
    // Only a robbable gang opens a fresh claim window; for the other kinds the countdown stays as
    // it is.
    if (notice->nKind == mjnotice::GangAnnounced::kRobbable)
        SetCountdown(ClaimSeconds(GetTableDesc()));
    const int own = Context().GetMyChair();
    // Besides keeping the buttons from a looker-on, this range check guards the nClaimBits index
    // below.
    if (Context().IsLookOn() != 0 || own < 0 || own >= mjnotice::kChairs)
        return;
    if ((notice->nClaimBits[static_cast<std::size_t>(own)] & rules::claim_kind::kHu) == 0)
        return;
    // The hu record is filled by hand, because PrepareOwnClaims fills the records from a throw.
    // The chair and tile are those of the robbed gang, and nRobbedGangKind marks the hu as a
    // robbery; UpdateSelfHuButton puts that field back to 0.
    OperationRecord& hu = Operation(mjplay::kHuButton);
    hu.nChair = notice->nRobbedChair;
    hu.nTile = notice->nTile;
    hu.nRobbedGangKind = notice->nKind;
    hu.bEnabled = 1;
    SetOperationButton(mjplay::kHuButton, 1);
    // Pass is lit together with hu so that the player can decline the robbery.
    SetOperationButton(mjplay::kPassButton, 1);
}

void CVariantScene::OnPengPlaced(NoticeBody body)
{
    PlaceClaimedMeld(MJ_PENG_PLACED, body);
}

void CVariantScene::OnChiPlaced(NoticeBody body)
{
    PlaceClaimedMeld(MJ_CHI_PLACED, body);
}

// Shared by peng and chi: the code chooses how the notice is read, how the meld is laid and under
// which name a bad notice is logged. Everything is checked before the first change, so a dropped
// notice leaves the table whole.
void CVariantScene::PlaceClaimedMeld(std::int32_t code, NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadMeldPlaced(code, body, why);
    const int position = notice ? ChairToPosition(notice->Chair()) : -1;
    const int from = notice ? ChairToPosition(notice->meld.FromChair()) : -1;
    if (!notice || position < 0 || from < 0) {
        mjnotice::LogDroppedNotice(code, notice ? "a chair without a place" : why);
        return;
    }
    KillProxyTimers();
    CMelds& melds = Table().Melds();
    if (code == MJ_CHI_PLACED)
        melds.PlaceChi(position, notice->meld);
    else
        melds.PlacePeng(position, notice->meld);
    RefreshHand(position);
    // The thrown tile now lies in the meld. Clearing its record also keeps MoveThrownToDiscards
    // from laying it among the discards at a later catch.
    HideThrownTile(from);
    TableStateBlock& state = StateBlock();
    state.bVoice = 0;
    state.nCountdown = ThrowSeconds(GetTableDesc());
    // The clock has eight frames, two to a position, so position 3 is frame 6. PQ_MoveClockHand
    // also stores the new target.
    PQ_MoveClockHand(state.nClockTarget, 2 * position);
    CloseClaims();
    melds.ShowClaimedTileArrow(position, notice->meld.A(), CMelds::kArrowShow);
}

// Serves three notice codes: A takes another chair's discard, C is laid by PlaceGangC, and any
// remaining code is treated as the concealed gang B.
void CVariantScene::OnGangPlaced(std::int32_t code, NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadMeldPlaced(code, body, why);
    const int position = notice ? ChairToPosition(notice->Chair()) : -1;
    const int from = notice ? ChairToPosition(notice->meld.FromChair()) : -1;
    const bool onDiscard = code == MJ_GANG_PLACED_A;
    // Only the gang on a discard needs a source position, since only there a thrown tile must be
    // hidden. The other kinds pass even when their source chair has no place.
    if (!notice || position < 0 || (onDiscard && from < 0)) {
        mjnotice::LogDroppedNotice(code, notice ? "a chair without a place" : why);
        return;
    }
    CMelds& melds = Table().Melds();
    TableStateBlock& state = StateBlock();
    const std::int32_t throwSeconds = ThrowSeconds(GetTableDesc());
    if (onDiscard) {
        melds.PlaceGangA(position, notice->meld);
        RefreshHand(position);
        HideThrownTile(from);
        state.bVoice = 0;
        state.nCountdown = throwSeconds;
    } else if (code == MJ_GANG_PLACED_C) {
        melds.PlaceGangC(position, notice->meld);
        RefreshHand(position);
        state.nCountdown = throwSeconds;
    } else {
        PlayActionVoice(position, ActionVoiceName(kVoiceConcealedGang));
        melds.PlaceGangB(position, notice->meld);
        RefreshHand(position);
        AddCountdown(kConcealedGangSeconds);
        // Indexed by chair, not by position, as OnTileThrown reads it. Each throw of the chair
        // takes one off: 2 becomes 1 and nothing turns, then 1 becomes 0 and RevealConcealedGangs
        // runs.
        GangRevealCounters()[static_cast<std::size_t>(notice->Chair())] = kThrowsBeforeReveal;
    }
    PQ_MoveClockHand(state.nClockTarget, 2 * position);
    // The wall is laid out again only when TakeFromWall reports success for the replacement's
    // index.
    if (Table().Wall().TakeFromWall(notice->nWallIndex))
        LayoutWall();
    CloseClaims();
    melds.ShowClaimedTileArrow(position, notice->meld.A(), CMelds::kArrowShow);
}

void CVariantScene::OnFlowerReplaced(NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadFlowerReplaced(body, why);
    const int position = notice ? ChairToPosition(notice->nChair) : -1;
    if (!notice || position < 0) {
        mjnotice::LogDroppedNotice(MJ_FLOWER_REPLACED, notice ? "a chair without a place" : why);
        return;
    }
    KillProxyTimers();
    PlayActionVoice(position, ActionVoiceName(kVoiceFlower));
    // A replacement of -1 means that no tile came for the flower.
    const bool replaced = notice->nReplacement != -1;
    CHands& hands = Table().Hands();
    // Tile numbers are kept only for a face-up hand; a face-down one has no known flower to
    // remove, so its records stay as they are.
    if (hands.IsHandFaceUp(position)) {
        hands.RemoveHandTile(position, notice->nFlower);
        // Sorting the current tile into the row fills the gap the flower left and frees record 0
        // for the replacement below.
        Table().Melds().SortInCurrentTile(position);
        if (replaced) {
            TileRecord& current = hands.Record(position, 0);
            const TileRecord& first = hands.Record(position, 1);
            current.bPresent = 1;
            current.bInHand = 1;
            current.nSide = first.nSide;
            current.nFace = kFaceUp;
            current.nTile = notice->nReplacement;
        }
        RefreshHand(position);
    }
    Table().Flowers().AppendFlower(position, notice->nFlower);
    LayoutFlowers(position);

    const CMJGameDesc* desc = GetTableDesc();
    TableStateBlock& state = StateBlock();
    state.bVoice = 0;
    state.nCountdown = ThrowSeconds(desc);
    PQ_MoveClockHand(state.nClockTarget, 2 * position);
    // This branch returns early, so neither the wall nor the open claims are touched.
    if (!replaced) {
        // Nothing came off the wall: the turn goes on to the next chair.
        state.nCountdown = ClaimSeconds(desc);
        PQ_MoveClockHand(2 * position, 2 * NextPosition(position));
        return;
    }
    if (Table().Wall().TakeFromWall(notice->nWallIndex))
        LayoutWall();
    CloseClaims();
}

void CVariantScene::OnClaimClosed(NoticeBody body)
{
    (void)body;
    // The old countdown is cleared before the resolution; cleared afterwards, it would wipe the
    // one ResolveClaim starts.
    SetCountdown(0);
    ResolveClaim();
    // The countdown the resolution started, shown at once.
    DrawClock();
}

void CVariantScene::OnPlayerPresence(NoticeBody body)
{
    std::string why;
    const auto notice = mjnotice::ReadPlayerPresence(body, why);
    if (!notice) {
        mjnotice::LogDroppedNotice(MJ_PLAYER_PRESENCE, why);
        return;
    }
    const std::string line = mjnotice::PresenceLine(notice->nKind, Context().GetSeatName(notice->nChair));
    // An empty line means that this kind of report is not shown, and then no sound is played
    // either.
    if (line.empty())
        return;
    if (notice->nKind == mjnotice::PlayerPresence::kFollowedBanker)
        PlayAppSound(resources::IDW_ALERT, resources::kSoundAsyncNoCut);
    Context().AppendChatText(line);
}

void CVariantScene::OnWatchPermission(NoticeBody body)
{
    std::string why;
    if (const auto notice = mjnotice::ReadWatchPermission(body, why))
        OnWatchPermission(*notice);
    else
        mjnotice::LogDroppedNotice(MJ_KANPAI_PERMITTED, why);
}

// Acts on a refusal only: a permission changes nothing here. For a looker-on GetMyChair() is the
// chair he watches.
void CVariantScene::OnWatchPermission(const mjnotice::WatchPermission& notice)
{
    // Only the looker-on who asked, of the chair he watches, loses the view.
    if (Context().IsLookOn() == 0 || notice.nChair != Context().GetMyChair()
        || notice.nLookerId != Context().GetUserId() || notice.bAllow != 0)
        return;
    CHands& hands = Table().Hands();
    // A hand that is already hidden stays as it is, so a repeated refusal plays no second sound.
    if (!hands.IsHandFaceUp(kOwnPosition))
        return;
    hands.HideHand(kOwnPosition);
    RefreshHand(kOwnPosition);
    PlayAppSound(resources::IDW_HAND_LAID, resources::kSoundAsyncResource);
}

// Turns up the hidden tile of each laid concealed gang. OnTileThrown calls this on every throw
// once the counter is below 1, so a repeated call must change nothing: tiles already face up are
// skipped and the hand is redrawn only after a change.
void CVariantScene::RevealConcealedGangs(int chair)
{
    const int position = ChairToPosition(chair);
    if (position < 0)
        return;
    CHands& hands = Table().Hands();
    bool changed = false;
    // Melds lie in groups of four records counted down from the last slot. The loop ends before
    // record 0, which holds the current tile.
    for (int top = CMelds::kHandSlots - 1; top >= 1; top -= 4) {
        const TileRecord& first = hands.Record(position, top);
        // Skips groups that are not a laid meld with a known tile: an absent record, a tile still
        // in the hand or one without a number.
        if (first.bPresent == 0 || first.bInHand != 0 || first.nTile == kNoTileId)
            continue;
        // The tile that turns is the group's first record at the top and
        // right positions, its fourth at the left and own ones.
        const int hidden = (position == 1 || position == 2) ? top : top - 3;
        // A group cut short at the low end has no fourth record: top 2 would give -1.
        if (hidden < 0)
            continue;
        TileRecord& tile = hands.Record(position, hidden);
        if (tile.nFace != kFaceDown)
            continue;
        tile.nFace = kFaceUp;
        changed = true;
    }
    if (changed)
        RefreshHand(position);
}

// Takes a claimed tile off its thrower's place without adding it to the discards, unlike
// MoveThrownToDiscards. When no tile lies there, nothing is redrawn.
void CVariantScene::HideThrownTile(int position)
{
    TileRecord& thrown = Thrown(position);
    if (thrown.bPresent == 0)
        return;
    thrown.bPresent = 0;
    RefreshThrownTile(position);
}
