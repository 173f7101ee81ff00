// A hand played against the test server's computer players: once the own
// turn comes round again, the table the client laid from the notices equals
// the one a resynchronisation rebuilds from the server's snapshot, and the
// rebuild reports the seated player's presence; the same holds for a
// resynchronisation while the claim window of the own throw is open (the
// image naming the next chair as current, the thrown tile still the
// thrower's) and for one after the window. A request whose wait runs out
// while the computer players play on is resynchronised once and the table
// is never moved again by what the wait held: no tile lies twice, nothing
// is refused, the own chair catches and throws on its own clock and the
// hand plays to its end; a resynchronisation after the close of the window
// before the own turn leads to the own catch.
#include "client/net/GameRequestCodes.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "tests/mahjong/claims/TableRecords.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"
#include "tools/test-server/ServerTable.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace client_e2e;
using namespace play_test;
using namespace mjscene;
using claims_testing::RecordsOf;
using claims_testing::TableRecords;

namespace {

class ResyncPlayTest : public PlaySessionTest {
protected:
    // The own chair deals; the computer players answer after the delay.
    void StartWithDeck(int claimSeconds = 1, int botDelayMs = 50)
    {
        SessionOptions options;
        {
            TableGameSettings& table = options.serverTable;
            table = StackedDeckTable(deck, DealOrderDeck());
            table.throwSeconds = 30;
            table.claimSeconds = claimSeconds;
            table.dealPauseMs = 1500;
            table.botDelayMs = botDelayMs;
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
    const TableRecords played = RecordsOf(scene);
    int discarded = 0;
    for (const auto& d : played.discards)
        discarded += static_cast<int>(d.size());
    ASSERT_GE(discarded, 3);

    EXPECT_EQ(Server().CountRequests(MJ_PLAYER_PRESENCE), 0);
    app->Resync();
    EXPECT_EQ(app->Scene().restores, 1);
    EXPECT_TRUE(PumpUntil([&] { return Server().CountRequests(MJ_PLAYER_PRESENCE) == 1; }, 5000))
        << "a seated player's rebuild tells the server he is back";
    ExpectSameTable(RecordsOf(scene), played);
}

// Caught in the own turn, the tile stands apart in the drawn-tile slot; a
// rebuild from the server's image, which names it as the chair's last drawn
// tile, puts it there again, the rest of the row sorted, and shows it there.
TEST_F(ResyncPlayTest, ARebuildInTheOwnTurnKeepsTheCaughtTileInTheDrawnTileSlot)
{
    StartWithDeck();
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the banker's first turn never came";
    ASSERT_EQ(scene.ThrowTile(0), 1);
    ASSERT_TRUE(PumpUntil([&] { return scene.Hand(kOwnPosition, 0).bPresent == 0; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn() && scene.Hand(kOwnPosition, 0).nObject != 0; }, 30000))
        << "the own catch never landed";
    const std::int32_t caught = scene.Hand(kOwnPosition, 0).nTile;
    CHands& hands = scene.Table().Hands();
    const int last = hands.LastStandingIndex(kOwnPosition);
    std::vector<TileRecord> sortedWhole(hands.Hand(kOwnPosition).begin(), hands.Hand(kOwnPosition).end());
    ::SortHand(sortedWhole, 0, last, scene.Table().Tiles());
    ASSERT_NE(sortedWhole[0].nTile, caught) << "the deck must catch a tile that a sort would not put first";

    app->Resync();
    ASSERT_EQ(app->Scene().restores, 1);
    const TileRecord& drawn = scene.Hand(kOwnPosition, 0);
    EXPECT_EQ(drawn.nTile, caught) << "the drawn-tile slot after the rebuild";
    ASSERT_NE(drawn.nObject, 0);
    EXPECT_EQ(scene.Binding(drawn.nObject).nTile, caught) << "and its picture";
    std::vector<TileRecord> rest(hands.Hand(kOwnPosition).begin(), hands.Hand(kOwnPosition).end());
    ::SortHand(rest, 1, last, scene.Table().Tiles());
    for (int slot = 1; slot <= last; ++slot)
        EXPECT_EQ(scene.Hand(kOwnPosition, slot).nTile, rest[static_cast<std::size_t>(slot)].nTile)
            << "the row after it sorted, slot " << slot;
}

// The computer players think 4 s over every move, so that a claim window on
// a tile one of them may peng stays open meanwhile.
class ClaimWindowResyncTest : public ResyncPlayTest {
protected:
    void SetUp() override { StartWithDeck(20, 4000); }
    // An own standing tile that a computer player may peng, or -1; the chair that plays next.
    int ClaimableSlot(int& nextChair)
    {
        CVariantScene& scene = app->Scene();
        int found = -1;
        Server().Game().Inspect([&](CServerTable& table) {
            nextChair = table.NextChair(kChair);
            for (int slot = 0; slot < 14 && found < 0; ++slot) {
                const TileRecord& r = scene.Hand(kOwnPosition, slot);
                if (r.bPresent == 0 || r.bInHand == 0 || table.IsJoker(r.nTile))
                    continue;
                for (int chair = 1; chair < 4 && found < 0; ++chair)
                    if (table.CanPengWith(chair, r.nTile) > 0)
                        found = slot;
            }
        });
        return found;
    }
    // The table rebuilt from the server's snapshot, as it stands now.
    TableRecords Resynchronised()
    {
        const int restores = app->Scene().restores;
        app->Resync();
        EXPECT_EQ(app->Scene().restores, restores + 1);
        return RecordsOf(app->Scene());
    }
};

TEST_F(ClaimWindowResyncTest, InTheWindowTheThrownTileIsTheThrowersAfterItItLiesInHisDiscards)
{
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurn(); }, 30000)) << "the banker's first turn never came";
    int nextChair = -1;
    const int slot = ClaimableSlot(nextChair);
    ASSERT_GE(slot, 0) << "no own tile a computer player may claim";
    const std::int32_t tile = scene.Hand(kOwnPosition, slot).nTile;
    ASSERT_EQ(scene.ThrowTile(slot), 1);
    const int next = 2 * scene.ChairToPosition(nextChair);
    ASSERT_TRUE(PumpUntil([&] {
        return scene.Thrown(kOwnPosition).bPresent != 0 && scene.StateBlock().nClockTarget == next;
    })) << "the throw's notice: thrown " << scene.Thrown(kOwnPosition).bPresent << ", clock "
        << scene.StateBlock().nClockTarget;
    PumpUntil([] { return false; }, 300);

    // The server's snapshot in the window names the chair after the thrower
    // as the current chair, and counts the thrown tile among the thrower's
    // discards; the rebuild gives it back to him and the clock points on.
    const TableRecords inWindow = RecordsOf(scene);
    ASSERT_EQ(inWindow.thrown[kOwnPosition], tile);
    const TableRecords rebuilt = Resynchronised();
    EXPECT_EQ(app->TableDesc().GetCurrentChair(), nextChair);
    EXPECT_EQ(scene.StateBlock().nClockTarget, next);
    EXPECT_EQ(scene.GetCountdown(), app->TableDesc().GetClaimSeconds());
    EXPECT_EQ(rebuilt.claimWindow, 1) << "the snapshot was taken in the window";
    ExpectSameTable(rebuilt, inWindow);
    EXPECT_EQ(rebuilt.thrown, (std::vector<std::int32_t> { -1, -1, -1, tile }));
    EXPECT_TRUE(rebuilt.discards[kOwnPosition].empty()) << "the thrown tile is not a discard yet";

    // After the window the next chair caught past the tile, or a claim took it.
    ASSERT_TRUE(PumpUntil([&] { return scene.Thrown(kOwnPosition).bPresent == 0; }, 20000)) << "the window's end";
    PumpUntil([] { return false; }, 300);
    const TableRecords afterWindow = RecordsOf(scene);
    const TableRecords rebuiltAfter = Resynchronised();
    ExpectSameTable(rebuiltAfter, afterWindow);
    EXPECT_EQ(rebuiltAfter.thrown, (std::vector<std::int32_t> { -1, -1, -1, -1 }));
}

} // namespace

namespace {

// The tile ids that lie more than once among the discards and the thrown
// tiles of the four positions.
std::vector<std::int32_t> TilesShownTwice(CVariantScene& scene)
{
    std::map<std::int32_t, int> seen;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < 36; ++i)
            if (scene.Discard(p, i).bPresent != 0)
                ++seen[scene.Discard(p, i).nTile];
        if (scene.Thrown(p).bPresent != 0)
            ++seen[scene.Thrown(p).nTile];
    }
    std::vector<std::int32_t> twice;
    for (const auto& [tile, count] : seen)
        if (count > 1)
            twice.push_back(tile);
    return twice;
}

// The server's lines from the index on that hold one of the words.
std::vector<std::string> LinesWith(
    const std::vector<std::string>& lines, std::size_t from, const std::vector<std::string>& words)
{
    std::vector<std::string> found;
    for (std::size_t i = from; i < lines.size(); ++i)
        for (const std::string& word : words)
            if (lines[i].find(word) != std::string::npos) {
                found.push_back(lines[i]);
                break;
            }
    return found;
}

std::string ServerLogText(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// What the server refuses of the own chair, or does for it because it was late.
const std::vector<std::string> kRefusedOrLate { "refused", "chair 0 ran out of time" };

class FailedWaitTest : public PlaySessionTest {
protected:
    bool OwnTurnWithDrawnTile()
    {
        RecordingScene& scene = app->Scene();
        return scene.PlayingFlag() != 0 && scene.StateBlock().bClockStarted != 0
            && scene.Hand(kOwnPosition, 0).bPresent != 0 && scene.StateBlock().nClockTarget == 6;
    }
    bool ServerLogged(const std::string& line)
    {
        const std::vector<std::string> lines = Server().LogLines();
        return std::any_of(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }
    testing_support::TempDir deck;
};

// The hand the run command plays (the own chair wins on its fourth draw
// once auto-play has taken over after three time-outs), its first own
// time-out throw left unanswered: while the client waits, the computer
// players throw and catch round the table until the turn is the own
// chair's again.
TEST_F(FailedWaitTest, TheWaitsNoticesAreNotLaidAgainOnTheRebuiltTableAndTheHandPlaysToItsEnd)
{
    std::filesystem::copy_file(MJ_RUN_DECK, deck.File("test.ini"));
    SessionOptions options;
    TableGameSettings& table = options.serverTable;
    table.botChairs = { 1, 2, 3 };
    table.autoReady = true;
    table.deckFolder = deck.Path();
    table.seed = 7;
    table.throwSeconds = 3;
    table.claimSeconds = 1;
    // The server never catches or throws for the client: whatever the own
    // chair does after the rebuild, the client does.
    table.throwGraceMs = 60000;
    table.dealPauseMs = 3000;
    table.botDelayMs = 100;
    table.nextHandPauseMs = 600000;
    Start(options);
    if (HasFatalFailure())
        return;
    RecordingScene& scene = app->Scene();
    ASSERT_TRUE(PumpUntil([&] { return OwnTurnWithDrawnTile(); }, 60000)) << "the own first turn never came";
    std::string error;
    ASSERT_TRUE(Server().Faults().Parse("drop " + std::to_string(MJ_THROW), error)) << error;
    const std::size_t from = Server().LogLines().size();

    // The clock runs out, the time-out throw waits in vain and the table is
    // fetched again.
    ASSERT_TRUE(PumpUntil([&] { return scene.restores == 1; }, 60000)) << ServerLogText(Server().LogLines());
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 1);
    EXPECT_GE(LinesWith(Server().LogLines(), from, { "caught", "threw" }).size(), 6u)
        << "the computer players played on during the wait\n"
        << ServerLogText(Server().LogLines());
    EXPECT_EQ(scene.StateBlock().nClockTarget, 6) << "the turn is the own chair's again";

    // From the rebuild to the hand's end no tile lies twice at any moment.
    std::vector<std::int32_t> twice;
    const bool ended = PumpUntil(
        [&] {
            if (twice.empty())
                twice = TilesShownTwice(scene);
            return ServerLogged("hand 1 ended") && scene.PlayingFlag() == 0;
        },
        120000);
    const std::vector<std::string> lines = Server().LogLines();
    EXPECT_EQ(twice, std::vector<std::int32_t> {}) << "tiles laid twice";
    EXPECT_TRUE(ended) << ServerLogText(lines);
    EXPECT_EQ(LinesWith(lines, from, kRefusedOrLate), std::vector<std::string> {}) << ServerLogText(lines);
    EXPECT_EQ(Server().CountRequests(GAME_RESYNC), 1) << "no further failed wait";
}

// The chi the own chair executes on the tile of the chair before it goes
// unanswered; the server's window closes while the client waits, and the
// turn is the own chair's, which has not caught.
TEST_F(FailedWaitTest, AResynchronisationAfterTheWindowClosedAndBeforeTheOwnCatchEndsInTheOwnCatch)
{
    SessionOptions options = BotTable({ 1, 2, 3 }, false);
    options.serverTable.claimSeconds = 2;
    options.serverTable.botDelayMs = 50;
    // Long enough that the server would catch for the client only long after.
    options.serverTable.throwSeconds = 20;
    Start(options);
    if (HasFatalFailure())
        return;
    RecordingScene& scene = app->Scene();
    // The own turns pass by the clock until the chair before this one throws.
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (OwnTurnWithDrawnTile())
                scene.ThrowTile(0);
            return scene.Thrown(0).bPresent != 0 && scene.StateBlock().nClockTarget == 6
                && scene.Hand(kOwnPosition, 0).bPresent == 0 && scene.GetCountdown() > 0;
        },
        60000))
        << "the chair before the own one never threw";
    const std::size_t from = Server().LogLines().size();
    std::string error;
    ASSERT_TRUE(Server().Faults().Parse("drop " + std::to_string(MJ_CHI_EXECUTE), error)) << error;
    mjwire::ClaimBody chi {};
    chi.header = RequestHeader { kUser, app->GetRoomId(), kTable, kChair };
    chi.nChair = kThrower;
    chi.nTile = scene.Thrown(0).nTile;
    chi.nTiles[0] = scene.Hand(kOwnPosition, 1).nTile;
    chi.nTiles[1] = scene.Hand(kOwnPosition, 2).nTile;
    chi.nTiles[2] = -1;
    app->Connection().RequestChiExecute(chi);
    ASSERT_EQ(scene.restores, 1) << "the wait ran out and the table was fetched again";
    {
        // The server closed the window (before the request or during its
        // wait) and awaits the own catch.
        const std::vector<std::string> lines = Server().LogLines();
        const auto thrown = std::find_if(lines.rbegin(), lines.rend(),
            [](const std::string& line) { return line.find("chair 1 threw") != std::string::npos; });
        ASSERT_NE(thrown, lines.rend());
        const auto since = static_cast<std::size_t>(lines.rend() - thrown);
        ASSERT_FALSE(LinesWith(lines, since, { "claim window of chair 1 closed" }).empty()) << ServerLogText(lines);
        ASSERT_TRUE(LinesWith(lines, since, { "chair 0 caught" }).empty()) << ServerLogText(lines);
    }

    // The own chair catches by itself, long before the server would for it.
    const bool caught
        = PumpUntil([&] { return !LinesWith(Server().LogLines(), from, { "chair 0 caught" }).empty(); }, 60000);
    const std::vector<std::string> lines = Server().LogLines();
    EXPECT_TRUE(caught) << ServerLogText(lines);
    EXPECT_EQ(LinesWith(lines, from, { "ran out of time", "catch refused" }), std::vector<std::string> {})
        << ServerLogText(lines);
    EXPECT_TRUE(PumpUntil([&] { return scene.Hand(kOwnPosition, 0).bPresent != 0; }, 10000))
        << "the caught tile is in the own drawn-tile slot";
    EXPECT_EQ(scene.Thrown(0).bPresent, 0) << "the thrower's tile went to his discards";
    EXPECT_EQ(TilesShownTwice(scene), std::vector<std::int32_t> {});
}

} // namespace
