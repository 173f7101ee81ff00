// The running table rebuilt from the server's snapshot: the presence report
// of a seated player only, the banker's current tile sorted into his hand,
// the claim memory kept with its locks, and an image that does not hold
// together refused before anything is laid.
#include "mahjong/notices/TableImageCheck.h"
#include "tests/mahjong/claims/ClaimsRig.h"

#include <algorithm>
#include <array>

namespace {

using namespace claims_testing;
using namespace mjscene;

struct RestoreTableTest : ClaimsRig {
    RestoreTableTest() { context.requests = &requests; }
    void AtTheDeal()
    {
        Deal();
        if (HasFatalFailure())
            return;
        EnterTable();
        Snapshot();
    }
    rules::TableSnapshotRecord& Image()
    {
        return *reinterpret_cast<rules::TableSnapshotRecord*>(desc.GetTableImage().data());
    }
    std::vector<std::int32_t> OwnIds()
    {
        std::vector<std::int32_t> ids;
        for (int slot = 0; slot < 14; ++slot)
            if (scene.Hand(kOwnPosition, slot).bPresent != 0 && scene.Hand(kOwnPosition, slot).bInHand != 0)
                ids.push_back(scene.Hand(kOwnPosition, slot).nTile);
        return ids;
    }

    // The presence reports go here.
    scene_testing::RecordingRequests requests;
};

TEST_F(RestoreTableTest, ASeatedBankersRestoreReportsPresenceAndSortsTheCurrentTileIntoTheHand)
{
    AtTheDeal();
    if (HasFatalFailure())
        return;
    ASSERT_NE(desc.MustThrow(), 0);
    scene.ResetTable();
    scene.RestoreTable();
    EXPECT_EQ(requests.presence, (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ(scene.PlayingFlag(), 1);
    EXPECT_EQ(scene.StateBlock().nClockTarget, 6);
    EXPECT_EQ(scene.GetCountdown(), desc.GetThrowSeconds());
    ASSERT_TRUE(scene.Table().Hands().HasCurrentTile(kOwnPosition));
    const std::vector<std::int32_t> ids = OwnIds();
    ASSERT_EQ(ids.size(), 14U);
    // The whole standing row, the current tile among it, by shape, highest first.
    EXPECT_TRUE(scene_testing::InTableOrder(ids, scene.Table().Tiles())) << testing::PrintToString(ids);
    int held[64];
    const int n = table->GetHandTiles(0, held, 64);
    std::vector<std::int32_t> server(held, held + n), client = ids;
    std::sort(server.begin(), server.end());
    std::sort(client.begin(), client.end());
    EXPECT_EQ(client, server);
}

TEST_F(RestoreTableTest, ALookerOnsRestoreSendsNothingAndLocksNothing)
{
    context.lookOn = 1;
    AtTheDeal();
    if (HasFatalFailure())
        return;
    Image().nJokerStreaks[1] = 2;
    scene.ResetTable();
    scene.RestoreTable();
    EXPECT_TRUE(requests.presence.empty());
    EXPECT_EQ(scene.PlayingFlag(), 1);
    EXPECT_EQ(scene.JokerRun()[1], 0);
    for (int slot = 0; slot < 14; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).bLocked, 0) << slot;
}

TEST_F(RestoreTableTest, ASeatedPlayerKeepsTheClaimMemoryAndItsLocks)
{
    AtTheDeal();
    if (HasFatalFailure())
        return;
    const int drawn = HeldTile(0, "8s");
    Image().nLastDrawn = drawn;
    Image().nJokerStreaks[2] = 1;
    Image().nFeeds[1] = 2;
    scene.ResetTable();
    scene.RestoreTable();
    EXPECT_EQ(scene.LastDrawnTile(), drawn);
    EXPECT_EQ(scene.JokerRun()[2], 1);
    EXPECT_EQ(scene.TakenFrom()[1], 2);
    EXPECT_EQ(scene.Hand(kOwnPosition, 0).nTile, drawn) << "only the last drawn tile may be thrown";
    EXPECT_EQ(scene.Hand(kOwnPosition, 0).bLocked, 0);
    for (int slot = 1; slot <= scene.Table().Hands().LastStandingIndex(kOwnPosition); ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).bLocked, 1) << slot;
}

// A round of throws, each chair's claim window rebuilt from the server's
// image, which names the chair after the thrower as the current one: the
// thrower's tile is his thrown tile again and out of his pile, and the
// clock points to the chair that catches next, with the claim seconds.
TEST_F(RestoreTableTest, InEachChairsClaimWindowTheThrowerGetsHisTileBackAndTheClockPointsToTheNext)
{
    AtTheDeal();
    if (HasFatalFailure())
        return;
    struct Case {
        const char* thrower;
        int chair;
        const char* tile;
    };
    // In play order from the own chair, the banker: the next chair sits at
    // position 2, the opposite at 1, the previous at 0.
    const Case cases[] = {
        { "the own chair", 0, "8s" },
        { "the next chair", 3, "9s" },
        { "the opposite chair", 2, "1s" },
        { "the previous chair", 1, "1m" },
    };
    std::array<bool, 4> threwBefore {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thrower);
        if (c.chair != 0) {
            ASSERT_GE(PassAndDraw(), 0);
        }
        ASSERT_EQ(table->GetCurrentChair(), c.chair);
        const int tile = HeldTile(c.chair, c.tile);
        ASSERT_TRUE(Throw(c.chair, tile));
        Restore();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(desc.GetCurrentChair(), table->NextChair(c.chair)) << "the image names the next chair";
        const int thrower = scene.ChairToPosition(c.chair);
        for (int chair = 0; chair < 4; ++chair) {
            const int p = scene.ChairToPosition(chair);
            EXPECT_EQ(scene.Thrown(p).bPresent, p == thrower ? 1 : 0) << chair;
            // One tile in the pile of each chair that threw before.
            EXPECT_EQ(scene.Table().Discards().LastDiscardIndex(p), threwBefore[chair] ? 0 : -1) << chair;
        }
        EXPECT_EQ(scene.Thrown(thrower).nTile, tile);
        threwBefore[c.chair] = true;
        const TableStateBlock& state = scene.StateBlock();
        EXPECT_EQ(state.nClockTarget, 2 * scene.ChairToPosition(table->NextChair(c.chair)));
        EXPECT_EQ(state.nClockFrame, state.nClockTarget) << "no sweep: the clock starts where it points";
        EXPECT_EQ(state.nCountdown, desc.GetClaimSeconds());
        EXPECT_EQ(state.bClaimWindow, 1);
        EXPECT_EQ(state.bVoice, 0) << "a claim window is silent";
    }
}

TEST_F(RestoreTableTest, AnImageThatDoesNotHoldTogetherIsRefusedWhole)
{
    AtTheDeal();
    if (HasFatalFailure())
        return;
    std::string why;
    ASSERT_TRUE(mjnotice::CheckTableImage(Image(), why)) << why;
    const rules::TableSnapshotRecord good = Image();
    struct Case {
        const char* what;
        void (*spoil)(rules::TableSnapshotRecord&);
    };
    const Case cases[] = {
        { "banker", [](rules::TableSnapshotRecord& r) { r.header.nBanker = 4; } },
        { "current chair", [](rules::TableSnapshotRecord& r) { r.header.nCurrentChair = -1; } },
        { "wall position", [](rules::TableSnapshotRecord& r) { r.header.nWallBreak = 137; } },
        { "wall position", [](rules::TableSnapshotRecord& r) { r.header.nNextDraw = 136; } },
        { "tail draws", [](rules::TableSnapshotRecord& r) { r.header.nTailDrawn = 137; } },
        { "joker place", [](rules::TableSnapshotRecord& r) { r.header.nJokerPos = 136; } },
        { "joker place",
            [](rules::TableSnapshotRecord& r) {
                r.header.nIndicatorTile = 5;
                r.header.nJokerPos = -1;
            } },
        { "joker tile", [](rules::TableSnapshotRecord& r) { r.header.nJokerTile = 999; } },
        { "joker tile", [](rules::TableSnapshotRecord& r) { r.header.nJokerTile2 = 152; } },
        { "joker tile", [](rules::TableSnapshotRecord& r) { r.header.nIndicatorTile = -2; } },
        { "die", [](rules::TableSnapshotRecord& r) { r.header.nDice[1] = 7; } },
        { "discard count", [](rules::TableSnapshotRecord& r) { r.lists.nDiscardCounts[2] = 37; } },
        { "discard tile",
            [](rules::TableSnapshotRecord& r) {
                r.lists.nDiscardCounts[1] = 1;
                r.lists.nDiscards[1][0] = 152;
            } },
        { "flower count", [](rules::TableSnapshotRecord& r) { r.lists.nFlowerCounts[0] = -1; } },
        { "meld count", [](rules::TableSnapshotRecord& r) { r.lists.pengs.nCounts[3] = 7; } },
        { "meld tile",
            [](rules::TableSnapshotRecord& r) {
                r.lists.addedGangs.nCounts[0] = 1;
                r.lists.addedGangs.melds[0][0].nTiles[2] = 500;
            } },
        { "hand count", [](rules::TableSnapshotRecord& r) { r.nHandCounts[1] = 33; } },
        { "hand tile", [](rules::TableSnapshotRecord& r) { r.nHand[3] = -7; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules::TableSnapshotRecord bad = good;
        c.spoil(bad);
        EXPECT_FALSE(mjnotice::CheckTableImage(bad, why));
        EXPECT_NE(why.find(c.what), std::string::npos) << why;
    }

    // Refused on the game object (the resynchronisation asks first and
    // counts it as a failed try): nothing reported, the reset table stays empty.
    Image().lists.nDiscardCounts[2] = 40;
    EXPECT_FALSE(scene.IsTableImageSound());
    desc.SetTableState(desc.GetTableState() & ~CVariantTableDesc::kStatePlaying);
    EXPECT_TRUE(scene.IsTableImageSound()) << "between hands nothing is laid from the lists";
    desc.SetTableState(desc.GetTableState() | CVariantTableDesc::kStatePlaying);
    scene.ResetTable();
    scene.RestoreTable();
    EXPECT_TRUE(requests.presence.empty());
    EXPECT_EQ(scene.PlayingFlag(), 0);
    EXPECT_EQ(scene.Hand(kOwnPosition, 1).bPresent, 0);
}

} // namespace
