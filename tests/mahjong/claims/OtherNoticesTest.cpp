// The announcements, the flower replacement, the claim window's end, the
// presence lines and the watch answer on the real game object of a table
// rebuilt from the server's snapshot after the banker's first throw.
#include "engine/input/ImageButton.h"
#include "mahjong/notices/ClaimNotices.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/claims/ClaimsRig.h"

namespace {

using namespace claims_testing;
using namespace mjscene;

struct OtherNoticesTest : ClaimsRig {
    void ThrowNine()
    {
        Deal();
        if (HasFatalFailure())
            return;
        EnterTable();
        // The restore has to follow the throw, so that the scene is rebuilt with the 9p already
        // out.
        ASSERT_TRUE(Throw(0, HeldTile(0, "9p")));
        Restore();
        // The own chair has nothing to claim on the 9p: every button off.
        scene.SetAllOperationButtons(0);
    }
    // A button the scene does not have counts as off.
    bool Enabled(VariantButton which) { return scene.Button(which) && scene.Button(which)->IsEnabled() != 0; }
    // The list has the fixed order pass, hu, gang, peng, chi, whatever order the buttons were
    // switched on in; expected lists must be written in that order.
    std::vector<VariantButton> EnabledClaims()
    {
        std::vector<VariantButton> on;
        for (const VariantButton b : { VB_PASS, VB_HU, VB_GANG, VB_PENG, VB_CHI })
            if (Enabled(b))
                on.push_back(b);
        return on;
    }
};

TEST_F(OtherNoticesTest, AnnouncementsSpeakAtTheAnnouncersPlaceAndChiAndRobbableGangsRestartTheClaimSeconds)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const std::int32_t claimSeconds = desc.GetClaimSeconds();
    // The countdown is set to 1 before each notice, so a restart can be seen just when the claim
    // seconds are more than 1.
    ASSERT_GT(claimSeconds, 1);
    struct Case {
        std::int32_t code;
        std::vector<std::uint8_t> body;
        const char* voice;
        std::int32_t countdown; // after it, from 1
    };
    // Peng and chi bodies carry the announcer's chair at +12. A gang body has it at +0, the tile
    // at +8 and the kind at +12: kind 1 leaves the countdown at 1, kind 2 restarts it.
    const Case cases[] = {
        { MJ_PENG_ANNOUNCED, Words({ { 12, 1 } }, 40), "peng1", 1 },
        { MJ_CHI_ANNOUNCED, Words({ { 12, 1 } }, 40), "chi1", claimSeconds },
        { MJ_GANG_ANNOUNCED, Words({ { 0, 1 }, { 4, 0 }, { 8, 20 }, { 12, 1 } }, 32), "gang2", 1 },
        { MJ_GANG_ANNOUNCED, Words({ { 0, 1 }, { 4, 0 }, { 8, 20 }, { 12, 2 } }, 32), "gang2", claimSeconds },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice + std::to_string(c.countdown));
        scene.voices.clear();
        scene.SetCountdown(1);
        if (c.code == MJ_PENG_ANNOUNCED)
            scene.OnPengAnnounced(c.body);
        else if (c.code == MJ_CHI_ANNOUNCED)
            scene.OnChiAnnounced(c.body);
        else
            scene.OnGangAnnounced(c.body);
        // Chair 1 sits at position 0, so each notice must leave exactly one voice there; the list
        // was emptied at the start of the round.
        EXPECT_EQ(scene.voices, (std::vector<std::pair<int, std::string>> { { 0, c.voice } }));
        EXPECT_EQ(scene.GetCountdown(), c.countdown);
    }
    EXPECT_TRUE(EnabledClaims().empty()) << "no bit for the own chair: nothing offered";

    // A short body or a chair outside the table says nothing.
    scene.voices.clear();
    // The chair's word takes bytes 12 to 15, so a body of 15 bytes ends one byte short of it. The
    // chi has chair 4 and the gang tile 152.
    scene.OnPengAnnounced(Words({ { 12, 1 } }, 15));
    scene.OnChiAnnounced(Words({ { 12, 4 } }, 40));
    scene.OnGangAnnounced(Words({ { 0, 1 }, { 4, 0 }, { 8, 152 } }, 32));
    EXPECT_TRUE(scene.voices.empty());
}

TEST_F(OtherNoticesTest, ARobbableGangWithTheOwnHuBitOffersExactlyHuAndPassAndNeverToALookerOn)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    // Chair 1 adds tile 33 in a gang of kind 2, with chair 2 at +4; the 8 at +16 is the hu bit for
    // the own chair.
    const auto body = Words({ { 0, 1 }, { 4, 2 }, { 8, 33 }, { 12, 2 }, { 16, 8 } }, 32);
    // The looker-on goes first, while no claim is offered yet. In the other order the buttons lit
    // for the player would still be on and hide the result.
    context.lookOn = 1;
    scene.OnGangAnnounced(body);
    EXPECT_TRUE(EnabledClaims().empty());
    EXPECT_EQ(scene.Operation(4).bEnabled, 0);

    context.lookOn = 0;
    scene.OnGangAnnounced(body);
    EXPECT_EQ(EnabledClaims(), (std::vector<VariantButton> { VB_PASS, VB_HU }));
    // Record 4 keeps what a later hu has to name: the chair from +4, the tile from +8 and the
    // gang's kind from +12.
    const OperationRecord& hu = scene.Operation(4);
    EXPECT_EQ(hu.nChair, 2);
    EXPECT_EQ(hu.nTile, 33);
    EXPECT_EQ(hu.nRobbedGangKind, 2);
    EXPECT_EQ(hu.bEnabled, 1);
}

TEST_F(OtherNoticesTest, AFlowerWithoutReplacementHandsTheTurnOnWithTheClaimSecondsAndOneWithItTakesTheWall)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const int left = 0;
    scene.voices.clear();
    // Chair 1 lays flower 136, and -1 at +20 says that no replacement came; the turn then passes
    // to the next position.
    scene.OnFlowerReplaced(Words({ { 12, 1 }, { 16, 136 }, { 20, -1 }, { 24, 0 } }, 28));
    EXPECT_EQ(scene.Flower(left, 0).bPresent, 1);
    EXPECT_EQ(scene.Flower(left, 0).nTile, 136);
    EXPECT_EQ(scene.GetCountdown(), desc.GetClaimSeconds());
    EXPECT_EQ(scene.StateBlock().nClockTarget, 2 * scene.NextPosition(left));
    EXPECT_EQ(scene.voices, (std::vector<std::pair<int, std::string>> { { left, "hua1" } }));

    // Finds the last record still on the wall, counting down from 135 and stopping at 0 at the
    // latest.
    int wall = 135;
    while (wall > 0 && scene.Wall(wall).bPresent == 0)
        --wall;
    // With tile 5 as the replacement the same chair stays on turn: the clock comes back to it with
    // the throw seconds, and the second flower goes to place 1.
    scene.OnFlowerReplaced(Words({ { 12, 1 }, { 16, 137 }, { 20, 5 }, { 24, wall } }, 28));
    EXPECT_EQ(scene.Flower(left, 1).nTile, 137);
    EXPECT_EQ(scene.Wall(wall).bPresent, 0);
    EXPECT_EQ(scene.GetCountdown(), desc.GetThrowSeconds());
    EXPECT_EQ(scene.StateBlock().nClockTarget, 2 * left);

    // A replacement that is no tile, or a wall index outside the wall, lays nothing.
    scene.OnFlowerReplaced(Words({ { 12, 1 }, { 16, 138 }, { 20, 152 }, { 24, wall } }, 28));
    // Wall index 136 is one past the last record, 135. Both bodies carry flower 138, which would
    // have gone to place 2.
    scene.OnFlowerReplaced(Words({ { 12, 1 }, { 16, 138 }, { 20, 5 }, { 24, 136 } }, 28));
    EXPECT_EQ(scene.Flower(left, 2).bPresent, 0);
}

TEST_F(OtherNoticesTest, TheClaimClosedNoticeEndsTheCountdownAndResolvesAtOnce)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    scene.SetCountdown(7);
    // The notice needs no body: an empty one is enough to end the count from 7 at once.
    scene.OnClaimClosed({});
    EXPECT_EQ(scene.GetCountdown(), 0);
    // The rig's ResolveClaim just counts the call, so nothing is claimed here and a second call
    // would show.
    EXPECT_EQ(scene.resolutions, 1);
}

TEST_F(OtherNoticesTest, PresenceLinesByKind)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    struct Case {
        std::int32_t kind;
        std::string line;
        bool sound;
    };
    // The chair at +12 is 2 and appears as the number in the lines of kinds 1 and 2. Kind 6 names
    // no player and is the one with a sound; kinds 3 and 0 give neither line nor sound.
    const Case cases[] = {
        { 1, "<c=255>[系统]<c=4953725>玩家2重新回到了游戏!\r\n", false },
        { 2, "<c=255>[系统]<c=4953725>玩家2离开了游戏!\r\n", false },
        { 6, "<c=255>闲家跟庄成功!\r\n", true },
        { 3, "", false },
        { 0, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        context.chat.clear();
        context.sounds.clear();
        scene.OnPlayerPresence(Words({ { 12, 2 }, { 16, c.kind } }, 20));
        // An empty line in the case stands for no chat entry at all, not for an entry with empty
        // text.
        EXPECT_EQ(context.chat, c.line.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.line });
        EXPECT_EQ(context.sounds.size(), c.sound ? 1U : 0U);
        if (c.sound) {
            EXPECT_EQ(context.sounds[0], (std::pair<int, unsigned> { 29012, 17 }));
        }
    }
}

struct WatchTest : OtherNoticesTest {
    // A looker-on of chair 0 (user 123) who sees the hand face up.
    void Watch()
    {
        // Set before the table is entered and restored, so that the scene is a looker-on's from
        // the start.
        context.lookOn = 1;
        ThrowNine();
        if (HasFatalFailure())
            return;
        TileList held {};
        held.fill(kEmptyEntry);
        int tiles[64];
        const int n = table->GetHandTiles(0, tiles, 64);
        // Chair 0 was dealt 14 tiles and has thrown one, so 13 are left to copy; the rest of the
        // list keeps kEmptyEntry.
        for (int i = 0; i < n && i < 13; ++i)
            held[static_cast<std::size_t>(i)] = tiles[i];
        scene.Table().Hands().SetHandFromList(kOwnPosition, held);
        // The hand has to be open here, or the later check that a forbid hides it would prove
        // nothing.
        ASSERT_TRUE(scene.Table().Hands().IsHandFaceUp(kOwnPosition));
    }
    // Builds an answer with the chair at +12, the looker-on's user at +16 and the permission at
    // +20, where 0 forbids.
    std::vector<std::uint8_t> Answer(std::int32_t looker, std::int32_t allow, std::int32_t chair = 0)
    {
        return Words({ { 0, 77 }, { 12, chair }, { 16, looker }, { 20, allow } }, 24);
    }
};

TEST_F(WatchTest, AForbidHidesTheHandOnlyOfTheLookerOnWhoAsked)
{
    Watch();
    if (HasFatalFailure())
        return;
    CHands& hands = scene.Table().Hands();
    // Each answer differs in one thing from the forbid that counts: another user, permission
    // given, or another chair. The hand stays open and no sound is played.
    for (const auto& other : { Answer(124, 0), Answer(123, 1), Answer(123, 0, 1) }) {
        scene.OnWatchPermission(other);
        EXPECT_TRUE(hands.IsHandFaceUp(kOwnPosition));
    }
    EXPECT_TRUE(context.sounds.empty());
    scene.OnWatchPermission(Answer(123, 0));
    EXPECT_FALSE(hands.IsHandFaceUp(kOwnPosition));
    // Hiding also wipes the ids: each tile present up to the last standing slot must hold
    // kNoTileId, not just lie face down.
    for (int slot = 0; slot <= hands.LastStandingIndex(kOwnPosition); ++slot)
        if (hands.Record(kOwnPosition, slot).bPresent != 0) {
            EXPECT_EQ(hands.Record(kOwnPosition, slot).nTile, kNoTileId) << slot;
        }
    EXPECT_EQ(context.sounds, (std::vector<std::pair<int, unsigned>> { { 29102, 5 } }));
}

} // namespace
