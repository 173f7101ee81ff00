// The own hand's order against the test game server, with the real game
// object and nothing standing in for it: the hand the server deals arrives
// in the server's order and the sweep at the deal's end sorts it; a
// looker-on let in by the watched player (a scripted client of the
// project's own) gets the hand in the server's order and sorts it the same
// way. The order is read from the records and from the tile pictures as
// they stand on screen, left to right.
#include "client/net/GameRequestCodes.h"
#include "engine/scene/ImageEntity.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/notices/HandNotices.h"
#include "mahjong/table/TileHelpers.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/WatchedPlayer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace client_e2e;
using namespace mjscene;

namespace {

std::string Ids(const std::vector<std::int32_t>& ids)
{
    std::string text;
    for (const std::int32_t id : ids)
        text += std::to_string(id) + " ";
    return text;
}

class OwnHandOrderTest : public play_test::PlaySessionTest {
protected:
    static SessionOptions Table(std::vector<int> bots, bool lookOn)
    {
        SessionOptions options = play_test::BotTable(std::move(bots), lookOn);
        // The first move waits for the client's dice, deal and sweep.
        options.serverTable.dealPauseMs = 10000;
        return options;
    }
    CVariantScene& Scene() { return app->Scene(); }
    CHands& Hands() { return Scene().Table().Hands(); }
    // The own standing tiles in slot order, from the slot given.
    std::vector<std::int32_t> OwnRow(int from = 0)
    {
        std::vector<std::int32_t> row;
        for (int slot = from; slot < CHands::kStandingSlots; ++slot)
            if (const TileRecord& r = Hands().Record(kOwnPosition, slot); r.bPresent != 0 && r.bInHand != 0)
                row.push_back(r.nTile);
        return row;
    }
    bool InTableOrder(const std::vector<std::int32_t>& row)
    {
        return scene_testing::InTableOrder(row, Scene().Table().Tiles());
    }
    static std::vector<std::int32_t> Sorted(std::vector<std::int32_t> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The pictures of the own standing tiles as they stand on screen, left to
    // right, beside the pictures the records name in the same order (the
    // current tile stands apart at the right end, slot 1 left of it).
    void ExpectTheScreenShowsTheRow()
    {
        std::map<LONG, int> shown; // x of each tile entity -> its picture
        std::vector<int> named;
        for (int slot = CHands::kStandingSlots - 1; slot >= 0; --slot) {
            const TileRecord& r = Hands().Record(kOwnPosition, slot);
            if (r.bPresent == 0 || r.bInHand == 0)
                continue;
            named.push_back(ImageOfTile(r.nTile));
            const TileBinding* binding = Scene().GetBinding(r.nObject);
            ASSERT_NE(binding, nullptr) << "slot " << slot;
            ASSERT_NE(binding->pEntity, nullptr) << "slot " << slot;
            EXPECT_EQ(binding->nTile, r.nTile) << "slot " << slot << " shows another tile";
            const ImageState* picture = binding->pEntity->State();
            ASSERT_NE(picture, nullptr);
            ASSERT_GT(picture->width, 0);
            EXPECT_TRUE(binding->pEntity->IsVisible()) << "slot " << slot;
            shown[binding->pEntity->GetX()] = static_cast<int>(picture->sourceX / picture->width);
        }
        std::vector<int> onScreen;
        for (const auto& [x, image] : shown)
            onScreen.push_back(image);
        EXPECT_EQ(onScreen, named);
    }
    bool SweepDone() { return Scene().IsChannelBusy(Scene().HandSpriteChain()) == 0; }
};

} // namespace

TEST_F(OwnHandOrderTest, TheDealtHandArrivesInTheServersOrderAndTheDealsSweepSortsIt)
{
    Start(Table({ 1, 2, 3 }, false));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1 && Hands().Record(kOwnPosition, 1).bPresent != 0; }))
        << "the hand start never reached the game object";
    const std::vector<std::int32_t> dealt = OwnRow();
    // The sweep sorts from the current tile when the deal gave one; a tile
    // drawn later stands apart, outside the sort.
    const int first = Hands().HasCurrentTile(kOwnPosition) ? 0 : 1;
    ASSERT_GE(dealt.size(), 13U);
    std::array<std::int32_t, CMJGameDesc::kHandIds> server {};
    server.fill(-1);
    ASSERT_EQ(app->TableDesc().GetOwnHand(server), static_cast<int>(dealt.size()));
    EXPECT_EQ(dealt, std::vector<std::int32_t>(server.begin(), server.begin() + dealt.size()))
        << "the row stands as the server dealt it";
    ASSERT_FALSE(InTableOrder(dealt)) << "the deal must not come sorted for this check to mean anything: "
                                      << Ids(dealt);

    // The sweep at the deal's end sorts the row once its sprite arrives.
    ASSERT_TRUE(PumpUntil([&] { return Scene().StateBlock().bClockShown == 1; })) << "the deal never ended";
    ASSERT_TRUE(PumpUntil([&] { return InTableOrder(OwnRow(first)); }, 30000)) << Ids(OwnRow());
    EXPECT_EQ(Sorted(OwnRow(first)), Sorted(dealt)) << "the same tiles, only in another order";
    EXPECT_EQ(Server().CountRequests(MJ_THROW), 0) << "nothing thrown meanwhile";
    ASSERT_TRUE(PumpUntil([&] { return SweepDone(); }, 10000)) << "the sweep never ended";
    ExpectTheScreenShowsTheRow();
}

TEST_F(OwnHandOrderTest, ALookerOnLetInSortsTheHandTheServerSendsHim)
{
    // The client watches chair 0; a scripted player sits there and lets him in.
    Start(Table({ 1, 2, 3 }, true));
    if (HasFatalFailure())
        return;
    const auto watched = play_test::SeatWatchedPlayer(*session);
    ASSERT_NE(watched, nullptr);
    ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1 && Scene().StateBlock().bClockShown == 1; }, 20000))
        << "the looker-on never saw the deal end";
    ASSERT_TRUE(PumpUntil([&] { return SweepDone(); }, 10000)) << "the deal's sweep never ended";
    EXPECT_FALSE(Hands().IsHandFaceUp(kOwnPosition)) << "the watched hand is hidden until he lets the looker-on in";

    play_test::LetLookerOnIn(Scene(), *watched);
    if (HasFatalFailure())
        return;

    // The hand comes in the server's order, read from the notice as it came
    // (the row may be sorted by the time a test first sees it); the sweep
    // that follows sorts it (the time given covers a sanitizer build on a
    // loaded machine, where 15 s once did not).
    ASSERT_TRUE(PumpUntil([&] { return !app->Scene().replacedHands.empty(); }, 30000)) << "the hand never came";
    std::string why;
    const auto replaced = mjnotice::ReadHandReplaced(app->Scene().replacedHands.front(), why);
    ASSERT_TRUE(replaced.has_value()) << why;
    const std::vector<std::int32_t> sent(replaced->nTiles.begin(), replaced->nTiles.begin() + replaced->nCount);
    ASSERT_GE(sent.size(), 13U);
    ASSERT_TRUE(PumpUntil([&] { return Hands().IsHandFaceUp(kOwnPosition) && InTableOrder(OwnRow()); }, 30000))
        << "the hand stayed " << Ids(OwnRow());
    EXPECT_EQ(Sorted(OwnRow()), Sorted(sent)) << "the tiles sent, only in another order";
    // The server's hand read first, then the client's row, until they hold
    // the same tiles: a move of the watched chair may be on its way.
    std::vector<std::int32_t> server;
    EXPECT_TRUE(PumpUntil([&] {
        Server().Game().Inspect([&](CServerTable& table) {
            int tiles[32];
            const int n = table.GetHandTiles(kChair, tiles, 32);
            server.assign(tiles, tiles + std::max(n, 0));
        });
        return Sorted(OwnRow()) == Sorted(server);
    })) << "the watched player's tiles: " << Ids(Sorted(server)) << "shown: " << Ids(Sorted(OwnRow()));
    EXPECT_FALSE(InTableOrder(sent)) << "the server's order is not the table's, or the check means nothing: "
                                     << Ids(sent);
    ASSERT_TRUE(PumpUntil([&] { return SweepDone(); }, 10000)) << "the sweep never ended";
    ExpectTheScreenShowsTheRow();
}
