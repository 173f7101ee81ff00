// The own turn's locks and counts on real hand records: the liability of a
// third claim from one chair, the joker run of another chair, the honour
// run, the time-out throw's choice and the checks before a tile moves.
#include "mahjong/turn/TurnLocks.h"

#include <gtest/gtest.h>
#include <vector>

namespace mjplay {
namespace {

// A suit tile by shape index (0-8 the first suit's 1-9, 9-17 the second's)
// and copy: each suit holds its four rows of nine ranks.
constexpr std::int32_t SuitTile(int shapeIndex, int copy = 0)
{
    return shapeIndex / 9 * 36 + copy * 9 + shapeIndex % 9;
}

TileContext NoJokersNoOptions()
{
    TileContext context;
    context.nRuleOptions = 0;
    return context;
}

std::vector<TileRecord> Hand(std::initializer_list<std::int32_t> standing)
{
    std::vector<TileRecord> hand(32);
    int slot = 0;
    for (std::int32_t tile : standing) {
        TileRecord& r = hand[static_cast<std::size_t>(slot++)];
        r.nTile = tile;
        r.bPresent = 1;
        r.bInHand = 1;
    }
    return hand;
}

std::vector<int> Locked(const std::vector<TileRecord>& hand)
{
    std::vector<int> lockedSlots;
    for (std::size_t i = 0; i < hand.size(); ++i)
        if (hand[i].bLocked)
            lockedSlots.push_back(static_cast<int>(i));
    return lockedSlots;
}

TEST(TurnLocks, AThirdClaimFromOneChairSetsALiabilityShapeAndLocksItsTiles)
{
    const TileContext context = NoJokersNoOptions();
    std::array<std::int32_t, 4> taken {};
    LiabilityShapes shapes {};
    EXPECT_EQ(CountTakenFrom(taken, 2), 1);
    EXPECT_EQ(CountTakenFrom(taken, 2), 2);
    EXPECT_EQ(CountTakenFrom(taken, 1), 1);
    ASSERT_EQ(CountTakenFrom(taken, 2), kTakenForLiability);
    EXPECT_EQ(CountTakenFrom(taken, 4), 0) << "a chair outside 0-3 counts nothing";
    EXPECT_EQ(CountTakenFrom(taken, -1), 0);

    const std::int32_t claimed = SuitTile(4, 3);
    EXPECT_EQ(AddLiabilityShape(shapes, ShapeOfTile(claimed, context), false), 0);
    std::vector<TileRecord> hand = Hand({ SuitTile(0), SuitTile(4, 1), SuitTile(5), SuitTile(4, 2) });
    EXPECT_EQ(LockLiabilityTiles(hand, shapes, context), 2);
    EXPECT_EQ(Locked(hand), (std::vector<int> { 1, 3 }));

    // The time-out throw skips the locked tiles.
    std::vector<TileRecord> lockedFirst = Hand({ SuitTile(4, 1), SuitTile(4, 2), SuitTile(7) });
    LockLiabilityTiles(lockedFirst, shapes, context);
    EXPECT_EQ(TimeoutThrowIndex(lockedFirst, shapes), 2);
    EXPECT_EQ(TimeoutThrowIndex(lockedFirst, LiabilityShapes {}), 0) << "without liability the drawn tile";
    std::vector<TileRecord> allLocked = Hand({ SuitTile(4, 1), SuitTile(4, 2) });
    LockLiabilityTiles(allLocked, shapes, context);
    EXPECT_EQ(TimeoutThrowIndex(allLocked, shapes), 0) << "all locked: the drawn tile";
}

TEST(TurnLocks, AChiFillsTheSecondLiabilityOnlyWithAnotherShape)
{
    LiabilityShapes shapes {};
    EXPECT_EQ(AddLiabilityShape(shapes, 15, true), 0);
    EXPECT_EQ(AddLiabilityShape(shapes, 15, true), -1) << "the same shape again";
    EXPECT_EQ(AddLiabilityShape(shapes, 17, true), 1);
    EXPECT_EQ(AddLiabilityShape(shapes, 18, false), -1) << "both places taken";
    EXPECT_EQ(shapes, (LiabilityShapes { 15, 17 }));
    LiabilityShapes peng { 15, 0 };
    EXPECT_EQ(AddLiabilityShape(peng, 15, false), 1) << "a peng takes the first free place";
}

TEST(TurnLocks, AThirdChiLocksTheTilesThatWouldCompleteTheSameSequence)
{
    const TileContext context = NoJokersNoOptions();
    // A chi laid with 5 and 6: a 4 and a 7 would complete the same pair.
    std::vector<TileRecord> hand = Hand({ SuitTile(3, 1), SuitTile(6), SuitTile(2), SuitTile(8), SuitTile(13) });
    EXPECT_EQ(LockChiCompletions(hand, SuitTile(4), SuitTile(5), context), 2);
    EXPECT_EQ(Locked(hand), (std::vector<int> { 0, 1 }));
    // A gap pair locks its middle; tiles of another suit never.
    std::vector<TileRecord> gap = Hand({ SuitTile(4, 2), SuitTile(13), SuitTile(3) });
    EXPECT_EQ(LockChiCompletions(gap, SuitTile(3, 1), SuitTile(5), context), 1);
    EXPECT_EQ(Locked(gap), (std::vector<int> { 0 }));
    // At the suit's edge only the inner side.
    std::vector<TileRecord> edge = Hand({ SuitTile(2), SuitTile(9) });
    EXPECT_EQ(LockChiCompletions(edge, SuitTile(0), SuitTile(1), context), 1);
}

TEST(TurnLocks, AnotherChairsJokerRunLocksAllButTheDrawnTile)
{
    std::array<std::int32_t, 4> run {};
    EXPECT_FALSE(OtherChairOnJokerRun(run, 0));
    run[0] = 2;
    EXPECT_FALSE(OtherChairOnJokerRun(run, 0)) << "the own run does not count";
    run[3] = 1;
    EXPECT_TRUE(OtherChairOnJokerRun(run, 0));

    std::vector<TileRecord> hand = Hand({ SuitTile(1), SuitTile(2), SuitTile(3), SuitTile(4) });
    hand[14] = hand[1];
    hand[14].nMeldKind = mjscene::kMeldPeng; // a meld tile is not standing
    EXPECT_EQ(LockAllButDrawn(hand), 3);
    EXPECT_EQ(Locked(hand), (std::vector<int> { 1, 2, 3 }));
    EXPECT_FALSE(MayThrowSlot(hand, 1)) << "a locked tile is not thrown by a click";
    EXPECT_TRUE(MayThrowSlot(hand, 0));
}

TEST(TurnLocks, TheTenthHonourOrJokerThrowInARowOffersHu)
{
    int run = 0;
    for (int i = 0; i < 9; ++i) {
        run = NextHonourRun(run, true);
        EXPECT_FALSE(HonourRunOffersHu(run));
    }
    run = NextHonourRun(run, true);
    EXPECT_TRUE(HonourRunOffersHu(run));
    EXPECT_EQ(NextHonourRun(run, false), 0) << "any other tile resets the count";
}

TEST(TurnLocks, AClickThrowsOnlyAPresentUnlockedStandingTileOfASlotOfTheHand)
{
    std::vector<TileRecord> hand = Hand({ SuitTile(1), SuitTile(2) });
    hand[3].nTile = SuitTile(5);
    hand[3].bPresent = 0;
    hand[3].bInHand = 1;
    EXPECT_TRUE(MayThrowSlot(hand, 1));
    EXPECT_FALSE(MayThrowSlot(hand, 3)) << "not present";
    EXPECT_FALSE(MayThrowSlot(hand, -1));
    EXPECT_FALSE(MayThrowSlot(hand, 18));
    EXPECT_FALSE(MayThrowSlot(std::span<const TileRecord>(hand).first(1), 1)) << "beyond the records";
    EXPECT_TRUE(IsReplyTile(-1));
    EXPECT_TRUE(IsReplyTile(135));
    EXPECT_FALSE(IsReplyTile(136));
    EXPECT_FALSE(IsReplyTile(-2));
    EXPECT_FALSE(IsWallIndex(-1));
    EXPECT_FALSE(IsWallIndex(136));
}

} // namespace
} // namespace mjplay
