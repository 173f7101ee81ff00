// A hand played against the test server's computer players: once the own
// turn comes round again, the table the client laid from the notices equals
// the one a resynchronisation rebuilds from the server's snapshot, and the
// rebuild reports the seated player's presence.
#include "mahjong/app/MJRequestCodes.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"

#include <algorithm>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;

namespace {

// What a client shows of the table, standing ids sorted (the restore sorts).
struct TableView {
    std::vector<int> wall;
    std::vector<std::vector<int>> discards, laid, flowers;
    std::vector<int> thrown, standingCounts;
    std::vector<int> ownStanding;
    int clockTarget = 0;
    bool operator==(const TableView&) const = default;
};

TableView ViewOf(CVariantScene& scene)
{
    TableView view;
    for (int i = 0; i < 136; ++i)
        view.wall.push_back(scene.Wall(i).bPresent);
    for (int p = 0; p < 4; ++p) {
        std::vector<int> discards, laid, flowers;
        for (int i = 0; i < 36; ++i) {
            if (scene.Discard(p, i).bPresent != 0)
                discards.push_back(scene.Discard(p, i).nTile);
            if (scene.Flower(p, i).bPresent != 0)
                flowers.push_back(scene.Flower(p, i).nTile);
        }
        int standing = 0;
        for (int slot = 0; slot < 18; ++slot) {
            const TileRecord& r = scene.Hand(p, slot);
            if (r.bPresent == 0)
                continue;
            if (r.bInHand != 0) {
                ++standing;
                if (p == kOwnPosition)
                    view.ownStanding.push_back(r.nTile);
            } else {
                laid.push_back(slot * 1000 + r.nTile);
            }
        }
        view.discards.push_back(discards);
        view.laid.push_back(laid);
        view.flowers.push_back(flowers);
        view.thrown.push_back(scene.Thrown(p).bPresent != 0 ? scene.Thrown(p).nTile : -1);
        view.standingCounts.push_back(standing);
    }
    std::sort(view.ownStanding.begin(), view.ownStanding.end());
    view.clockTarget = scene.StateBlock().nClockTarget;
    return view;
}

class ResyncPlayTest : public PlaySessionTest {
protected:
    void StartWithDeck()
    {
        SessionOptions options;
        {
            TableGameSettings& table = options.serverTable;
            table = StackedDeckTable(deck, DealOrderDeck());
            table.throwSeconds = 30;
            table.claimSeconds = 1;
            table.dealPauseMs = 1500;
            table.botDelayMs = 50;
        }
        Start(options);
    }
    bool OwnTurn()
    {
        CVariantScene& scene = app->Scene();
        return scene.PlayingFlag() != 0 && scene.StateBlock().bClockStarted != 0
            && scene.Hand(kOwnPosition, 0).bPresent != 0 && scene.StateBlock().nClockTarget == 6;
    }
    testing_support::TempDir deck;
};

TEST_F(ResyncPlayTest, AfterARoundOfThrowsTheResynchronisedTableEqualsThePlayedOne)
{
    StartWithDeck();
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the banker's first turn never came";
    ASSERT_EQ(scene.ThrowTile(0), 1) << "the drawn tile thrown";
    ASSERT_TRUE(PumpUntil([&] { return scene.Hand(kOwnPosition, 0).bPresent == 0; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the own turn never came round";
    PumpUntil([] { return false; }, 500);
    const TableView played = ViewOf(scene);
    int discarded = 0;
    for (const auto& d : played.discards)
        discarded += static_cast<int>(d.size());
    ASSERT_GE(discarded, 3);

    EXPECT_EQ(Server().CountRequests(MJ_PLAYER_PRESENCE), 0);
    app->Resync();
    EXPECT_EQ(app->Scene().restores, 1);
    EXPECT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_PLAYER_PRESENCE) == 1; }, 5000))
        << "a seated player's rebuild tells the server he is back";
    const TableView restored = ViewOf(scene);
    EXPECT_EQ(restored.wall, played.wall);
    EXPECT_EQ(restored.discards, played.discards);
    EXPECT_EQ(restored.laid, played.laid);
    EXPECT_EQ(restored.flowers, played.flowers);
    EXPECT_EQ(restored.thrown, played.thrown);
    EXPECT_EQ(restored.standingCounts, played.standingCounts);
    EXPECT_EQ(restored.ownStanding, played.ownStanding);
    EXPECT_EQ(restored.clockTarget, played.clockTarget);
}

} // namespace
