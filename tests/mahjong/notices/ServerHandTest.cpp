// Hands the test game server deals and plays with its computer players,
// reaching the entered client in the test's own process: the dealt hand in
// the own records, the throws on the table, the hand's end.
#include "mahjong/desc/VariantTableDesc.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "tests/mahjong/notices/TableFollowing.h"
#include "tests/mahjong/play/PlaySession.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace client_e2e;
using namespace play_test;

namespace {

class ServerHandTest : public PlaySessionTest {
protected:
    CVariantTableDesc& Desc() { return app->TableDesc(); }
    CVariantScene& Scene() { return app->Scene(); }
    int PresentWall() { return StandingWallTiles(Scene()); }
};

} // namespace

TEST_F(ServerHandTest, AHandTheServerDealsReachesTheOwnRecords)
{
    Start(BotTable({ 1, 2, 3 }, false));
    ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
    CHands& hands = Scene().Table().Hands();
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1 && hands.Record(3, 1).bPresent != 0; }, 10000))
        << "the hand start never reached the game object";
    std::array<std::int32_t, CMJGameDesc::kHandIds> own {};
    own.fill(-1);
    const int count = Desc().GetOwnHand(own);
    ASSERT_GE(count, 13);
    const int first = hands.HasCurrentTile(3) ? 0 : 1;
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(hands.Record(3, first + k).nTile, own[static_cast<std::size_t>(k)]) << "slot " << first + k;
        EXPECT_GE(own[static_cast<std::size_t>(k)], 0);
        EXPECT_LT(own[static_cast<std::size_t>(k)], 136);
    }
    // The computer players' throws reach the table: the wall shrinks, thrown
    // tiles and discards appear and the clock follows.
    const int wallAtDeal = PresentWall();
    ASSERT_TRUE(PumpUntil([&] { return PresentWall() < wallAtDeal; }, 15000)) << "no catch reached the wall";
    // The deal's end starts it: on a busy machine the engine's clock runs the deal slowly.
    EXPECT_TRUE(PumpUntil([&] { return Scene().StateBlock().bClockShown == 1; }, 30000)) << "the clock never started";
    const auto anyThrown = [&] {
        for (int position = 0; position < 4; ++position)
            if (Scene().Thrown(position).bPresent != 0 || Scene().Discard(position, 0).bPresent != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(anyThrown, 15000)) << "no throw reached the table";
}

TEST_F(ServerHandTest, ALookerOnFollowsAWholeHandOfTheComputerPlayersToItsEnd)
{
    SessionOptions options = BotTable({ 0, 1, 2, 3 }, true);
    // The first move waits for the client's dice and deal, as the real server's does.
    options.serverTable.dealPauseMs = 5000;
    Start(options);
    // Silence: every throw's sound is played to its end, and the computer players throw at once.
    GameSetValues quiet = app->GetGameSet();
    quiet.nSilence = 1;
    app->SetGameSet(quiet);
    ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 1; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return Server().WaitForLog("hand 1 ended", 0); }, 40000)) << "the hand never ended";
    ASSERT_TRUE(PumpUntil([&] { return Scene().PlayingFlag() == 0; }, 60000)) << "the hand end never reached the game";
    int shown = 0;
    for (int position = 0; position < 4; ++position) {
        shown += Scene().Thrown(position).bPresent != 0 ? 1 : 0;
        for (int i = 0; i < 36; ++i)
            shown += Scene().Discard(position, i).bPresent != 0 ? 1 : 0;
    }
    EXPECT_GT(shown, 0) << "the throws reached the table";
    EXPECT_LT(PresentWall(), mjnotice::kWallTiles - 53) << "the deal and the catches took tiles off the wall";
}

namespace {

// The whole first hand followed notice by notice: the client's table is
// compared with the server's snapshot of the moment the notice went out.
class FollowedHandTest : public ServerHandTest {
protected:
    std::unique_ptr<PlayApp> MakeApp() override
    {
        auto following = std::make_unique<notice_testing::FollowingApp>();
        // Set before the table's first notice can arrive.
        following->Checking().after = [this](std::int32_t code) { AfterNotice(code); };
        return following;
    }
    SessionOptions FollowedTable(std::vector<int> bots, bool lookOn)
    {
        SessionOptions options = BotTable(std::move(bots), lookOn);
        // The first move waits for the client's dice and deal (about 5 s, longer
        // on a loaded machine).
        options.serverTable.dealPauseMs = 10000;
        options.serverTable.throwSeconds = 2;
        // The client's own time-out throw is the one taken: the server waits
        // long past it, since a loaded machine runs the client's clock late.
        options.serverTable.throwGraceMs = 30000;
        options.serverTable.noticeTap = [snapshots = snapshots](std::int32_t code,
                                            const std::vector<std::uint8_t>& table) { snapshots->Push(code, table); };
        return options;
    }
    void AfterNotice(std::int32_t code)
    {
        if (!notice_testing::IsTableNotice(code) || ended)
            return;
        const auto seen = snapshots->Pop();
        if (!seen) {
            faults.push_back("notice " + std::to_string(code) + " without a snapshot of the server's");
            return;
        }
        if (seen->code != code) {
            faults.push_back("notice " + std::to_string(code) + " where the server sent " + std::to_string(seen->code));
            return;
        }
        ++received[code];
        if (code == MJ_HAND_START) {
            started = true;
            return;
        }
        if (code == MJ_HAND_END) {
            ended = true;
            return;
        }
        // A looker-on may come in with the hand under way, his table rebuilt from the server's.
        started = started || Scene().PlayingFlag() == 1;
        if (!started) {
            ++beforeTheStart;
            return;
        }
        // Until the client's deal has ended its wall and hands are the dealing's.
        if (Scene().StateBlock().bClockShown == 0) {
            ++beforeTheDeal;
            return;
        }
        ++checked;
        for (const std::string& fault : notice_testing::CompareTable(Scene(), seen->table, !lookOn))
            faults.push_back("after notice " + std::to_string(code) + " (" + std::to_string(checked) + "): " + fault);
    }
    void FollowTheFirstHand()
    {
        GameSetValues quiet = app->GetGameSet();
        quiet.nSilence = 1;
        app->SetGameSet(quiet);
        ASSERT_TRUE(Server().WaitForLog("hand 1 started", 10000));
        ASSERT_TRUE(PumpUntil([&] { return Server().WaitForLog("hand 1 ended", 0); }, 90000)) << "the hand never ended";
        ASSERT_TRUE(PumpUntil([&] { return ended; }, 60000)) << "the hand end never reached the client";
        EXPECT_EQ(beforeTheDeal, 0) << "every notice after the start came once the client had dealt";
        EXPECT_GT(received[MJ_TILE_THROWN], 20);
        EXPECT_GT(received[MJ_TILE_CAUGHT], 20);
        int all = 0;
        for (const auto& [code, count] : received)
            all += count;
        EXPECT_EQ(checked + beforeTheStart + received[MJ_HAND_START] + received[MJ_HAND_END], all)
            << "every notice of the hand was checked";
        EXPECT_EQ(beforeTheStart, 0);
        for (std::size_t i = 0; i < faults.size() && i < 20; ++i)
            ADD_FAILURE() << faults[i];
        EXPECT_TRUE(faults.empty()) << faults.size() << " differences";
    }

    std::shared_ptr<notice_testing::ServerSnapshots> snapshots = std::make_shared<notice_testing::ServerSnapshots>();
    bool lookOn = false;
    bool started = false;
    bool ended = false;
    int beforeTheDeal = 0;
    int beforeTheStart = 0;
    int checked = 0;
    std::map<std::int32_t, int> received;
    std::vector<std::string> faults;
};

} // namespace

TEST_F(FollowedHandTest, ASeatedClientThatLetsItsTimeRunOutKeepsTheServersTableAfterEveryNotice)
{
    Start(FollowedTable({ 1, 2, 3 }, false));
    FollowTheFirstHand();
    // The own chair never threw by hand: its throws came at the end of its time.
    int ownThrows = 0;
    for (const std::string& line : Server().LogLines())
        ownThrows += line.find("chair 0 threw") != std::string::npos ? 1 : 0;
    EXPECT_GE(ownThrows, 3) << "the own chair played its turns";
}

TEST_F(FollowedHandTest, ALookerOnKeepsTheServersTableAfterEveryNotice)
{
    lookOn = true;
    Start(FollowedTable({ 0, 1, 2, 3 }, true));
    FollowTheFirstHand();
}
