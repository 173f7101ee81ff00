// The other chairs' melds on the real game object: the claimed peng laid
// with its arrow, the thrower's tile taken, the clock turned to the melder,
// and the table rebuilt from the server's snapshot after the same step equal
// to the one that watched it; the gangs' replacement off the wall, the
// concealed gang's tile turned up at its owner's second throw, and drawn so.
#include "engine/render/PixelSurface.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/claims/ClaimsRig.h"

namespace {

using namespace claims_testing;
using namespace mjscene;
using rules::ClaimRequest;

// The records a client shows of a position.
struct PositionView {
    // Seven numbers for each record present: slot, in-hand flag, tile, meld kind, face, side and
    // packed place. The defaulted comparison checks them in slot order.
    std::vector<std::array<std::int32_t, 7>> hand;
    std::vector<std::int32_t> discards;
    std::int32_t thrownPresent = 0;
    std::int32_t thrownTile = 0;
    bool operator==(const PositionView&) const = default;
};

PositionView ViewOf(CVariantScene& scene, int position)
{
    PositionView view;
    // Slot 0, the drawn-tile slot, stays out of the view, so a tile lying there does not count as
    // a difference.
    for (int slot = 1; slot < 18; ++slot) {
        const TileRecord& r = scene.Hand(position, slot);
        // The place goes into one number as x + 1000 * y: a laid tile at x 120, y 300 gives
        // 300120. A standing tile gets 0 for both tile and place, so two views may differ there
        // and still be equal.
        if (r.bPresent == 0)
            continue;
        // Laid tiles are compared whole; standing ones by id where known.
        view.hand.push_back({ slot, r.bInHand, r.bInHand ? 0 : r.nTile, r.nMeldKind, r.nFace, r.nSide,
            r.bInHand ? 0 : r.x + 1000 * r.y });
    }
    // The tiles are gathered in index order without their indices: the order of the discards is
    // compared, an empty record between them is not.
    for (int i = 0; i < 36; ++i)
        if (scene.Discard(position, i).bPresent != 0)
            view.discards.push_back(scene.Discard(position, i).nTile);
    view.thrownPresent = scene.Thrown(position).bPresent;
    // An absent thrown tile counts as 0, so an old id left in the record cannot make two equal
    // tables differ.
    view.thrownTile = view.thrownPresent ? scene.Thrown(position).nTile : 0;
    return view;
}

struct MeldNoticesTest : ClaimsRig {
    void ThrowNine()
    {
        Deal();
        // A failed ASSERT inside Deal returns from Deal alone; without this check the test would
        // go on with a table that never started.
        if (HasFatalFailure())
            return;
        EnterTable();
        // The id is read while chair 0 still holds the tile; the later claims name it as the
        // claimed tile.
        nine = HeldTile(0, "9p");
        ASSERT_TRUE(Throw(0, nine));
        // This comes after the throw, so the snapshot already holds the thrown 9p and the scene
        // starts in the claim window.
        Restore();
    }
    int nine = -1;
};

TEST_F(MeldNoticesTest, APengOfTheChairBeforeIsLaidWithItsArrowAndTheTableRestoredAfterItIsTheSame)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const int left = scene.ChairToPosition(1);
    ASSERT_EQ(left, 0);
    ASSERT_EQ(scene.Thrown(kOwnPosition).bPresent, 1) << "the open claim window gives the 9p back";

    const std::vector<int> nines = HeldTiles(1, "9p");
    // The claim names the claimer's chair, the thrower's chair, the claimed tile and then the
    // claimer's own tiles: chair 1 takes chair 0's 9p with two of its three.
    const ClaimRequest peng = Claim(1, 0, nine, { nines[0], nines[1] });
    // The engine and the scene get the same claim separately. Without this call the later snapshot
    // would still show the table before the peng, and the comparison would fail.
    ASSERT_EQ(table->ApplyPeng(peng), 1);
    scene.OnPengPlaced(BytesOf(peng));
    Frames();

    EXPECT_EQ(scene.Thrown(kOwnPosition).bPresent, 0);
    EXPECT_EQ(scene.Hand(left, 17).nMeldKind, CMelds::kPeng);
    // The clock target is twice the position, so the left position 0 gives 0.
    EXPECT_EQ(scene.StateBlock().nClockTarget, 2 * left);
    EXPECT_EQ(scene.GetCountdown(), desc.GetThrowSeconds());
    EXPECT_EQ(scene.GetVoiceFlag(), 0);
    // Both views are copies taken before Restore, which resets the very records they were read
    // from.
    const PositionView played = ViewOf(scene, left);
    const PositionView ownPlayed = ViewOf(scene, kOwnPosition);
    // Standing also counts slot 0, which ViewOf leaves out, so a standing tile lost or gained
    // there by the rebuild still shows.
    const int standing = Standing(left);

    Restore();
    Frames();
    EXPECT_EQ(ViewOf(scene, left), played);
    EXPECT_EQ(ViewOf(scene, kOwnPosition), ownPlayed);
    EXPECT_EQ(Standing(left), standing);
    EXPECT_EQ(scene.StateBlock().nClockTarget, 2 * left);
}

TEST_F(MeldNoticesTest, AChiOrPengNoticeWithABadChairOrTileChangesNothing)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const std::vector<int> nines = HeldTiles(1, "9p");
    const PositionView before = ViewOf(scene, 0);
    // Each claim breaks one field of an otherwise good peng: claimer's chair 4, thrower's chair
    // -1, tile 152, and -1 for an own tile. Both handlers get each of them.
    for (const ClaimRequest& bad :
        { Claim(4, 0, nine, { nines[0], nines[1] }), Claim(1, -1, nine, { nines[0], nines[1] }),
            Claim(1, 0, 152, { nines[0], nines[1] }), Claim(1, 0, nine, { nines[0], -1 }) }) {
        scene.OnPengPlaced(BytesOf(bad));
        scene.OnChiPlaced(BytesOf(bad));
    }
    // Here the claim itself is good and just the length is wrong: the body ends after 28 bytes.
    scene.OnPengPlaced(BytesOf(Claim(1, 0, nine, { nines[0], nines[1] }), 28));
    EXPECT_EQ(ViewOf(scene, 0), before);
    // The view covers position 0, so the thrower's tile at the own position needs its own check.
    EXPECT_EQ(scene.Thrown(kOwnPosition).bPresent, 1);
}

// Searches down from 135, the last of the 136 wall records, and returns -1 when none is present.
// The tests name this record in the gang body as the one the replacement came from.
int LastPresentWallRecord(CVariantScene& scene)
{
    for (int i = 135; i >= 0; --i)
        if (scene.Wall(i).bPresent != 0)
            return i;
    return -1;
}

TEST_F(MeldNoticesTest, EachGangTakesItsReplacementOffTheWallAndSetsTheCountdownOfItsKind)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const int left = 0;
    const std::vector<int> nines = HeldTiles(1, "9p");
    const std::vector<int> fours = HeldTiles(1, "4z");
    ASSERT_EQ(fours.size(), 4U);
    const std::int32_t throwSeconds = desc.GetThrowSeconds();
    ASSERT_GT(throwSeconds, 0);

    struct Case {
        std::int32_t code;
        ClaimRequest claim;
        std::int32_t countdownBefore;
        std::int32_t countdownAfter;
        std::int32_t voiceAfter;
    };
    // The gang on the thrown 9p goes from 3 to the throw seconds and clears the voice flag; the
    // concealed one, with chair 1 as both claimer and source, goes from 7 to 10 and leaves the
    // flag at 1.
    const Case cases[] = {
        { MJ_GANG_PLACED_A, Claim(1, 0, nine, { nines[0], nines[1], nines[2] }), 3, throwSeconds, 0 },
        { MJ_GANG_PLACED_B, Claim(1, 1, fours[0], { fours[1], fours[2], fours[3] }), 7, 10, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Looked up anew for each case, since the gang before has taken the record found last
        // time.
        const int wall = LastPresentWallRecord(scene);
        ASSERT_GE(wall, 0);
        scene.SetCountdown(c.countdownBefore);
        // The flag starts at 1 in both cases, so that clearing it and leaving it alone can be told
        // apart.
        scene.StateBlock().bVoice = 1;
        scene.voices.clear();
        // The replacement is kNoTileId, a tile not known here; the wall record still goes, because
        // the body names it by index.
        scene.OnGangPlaced(c.code, GangBody(c.claim, kNoTileId, wall));
        EXPECT_EQ(scene.Wall(wall).bPresent, 0);
        EXPECT_EQ(scene.GetCountdown(), c.countdownAfter);
        EXPECT_EQ(scene.GetVoiceFlag(), c.voiceAfter);
        EXPECT_EQ(scene.StateBlock().nClockTarget, 2 * left);
        EXPECT_EQ(scene.Thrown(kOwnPosition).bPresent, 0);
    }
    EXPECT_EQ(scene.voices, (std::vector<std::pair<int, std::string>> { { left, "gang1" } }))
        << "only the concealed gang speaks when laid";
    EXPECT_EQ(scene.GangRevealCounters()[1], 2);

    // The concealed gang lies in the second group; at the left position its
    // face-down tile with the table's face is the group's fourth record.
    const TileRecord& hidden = scene.Hand(left, CMelds::GroupSlot(1) - 3);
    ASSERT_EQ(hidden.bPresent, 1);
    ASSERT_EQ(hidden.nFace, kFaceDown);
    // Reads the record afresh at each call, giving 1 while the tile is face down and 0 once it is
    // turned up.
    const auto faceDown = [&] { return scene.Hand(left, CMelds::GroupSlot(1) - 3).nFace == kFaceDown ? 1 : 0; };
    // A throw body of 88 bytes with the chair at +4 and the tile at +84; the other bytes stay
    // zero.
    const auto throwOf = [&](std::int32_t tile) {
        std::vector<std::uint8_t> body(88);
        const std::int32_t chair = 1;
        std::memcpy(body.data() + 4, &chair, 4);
        std::memcpy(body.data() + 84, &tile, 4);
        return body;
    };
    // The gangs were given to the scene alone, not to the engine's table, so chair 1's 2m and 1m
    // can still be looked up there.
    scene.OnTileThrown(throwOf(HeldTile(1, "2m")));
    EXPECT_GT(faceDown(), 0) << "still down after the first throw";
    scene.OnTileThrown(throwOf(HeldTile(1, "1m")));
    EXPECT_EQ(faceDown(), 0);
}

TEST_F(MeldNoticesTest, AnAddedGangTurnsTheClockAndGivesTheThrowSecondsLeavingTheVoice)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const std::vector<int> nines = HeldTiles(1, "9p");
    const ClaimRequest peng = Claim(1, 0, nine, { nines[0], nines[1] });
    // The peng has to lie first: the gang below adds the fourth 9p to it.
    scene.OnPengPlaced(BytesOf(peng));
    // The peng has already set the clock target to 0, the value expected at the end. Turning the
    // hand away first makes the last check prove that the gang turned it back.
    scene.PQ_MoveClockHand(0, 6);
    scene.StateBlock().bVoice = 1;
    scene.SetCountdown(1);
    const int wall = LastPresentWallRecord(scene);
    // The added tile is the third 9p of chair 1's hand; the list names the three of the peng, the
    // one thrown by chair 0 among them.
    scene.OnGangPlaced(
        MJ_GANG_PLACED_C, GangBody(Claim(1, 1, nines[2], { nine, nines[0], nines[1] }), kNoTileId, wall));
    EXPECT_EQ(scene.GetCountdown(), desc.GetThrowSeconds());
    EXPECT_EQ(scene.GetVoiceFlag(), 1);
    EXPECT_EQ(scene.StateBlock().nClockTarget, 0);
    EXPECT_EQ(scene.Wall(wall).bPresent, 0);
    int laid = 0;
    // Counts the laid tiles in slots 14 to 17. The peng alone would give 3, so 4 means the added
    // tile joined its group.
    for (int slot = 14; slot < 18; ++slot)
        laid += scene.Hand(0, slot).bPresent != 0 && scene.Hand(0, slot).bInHand == 0 ? 1 : 0;
    EXPECT_EQ(laid, 4);
}

} // namespace

namespace {

// The frame's pixels inside an entity's box.
std::vector<DWORD> PixelsIn(const PixelSurface& frame, const CEntity& entity)
{
    // Goes row by row, with right and bottom left out: a box 54 wide and 77 high gives 4158
    // pixels. A box of another size gives a list of another length, which compares unequal.
    std::vector<DWORD> pixels;
    for (LONG y = entity.GetTop(); y < entity.GetBottom(); ++y)
        for (LONG x = entity.GetLeft(); x < entity.GetRight(); ++x)
            pixels.push_back(frame.At(x, y));
    return pixels;
}

TEST_F(MeldNoticesTest, TheConcealedGangsTileIsDrawnWithItsFaceOnlyAfterTheSecondThrow)
{
    ThrowNine();
    if (HasFatalFailure())
        return;
    const int left = 0;
    const std::vector<int> fours = HeldTiles(1, "4z");
    const ClaimRequest gang = Claim(1, 1, fours[0], { fours[1], fours[2], fours[3] });
    scene.OnGangPlaced(MJ_GANG_PLACED_B, GangBody(gang, kNoTileId, LastPresentWallRecord(scene)));
    Frames();
    // No meld was laid before this gang, so it lies in group 0 here, not in group 1 as after the
    // gang on the thrown 9p.
    const int hiddenSlot = CMelds::GroupSlot(0) - 3;
    // Gives null when the record has no object or the object has no binding, so the ASSERTs stop
    // the test before a null entity is read.
    const auto entityOf = [&](int slot) -> const CEntity* {
        const TileRecord& r = scene.Hand(left, slot);
        const TileBinding* binding = r.nObject != 0 ? scene.GetBinding(r.nObject) : nullptr;
        return binding ? binding->pEntity : nullptr;
    };
    const CEntity* hidden = entityOf(hiddenSlot);
    const CEntity* beside = entityOf(hiddenSlot + 1);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(beside, nullptr);
    // The pixels are copied out now, because the frames drawn later change the presented picture.
    const std::vector<DWORD> backHidden = PixelsIn(*scene.GetPresentedSurface(), *hidden);
    const std::vector<DWORD> backBeside = PixelsIn(*scene.GetPresentedSurface(), *beside);

    std::vector<std::uint8_t> body(88);
    const std::int32_t chair = 1;
    std::memcpy(body.data() + 4, &chair, 4);
    // Two throws of the gang's owner are needed; after the first the tile is still down.
    for (const char* tile : { "2m", "1m" }) {
        const std::int32_t id = HeldTile(1, tile);
        std::memcpy(body.data() + 84, &id, 4);
        scene.OnTileThrown(body);
        Frames();
    }
    // The entities are looked up again, since the notices may have bound the records to other
    // objects.
    hidden = entityOf(hiddenSlot);
    beside = entityOf(hiddenSlot + 1);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(beside, nullptr);
    // The neighbour's unchanged pixels show that the difference checked next belongs to the turned
    // tile and not to the whole group being drawn anew.
    EXPECT_EQ(PixelsIn(*scene.GetPresentedSurface(), *beside), backBeside) << "the other tiles stay down";
    EXPECT_NE(PixelsIn(*scene.GetPresentedSurface(), *hidden), backHidden) << "its face is drawn";
}

} // namespace
