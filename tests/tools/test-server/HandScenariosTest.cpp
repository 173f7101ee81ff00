// Whole hands at the test server's table with four scripted clients on
// loopback, each dealt from a stacked deck and played to its end: the
// replies each request gets and the notices every chair sees.
#include "client/net/GameRequestCodes.h"
#include "client/net/NotifyCodes.h"
#include "mahjong/protocol/MJNoticeCodes.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "rules/TableRecords.h"
#include "rules/TileRules.h"
#include "tests/tools/test-server/TableSession.h"
#include "tools/test-server/PlatformAccounts.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace server_test;

// Hands of chairs that claim nothing the scenarios throw.
constexpr const char* kBankerHand = "147m 147s 147p 1234z 6z";
// Digits share the letter that follows them, so 369m is three tiles. This hand counts 3 + 3 + 3 +
// 2 + 1 + 1 = 13, while the banker's has 14 because chair 0 throws first without drawing.
constexpr const char* kChair1Hand = "369m 369s 258p 22z 6z 9s";
constexpr const char* kChair2Hand = "258m 258s 369p 11z 6z 9m";
// Four runs and a single tile, 3 + 3 + 3 + 3 + 1 = 13: a second 5p makes the pair that completes
// the hand.
constexpr const char* kReadyHand = "123m 456m 789m 123s 5p"; // waits on 5p

// Holds one running table for a scenario. Deal brings it to the point where chair 0 is to throw,
// and the Expect helpers read the notices that the steps of the test leave at each client.
struct HandScenario : ::testing::Test {
    std::unique_ptr<TableSession> table;

    void Deal(const StackedDeck& deck, TableGameSettings settings = ScriptedTableSettings())
    {
        // A test may deal more than once. The new session is built before the assignment releases
        // the old one, so for a moment both exist.
        table = std::make_unique<TableSession>(settings, &deck);
        table->Seat({ 0, 1, 2, 3 });
        table->TakeStartRecords();
    }
    // Builds the body that chi, peng and gang requests share: the chair the tile comes from at 16,
    // the tile at 20, and the claimer's own tiles from 24 on. Two own tiles a and b give 24 = a,
    // 28 = b and 32 = last, which is -1 by default; three tiles fill 24, 28 and 32 themselves. A
    // gang's kind at 36 is left to the caller.
    std::vector<std::uint8_t> ClaimBody(int chair, int from, int tile, std::vector<int> own, int last = -1)
    {
        std::vector<std::pair<std::size_t, std::int32_t>> words = { { 16, from }, { 20, tile } };
        for (std::size_t i = 0; i < own.size(); ++i)
            words.push_back({ 24 + 4 * i, own[i] });
        ScriptedTableClient& c = table->Client(chair);
        std::vector<std::uint8_t> body = c.Body(64, {});
        for (const auto& [offset, value] : words)
            std::memcpy(body.data() + offset, &value, 4);
        // With three own tiles this slot already holds the third one, so last is written for two
        // only and ignored otherwise.
        if (own.size() == 2)
            std::memcpy(body.data() + 32, &last, 4);
        return body;
    }
    // Every chair but those named gets this notice.
    void ExpectOthersSee(
        std::int32_t code, std::initializer_list<int> except, std::size_t wordOffset = 12, std::int32_t word = -999)
    {
        // Take removes the notice it returns, so a second call for the same code needs a second
        // notice. A missing notice ends this helper at that chair, the later chairs go unchecked,
        // and the calling test goes on.
        for (int chair = 0; chair < 4; ++chair) {
            if (std::find(except.begin(), except.end(), chair) != except.end())
                continue;
            const auto notice = table->Client(chair).Take(code);
            ASSERT_TRUE(notice) << "chair " << chair << " did not see " << code;
            // -999 stands for no word to compare; then the arrival of the notice is enough.
            if (word != -999) {
                EXPECT_EQ(notice->Word(wordOffset), word) << "chair " << chair << ", notice " << code;
            }
        }
    }
    // The hand was settled against each player's account as the hall shows
    // it, and the score notice carries the whole record after the hand.
    static void ExpectAccountsSettled(const Notice& end, const Notice& scores)
    {
        using rules::GameResultRecord;
        // The result record keeps such values as four words in a row, one for each chair: chair
        // 2's value lies 8 bytes after the start of the field.
        const auto word = [](std::size_t field, int chair) { return field + 4 * static_cast<std::size_t>(chair); };
        const auto text = [](const Notice& n, std::size_t at) {
            const char* field = reinterpret_cast<const char*>(n.data.data() + at);
            // A name that fills all 16 bytes has no ending zero, so the length is capped at the
            // size of the field.
            return std::string(field, strnlen(field, 16));
        };
        ASSERT_EQ(scores.Word(0), 4);
        // A leading count, then four items of 52 bytes: 4 + 52 * 4 = 212 bytes. Checked before the
        // loop so that the reads below stay inside the notice.
        ASSERT_GE(scores.data.size(), 4u + 52u * 4u);
        int moved = 0;
        int silverMoved = 0;
        const std::int32_t scoreUnit = end.Word(offsetof(GameResultRecord, nScoreUnit));
        const std::int32_t silverUnit = end.Word(offsetof(GameResultRecord, nDepositUnit));
        // The stake of a table whose lowest deposit is 10000-odd silver: 64 (2^6) for each fan.
        EXPECT_EQ(silverUnit, 64);
        // With a unit of zero the comparison of the two deltas below would say nothing about the
        // silver.
        ASSERT_GT(scoreUnit, 0);
        for (int chair = 0; chair < 4; ++chair) {
            SCOPED_TRACE(chair);
            // Chair 2's item starts at 4 + 104 = 108, so its user id is read at 124 and its new
            // score at 132.
            const std::size_t item = 4 + 52 * static_cast<std::size_t>(chair);
            const std::int32_t user = scores.Word(item + 16);
            EXPECT_EQ(user, 10000 + chair);
            const PlatformAccount account = AccountOf(user);
            EXPECT_EQ(end.Word(word(offsetof(GameResultRecord, nOldScores), chair)), account.nScore);
            EXPECT_EQ(end.Word(word(offsetof(GameResultRecord, nOldDeposits), chair)), account.nSilver);
            const std::int32_t scoreDelta = end.Word(word(offsetof(GameResultRecord, nScoreDeltas), chair));
            const std::int32_t silverDelta = end.Word(word(offsetof(GameResultRecord, nDepositDeltas), chair));
            moved += scoreDelta != 0 ? 1 : 0;
            silverMoved += silverDelta != 0 ? 1 : 0;
            // Each fan moves the score unit and the silver unit alike; no
            // loss here comes near a deposit, so none is cut.
            EXPECT_EQ(silverDelta * scoreUnit, scoreDelta * silverUnit);
            // The result record holds the values before the hand and the changes, the score notice
            // the values after it. Old value plus change must therefore give the new one, with
            // silver stopping at zero.
            EXPECT_EQ(scores.Word(item + 24), account.nScore + scoreDelta);
            EXPECT_EQ(scores.Word(item + 28), std::max(0, account.nSilver + silverDelta));
            EXPECT_EQ(scores.Word(item + 32), account.nLevelCode);
            EXPECT_EQ(text(scores, item + 36), account.levelName);
            // The level after the hand is compared with the account's own, so these scenarios
            // expect no change of level.
            EXPECT_EQ(end.Word(word(offsetof(GameResultRecord, nNewLevels), chair)), account.nLevelCode);
            EXPECT_EQ(text(end, offsetof(GameResultRecord, szLevelNames) + 16 * static_cast<std::size_t>(chair)),
                account.levelName);
        }
        // Chairs with a change are counted instead of adding up the amounts, since a gain and a
        // loss would cancel each other out.
        EXPECT_GT(moved, 0) << "a won hand moves the scores";
        EXPECT_GT(silverMoved, 0) << "and the silver";
    }
    // Takes the end notice and the score notice of every chair, so it can run once for a hand. A
    // loser of -1 means that no single chair gave the winning tile, as in a self-drawn win. The
    // log line names hand 1, which makes this a check for the first hand of a session.
    void ExpectWinner(int winner, std::int32_t wayBit, int loser = -1)
    {
        for (int chair = 0; chair < 4; ++chair) {
            const auto end = table->Client(chair).Take(MJ_HAND_END);
            ASSERT_TRUE(end) << "chair " << chair;
            EXPECT_EQ(end->Word(680), winner);
            // Four words from 660, one for each chair: winner 3 has its word at 672. The losing
            // chair follows at 676 and the winner at 680.
            EXPECT_GT(end->Word(660 + 4 * static_cast<std::size_t>(winner)), 0);
            // The first word is a set of flags, so only the bit asked for is compared and others
            // may be set beside it.
            EXPECT_EQ(end->Word(0) & wayBit, wayBit);
            EXPECT_EQ(end->Word(676), loser);
            const auto scores = table->Client(chair).Take(GAME_SCORES);
            ASSERT_TRUE(scores) << "chair " << chair;
            ExpectAccountsSettled(*end, *scores);
        }
        EXPECT_TRUE(table->Server().WaitForLog("hand 1 ended winner " + std::to_string(winner)));
    }
};

TEST_F(HandScenario, SelfDrawnWinAndEveryChairSeesOnlyItsOwnTiles)
{
    // The string after the hands is the stacked wall. Play goes from chair 0 to chair 3, so the
    // first tile drawn is the 5p that chair 3 waits on.
    Deal({ { kBankerHand, kChair1Hand, kChair2Hand, kReadyHand }, "5p" });
    const Notice& start = table->StartRecord();
    EXPECT_EQ(start.data.size(), sizeof(rules::GameStartRecord));
    EXPECT_EQ(start.Word(72), 15) << "the throw seconds";
    EXPECT_EQ(start.Word(156), 8) << "the claim seconds";
    EXPECT_EQ(start.Word(160), 2) << "the proxy timers' extra delay";
    EXPECT_EQ(start.Word(108), 1) << "a discard nobody can claim closes at once";
    EXPECT_EQ(table->Hand(0).size(), 14u);
    for (int chair = 1; chair < 4; ++chair)
        EXPECT_EQ(table->Hand(chair).size(), 13u) << "a start record holds its own hand only";
    // The 4z fits no other hand here, so the turn passes on without a claim.
    ASSERT_EQ(table->Throw(0, table->Held(0, "4z")).code, REPLY_OK);
    table->PassAll(0);
    const Reply caught = table->Catch(3);
    ASSERT_EQ(caught.code, REPLY_OK);
    EXPECT_EQ(caught.Word(0), 3);
    EXPECT_EQ(rules::GetTileShape(caught.Word(4), 0), 25);
    EXPECT_GE(caught.Word(8), 0) << "the wall index";
    // The bits of an offer are the same in catches and throw notices: 1 is peng, 2 gang, 4 chi, 8
    // hu and 0x20 pass.
    EXPECT_EQ(caught.Word(12) & 8, 8) << "the catch offers the self-drawn hu";
    for (int chair = 0; chair < 4; ++chair) {
        const auto notice = table->Client(chair).Take(MJ_TILE_CAUGHT);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->Word(0), 3);
        // The chair that drew sees the real tile; the other three get the hidden value but the
        // same wall index.
        EXPECT_EQ(notice->Word(4), chair == 3 ? caught.Word(4) : mjwire::kHiddenTile);
        EXPECT_EQ(notice->Word(8), caught.Word(8));
    }
    ScriptedTableClient& winner = table->Client(3);
    // For a self-drawn win the chair at 16 is the winner's own and the word at 24 is 2. The robbed
    // gang further down names the other chair and uses 4.
    const Reply hu = winner.Request(MJ_HU, winner.Body(48, { { 16, 3 }, { 20, caught.Word(4) }, { 24, 2 } }));
    EXPECT_EQ(hu.code, REPLY_OK);
    ExpectWinner(3, 0x2000000);
}

TEST_F(HandScenario, PengAnsweredAtOnce)
{
    Deal({ { kBankerHand, kChair1Hand, kChair2Hand, kReadyHand }, "" });
    const int tile = table->Held(0, "1z");
    ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
    // The chairs in the list are left out of the passing, so chair 2 has yet to answer and the
    // claim window stays open for its peng.
    const Notice thrown = table->PassAll(0, { 2 });
    EXPECT_EQ(thrown.Word(4), 0);
    EXPECT_EQ(thrown.Word(84), tile);
    EXPECT_EQ(TableSession::BitsOf(thrown, 2) & 0x21, 0x21) << "peng and pass for chair 2";
    const std::vector<int> pair = table->HeldAll(2, "1z");
    ASSERT_EQ(pair.size(), 2u);
    const auto body = ClaimBody(2, 0, tile, pair);
    ASSERT_TRUE(table->Client(2).Send(MJ_PENG_ANNOUNCE, body));
    // The announcement goes to all four chairs, the announcer included. The notice of the placed
    // peng skips chair 2, which learns the result from its reply.
    ExpectOthersSee(MJ_PENG_ANNOUNCED, {}, 12, 2);
    const Reply peng = table->Client(2).Request(MJ_PENG_EXECUTE, body);
    EXPECT_EQ(peng.code, REPLY_OK);
    ExpectOthersSee(MJ_PENG_PLACED, { 2 }, 20, tile);
    // The session keeps its own list of each chair's tiles for Held and HeldAll. The laid pair
    // must be taken off it by hand, or a later lookup could offer a tile that is no longer in the
    // hand.
    table->Forget(2, pair[0]);
    table->Forget(2, pair[1]);
    // The check above took chair 0's notice, so with a wait of zero anything found now would be a
    // second one.
    EXPECT_EQ(table->Client(0).Take(MJ_PENG_PLACED, 0), std::nullopt) << "one notice per meld";
    // A peng gives the turn without a draw, so chair 2 throws straight away.
    ASSERT_EQ(table->Throw(2, table->Held(2, "9m")).code, REPLY_OK) << "the turn is chair 2's";
    ExpectOthersSee(MJ_TILE_THROWN, {}, 4, 2);
}

TEST_F(HandScenario, ChiHeldWhileAPengMayComeThenSettledWhenTheWindowCloses)
{
    // Chair 0 throws 5m: chair 3 (next) may chi it, chair 2 may peng it.
    Deal({ { "147m 5m 147s 147p 234z 6z", kChair1Hand, "55m 258s 369p 11z 6z 9m 7s", "46m 123s 456s 789p 11z" }, "" });
    const int tile = table->Held(0, "5m");
    ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
    const Notice thrown = table->PassAll(0, { 2, 3 });
    EXPECT_EQ(TableSession::BitsOf(thrown, 3) & 4, 4);
    EXPECT_EQ(TableSession::BitsOf(thrown, 2) & 1, 1);
    const auto body = ClaimBody(3, 0, tile, { table->Held(3, "4m"), table->Held(3, "6m") });
    ASSERT_TRUE(table->Client(3).Send(MJ_CHI_ANNOUNCE, body));
    ExpectOthersSee(MJ_CHI_ANNOUNCED, {}, 12, 3);
    // Accepted means that the claim is held, not carried out. The client must send the same
    // request again once the window has closed, and only that second reply is REPLY_OK.
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, body).code, MJ_REPLY_ACCEPTED);
    EXPECT_FALSE(table->Client(3).Saw(MJ_CLAIM_CLOSED)) << "held while chair 2 has not answered";
    // A pass names the thrower at 16 and the tile at 20. With it the last open answer is in, and
    // the table can settle the chi that it holds.
    table->Client(2).Send(MJ_PASS, table->Client(2).Body(40, { { 16, 0 }, { 20, tile } }));
    ExpectOthersSee(MJ_CLAIM_CLOSED, {});
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, body).code, REPLY_OK);
    ExpectOthersSee(MJ_CHI_PLACED, { 3 }, 12, 3);
}

// Chair 0 throws 5m: chair 3 (next) may chi it with 4m 6m, chair 2 may peng it.
const StackedDeck kChiOrPengDeck { { "147m 5m 147s 147p 234z 6z", kChair1Hand, "55m 258s 369p 11z 6z 9m 7s",
                                       "46m 123s 456s 789p 11z" },
    "" };

using SteadyClock = std::chrono::steady_clock;

// The division drops fractions: 2999.9 ms counts as 2999, so a window that closes a moment early
// fails a check for 3000.
long long MsSince(SteadyClock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count();
}

// A table stopped in the middle of a claim: the 5m is thrown, and chair 2's peng and chair 3's chi
// are both still open. Open can be called again in the same test for a fresh table.
struct ClaimWindow : HandScenario {
    int tile = -1;
    std::vector<std::uint8_t> chi;
    SteadyClock::time_point thrown;

    // The 5m thrown and its notice taken; the peng and the chi unanswered.
    void Open(int claimSeconds)
    {
        TableGameSettings settings = ScriptedTableSettings();
        settings.claimSeconds = claimSeconds;
        Deal(kChiOrPengDeck, settings);
        tile = table->Held(0, "5m");
        // Built before the throw, so that no time goes into it once the window runs.
        chi = ClaimBody(3, 0, tile, { table->Held(3, "4m"), table->Held(3, "6m") });
        // Taken before the request goes out, so the window starts no earlier than this. A window
        // that runs its whole time therefore measures at least claimSeconds from here.
        thrown = SteadyClock::now();
        ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
        table->PassAll(0, { 2, 3 });
    }
};

// Every client counts the whole claim time from the throw notice: the
// window may not close before it, a claim held in it or none.
TEST_F(ClaimWindow, RunsTheWholeClaimTimeWithAHeldClaimOrWithout)
{
    Open(3);
    // The chair after the thrower catches early: answered once the window closed.
    EXPECT_EQ(table->Catch(3).code, REPLY_OK);
    EXPECT_GE(MsSince(thrown), 3000) << "closed before the claim time was up";

    Open(3);
    ASSERT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, chi).code, MJ_REPLY_ACCEPTED) << "held for the peng";
    // Chair 2 never answers here, so the close can come only from the time running out; the 10
    // seconds leave room beyond the 3 of the window.
    ASSERT_TRUE(table->Client(3).Take(MJ_CLAIM_CLOSED, 10000));
    EXPECT_GE(MsSince(thrown), 3000) << "a window with a held claim closed before the claim time was up";
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, chi).code, REPLY_OK);
}

// A chi announced late in the window starts the claim time again, in the
// table as in every client: the window runs the claim time from the
// announcement, and a claim made after the window's first end is held
// against the peng as one made early would be.
TEST_F(ClaimWindow, AChiAnnouncedLateStartsTheClaimTimeAgain)
{
    Open(4);
    // Sleeps to a fixed point after the throw, so the time already spent on passes and notices is
    // not added. At 3 of 4 seconds the window is still open.
    std::this_thread::sleep_until(thrown + std::chrono::milliseconds(3000));
    const auto announced = SteadyClock::now();
    ASSERT_EQ(table->Client(3).Request(MJ_CHI_ANNOUNCE, chi).code, REPLY_OK);
    ExpectOthersSee(MJ_CHI_ANNOUNCED, {}, 12, 3);
    EXPECT_EQ(table->Catch(3).code, REPLY_OK);
    // Without a new start the window would close at 4 seconds, about one second after the
    // announcement. With it the close comes 4 seconds after the chi, about 7 after the throw.
    EXPECT_GE(MsSince(announced), 4000) << "the window did not start again at the chi";

    Open(4);
    std::this_thread::sleep_until(thrown + std::chrono::milliseconds(3000));
    ASSERT_EQ(table->Client(3).Request(MJ_CHI_ANNOUNCE, chi).code, REPLY_OK);
    // 4.5 seconds lie past the first end at 4 and before the new end at about 7, so only a window
    // that was started again can still hold the claim.
    std::this_thread::sleep_until(thrown + std::chrono::milliseconds(4500));
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, chi).code, MJ_REPLY_ACCEPTED)
        << "past the first end: held for the peng, which chair 2 may still make";
    // Chair 2's pass closes the window, so the rest of the time started again need not run out.
    table->Client(2).Send(MJ_PASS, table->Client(2).Body(40, { { 16, 0 }, { 20, tile } }));
    ASSERT_TRUE(table->Client(3).Take(MJ_CLAIM_CLOSED, 10000));
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, chi).code, REPLY_OK);
    ExpectOthersSee(MJ_CHI_PLACED, { 3 }, 12, 3);
}

TEST_F(HandScenario, AChiIsAnnouncedOnlyByTheChairThatMayChiWhileTheWindowIsOpen)
{
    Deal(kChiOrPengDeck);
    const int tile = table->Held(0, "5m");
    // The tile is still in chair 0's hand, so the body names a discard that has not happened. The
    // refusal comes from the moment, not from the tiles: the same two make a valid chi after the
    // throw.
    const auto early = ClaimBody(3, 0, tile, { table->Held(3, "4m"), table->Held(3, "6m") });
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_ANNOUNCE, early).code, MJ_REPLY_THROW_REFUSED) << "before the throw";
    ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
    table->PassAll(0, { 2, 3 });
    // Chair 3 plays after chair 0, so chair 2 may take this 5m for a peng but not for a chi.
    const auto byPenger = ClaimBody(2, 0, tile, table->HeldAll(2, "5m"));
    EXPECT_EQ(table->Client(2).Request(MJ_CHI_ANNOUNCE, byPenger).code, MJ_REPLY_THROW_REFUSED)
        << "chair 2 may peng, not chi";
    EXPECT_FALSE(table->Client(0).Saw(MJ_CHI_ANNOUNCED)) << "no client starts its count again for it";
}

// A concealed gang gives its chair three more seconds on what was left of
// its turn, as every client counts it.
TEST_F(HandScenario, AConcealedGangAddsThreeSecondsToWhatWasLeftOfTheTurn)
{
    TableGameSettings settings = ScriptedTableSettings();
    settings.throwSeconds = 2;
    settings.firstTurnSeconds = 2;
    // With no grace the table's own throw comes when the counted time is up, so the measured time
    // is that of the turn itself.
    settings.throwGraceMs = 0;
    Deal({ { "1111m 47m 147s 147p 23z", kChair1Hand, kChair2Hand, "234m 567m 789s 123s 5p" }, "" }, settings);
    const std::vector<int> four = table->HeldAll(0, "1m");
    ASSERT_EQ(four.size(), 4u);
    // The tile of the gang goes to 20 and the other three to 24, 28 and 32. The chair named as the
    // source is chair 0 itself, since nothing was thrown.
    ASSERT_EQ(table->Client(0).Request(MJ_GANG_EXECUTE_B, ClaimBody(0, 0, four[0], { four[1], four[2], four[3] })).code,
        REPLY_OK);
    const auto ganged = SteadyClock::now();
    // Chair 0 sends nothing more, so this notice can come only from the table throwing in its
    // place.
    const auto thrown = table->Client(1).Take(MJ_TILE_THROWN, 15000);
    ASSERT_TRUE(thrown) << "the table throws for the silent chair";
    EXPECT_EQ(thrown->Word(4), 0);
    // The turn began at the deal: 2 seconds, 3 more for the gang.
    EXPECT_GE(MsSince(ganged), 4000) << "the table threw before the chair's time with the gang's bonus";
}

TEST_F(HandScenario, ClaimsTheTableDoesNotAllowAreAnsweredAsRefused)
{
    // Chair 0 throws 5m: chair 3 (next) may chi it with 4m 6m, chair 2 may peng it.
    Deal({ { "147m 5m 147s 147p 234z 6z", kChair1Hand, "55m 258s 369p 11z 6z 9m 7s", "46m 123s 456s 789p 11z" }, "" });
    const int tile = table->Held(0, "5m");
    ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
    table->PassAll(0, { 2, 3 });
    const std::vector<int> pair = table->HeldAll(2, "5m");
    ASSERT_EQ(pair.size(), 2u);
    struct Case {
        const char* what;
        int chair;
        std::int32_t code;
        std::vector<int> own;
    };
    // In each case the source chair and the claimed tile are those of the real throw; the chair,
    // the request and the own tiles vary. The table answers all five with the same refusal.
    const Case cases[] = {
        { "a chi from a chair that does not play next", 2, MJ_CHI_EXECUTE, pair },
        { "a chi of tiles that make no run", 3, MJ_CHI_EXECUTE, { table->Held(3, "1s"), table->Held(3, "2s") } },
        { "a chi of tiles another chair holds", 3, MJ_CHI_EXECUTE, { table->Held(0, "4m"), table->Held(0, "7m") } },
        { "a peng without the pair", 3, MJ_PENG_EXECUTE, { table->Held(3, "4m"), table->Held(3, "6m") } },
        { "a chi of the thrower's own tile", 0, MJ_CHI_EXECUTE, { table->Held(0, "4m"), table->Held(0, "7m") } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(table->Client(c.chair).Request(c.code, ClaimBody(c.chair, 0, tile, c.own)).code, MJ_REPLY_THROW_REFUSED)
            << c.what;
    // The chair may still make the claim the table allows.
    const auto chi = ClaimBody(3, 0, tile, { table->Held(3, "4m"), table->Held(3, "6m") });
    // A refused claim must not use up the chair's answer: chair 3 was refused three times above
    // and can still have its chi held.
    EXPECT_EQ(table->Client(3).Request(MJ_CHI_EXECUTE, chi).code, MJ_REPLY_ACCEPTED) << "held for chair 2's peng";
}

TEST_F(HandScenario, GangOnADiscardCarriesItsReplacement)
{
    Deal({ { "147m 147s 14p 9p 1234z 6z", kChair1Hand, "258m 258s 999p 11z 6z 7s", kReadyHand }, "" });
    const int tile = table->Held(0, "9p");
    ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
    const Notice thrown = table->PassAll(0, { 2 });
    EXPECT_EQ(TableSession::BitsOf(thrown, 2) & 2, 2);
    const std::vector<int> three = table->HeldAll(2, "9p");
    ASSERT_EQ(three.size(), 3u);
    auto body = ClaimBody(2, 0, tile, three);
    std::int32_t kind = 1;
    // Three own tiles fill the body up to 35, and the kind of gang follows at 36: 1 for a gang on
    // a discard, 2 for one added to a peng. The reply repeats it at 12.
    std::memcpy(body.data() + 36, &kind, 4);
    const Reply announced = table->Client(2).Request(MJ_GANG_ANNOUNCE, body);
    ASSERT_EQ(announced.code, REPLY_OK);
    EXPECT_EQ(announced.data.size(), sizeof(mjwire::GangReplyBlock));
    EXPECT_EQ(announced.Word(0), 2);
    EXPECT_EQ(announced.Word(8), tile);
    EXPECT_EQ(announced.Word(12), 1);
    ExpectOthersSee(MJ_GANG_ANNOUNCED, {}, 0, 2);
    const Reply gang = table->Client(2).Request(MJ_GANG_EXECUTE_A, body);
    ASSERT_EQ(gang.code, REPLY_OK);
    EXPECT_EQ(gang.Word(0), 2);
    // Tile ids run from 0 to 135, four copies each of 34 shapes.
    EXPECT_TRUE(gang.Word(4) >= 0 && gang.Word(4) < 136) << "the replacement tile";
    EXPECT_GE(gang.Word(8), 0);
    // The others are told the place in the wall from which the replacement came, the same index
    // that the reply holds at 8.
    ExpectOthersSee(MJ_GANG_PLACED_A, { 2 }, 44, gang.Word(8));
    for (int t : three)
        table->Forget(2, t);
    // Forget and Keep bring the session's list in line with the server's hand: three tiles laid
    // down, one drawn. The turn is still chair 2's, so the new tile can be thrown at once.
    table->Keep(2, gang.Word(4));
    EXPECT_EQ(table->Throw(2, gang.Word(4)).code, REPLY_OK);
}

TEST_F(HandScenario, ConcealedGangOnTheOwnTurn)
{
    Deal({ { "1111m 47m 147s 147p 23z", kChair1Hand, kChair2Hand, "234m 567m 789s 123s 5p" }, "" });
    const std::vector<int> four = table->HeldAll(0, "1m");
    ASSERT_EQ(four.size(), 4u);
    auto body = ClaimBody(0, 0, four[0], { four[1], four[2], four[3] });
    // A concealed gang needs no announcement or claim window here: the first request is carried
    // out and brings the replacement.
    const Reply gang = table->Client(0).Request(MJ_GANG_EXECUTE_B, body);
    ASSERT_EQ(gang.code, REPLY_OK);
    EXPECT_EQ(gang.Word(0), 0);
    ExpectOthersSee(MJ_GANG_PLACED_B, { 0 }, 44, gang.Word(8));
    EXPECT_EQ(table->Client(0).Request(MJ_GANG_EXECUTE_B, body).code, MJ_REPLY_THROW_REFUSED) << "laid once";
    EXPECT_EQ(table->Throw(0, gang.Word(4)).code, REPLY_OK) << "the replacement is the chair's to throw";
}

// Leads the table to an added gang that chair 1 may still rob and leaves the gang request held.
// The tests go on from there with a hu, a pass or silence, using gangTile and gangBody.
struct AddedGang : HandScenario {
    int gangTile = -1;
    std::vector<std::uint8_t> gangBody;

    // Chair 3 pengs chair 0's 5p, the turns go round, and chair 3 draws the
    // fourth 5p and, after the wait, announces the added gang; chair 1
    // waits on 5p.
    void PengThenDrawTheFourth(
        TableGameSettings settings = ScriptedTableSettings(), std::chrono::milliseconds wait = std::chrono::milliseconds(0))
    {
        // After chair 3's peng and throw, chairs 2, 1 and 0 draw 7z, 7z and 6z, and chair 3 draws
        // the 5p. That is the fourth copy: one was chair 0's, two were chair 3's.
        Deal({ { "5p 147m 147s 14p 7p 234z 6z", "123s 456s 789s 46p 99m", "258m 258s 369p 22z 6z 9m",
                   "55p 123m 456m 789m 11z" },
                 "7z 7z 6z 5p" },
            settings);
        const int tile = table->Held(0, "5p");
        ASSERT_EQ(table->Throw(0, tile).code, REPLY_OK);
        // Chair 1 passes here as well, although 5p fits between its 4p and 6p. With only chair 3
        // left to answer, the peng is carried out at once instead of being held.
        table->PassAll(0, { 3 });
        const std::vector<int> pair = table->HeldAll(3, "5p");
        ASSERT_EQ(table->Client(3).Request(MJ_PENG_EXECUTE, ClaimBody(3, 0, tile, pair)).code, REPLY_OK);
        for (int t : pair)
            table->Forget(3, t);
        ASSERT_EQ(table->Throw(3, table->Held(3, "1z")).code, REPLY_OK);
        table->PassAll(3);
        // Play runs downwards from chair 3, so these three come before it draws again. Each throws
        // the tile it has just drawn, which leaves the hands as dealt.
        for (int chair : { 2, 1, 0 }) {
            const Reply caught = table->Catch(chair);
            ASSERT_EQ(caught.code, REPLY_OK);
            ASSERT_EQ(table->Throw(chair, caught.Word(4)).code, REPLY_OK);
            table->PassAll(chair);
        }
        const Reply fourth = table->Catch(3);
        ASSERT_EQ(fourth.code, REPLY_OK);
        gangTile = fourth.Word(4);
        ASSERT_EQ(rules::GetTileShape(gangTile, 0), 25);
        EXPECT_EQ(fourth.Word(12) & 2, 2) << "the catch offers the gang";
        // The source is chair 3 itself, and the three tiles are those of the laid peng: its own
        // pair and the 5p that came from chair 0.
        gangBody = ClaimBody(3, 3, gangTile, { pair[0], pair[1], tile });
        std::int32_t kind = 2;
        std::memcpy(gangBody.data() + 36, &kind, 4);
        // Runs down chair 3's turn between the draw and the announcement, which lets a test place
        // the window near the end of the turn.
        std::this_thread::sleep_for(wait);
        const Reply announced = table->Client(3).Request(MJ_GANG_ANNOUNCE, gangBody);
        ASSERT_EQ(announced.code, REPLY_OK);
        // One word of offers for each chair from 16 on: chair 1's lies at 20, and 8 is the hu.
        EXPECT_EQ(announced.Word(16 + 4), 8) << "chair 1 may rob it";
        for (int chair = 0; chair < 4; ++chair) {
            const auto notice = table->Client(chair).Take(MJ_GANG_ANNOUNCED);
            ASSERT_TRUE(notice);
            EXPECT_EQ(notice->Word(12), 2);
            EXPECT_EQ(notice->Word(16 + 4), 8);
        }
        // Held and not laid, as chair 1 may still take the tile. The gang is laid only by a second
        // request after the window has closed.
        EXPECT_EQ(table->Client(3).Request(MJ_GANG_EXECUTE_C, gangBody).code, MJ_REPLY_ACCEPTED);
    }
};

TEST_F(AddedGang, RobbedByAHu)
{
    PengThenDrawTheFourth();
    ScriptedTableClient& robber = table->Client(1);
    // The source at 16 is chair 3, whose gang is robbed. That chair is also the loser in the
    // result, unlike in a self-drawn win.
    const Reply hu = robber.Request(MJ_HU, robber.Body(48, { { 16, 3 }, { 20, gangTile }, { 24, 4 }, { 28, 2 } }));
    EXPECT_EQ(hu.code, REPLY_OK);
    ExpectWinner(1, 0x4000000, 3);
}

TEST_F(AddedGang, LaidOnceTheRobberPasses)
{
    PengThenDrawTheFourth();
    table->Client(1).Send(MJ_PASS, table->Client(1).Body(40, { { 16, 3 }, { 20, gangTile } }));
    ExpectOthersSee(MJ_CLAIM_CLOSED, {});
    // The same body again: the first request was only held, and this one lays the gang and brings
    // the replacement.
    const Reply gang = table->Client(3).Request(MJ_GANG_EXECUTE_C, gangBody);
    ASSERT_EQ(gang.code, REPLY_OK);
    ExpectOthersSee(MJ_GANG_PLACED_C, { 3 }, 44, gang.Word(8));
}

// A robbing window that closes unrobbed, its gang never laid, leaves the
// chair its turn counted again from the close with the throw time, as its
// client counts it there, however much of the old turn the window took.
TEST_F(AddedGang, AnUnrobbedWindowGivesTheChairItsThrowTimeFromTheClose)
{
    TableGameSettings settings = ScriptedTableSettings();
    // The announcement comes 5 seconds into a turn of 6, so about one second is left when the
    // window opens. A turn that merely ran on would end about then, far short of the time expected
    // after the close.
    settings.throwSeconds = 6;
    settings.claimSeconds = 2; // the table holds a claim for a second less
    settings.throwGraceMs = 0;
    // Announced a second before the turn's end: the window outlasts it.
    PengThenDrawTheFourth(settings, std::chrono::milliseconds(5000));
    ASSERT_TRUE(table->Client(3).Take(MJ_CLAIM_CLOSED, 10000));
    const auto closed = SteadyClock::now();
    // Chair 3 does not repeat its gang request, so its turn counts again from the close. The
    // table's throw is due about 6 seconds after it: none in the first 5, then one within the next
    // 5.
    EXPECT_FALSE(table->Client(0).Take(MJ_TILE_THROWN, 5000))
        << "the table threw for the gang's chair before its throw time from the close";
    const auto thrown = table->Client(0).Take(MJ_TILE_THROWN, 5000);
    ASSERT_TRUE(thrown) << "the table throws for the silent chair";
    EXPECT_EQ(thrown->Word(4), 3);
    // Half a second below the 6 of the throw time, because the close is noted only when its notice
    // has been taken here.
    EXPECT_GE(MsSince(closed), 5500);
}

TEST_F(HandScenario, DrawnHandAtTheWallsEnd)
{
    TableGameSettings settings = ScriptedTableSettings();
    // No stacked deck is given, so the fixed seed stands for the deal. The banker is asked from
    // the session and not taken to be chair 0.
    settings.seed = 11;
    table = std::make_unique<TableSession>(settings);
    table->Seat({ 0, 1, 2, 3 });
    table->TakeStartRecords();
    int chair = table->Banker();
    int tile = table->Hand(chair).front();
    int turns = 0;
    // The limit lies above the 136 tiles of the set, so a table that never ran out of tiles would
    // still end the loop.
    for (; turns < 140; ++turns) {
        ASSERT_EQ(table->Throw(chair, tile).code, REPLY_OK) << "turn " << turns;
        table->PassAll(chair);
        // The next chair is one lower, round the table: 0 gives 3, and 3 gives 2.
        chair = (chair + 3) % 4;
        const Reply caught = table->Catch(chair);
        if (caught.code == MJ_REPLY_NO_TILE)
            break;
        ASSERT_EQ(caught.code, REPLY_OK);
        tile = caught.Word(4);
    }
    // turns counts the catches that brought a tile. With 14 + 3 * 13 = 53 tiles dealt, 83 of the
    // 136 remain at most, so more than 60 shows that the hand ran to the end of the wall.
    EXPECT_GT(turns, 60);
    for (int c = 0; c < 4; ++c) {
        const auto end = table->Client(c).Take(MJ_HAND_END);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->Word(0), 2) << "a drawn hand";
        EXPECT_EQ(end->Word(680), -1);
    }
    EXPECT_TRUE(table->Server().WaitForLog("hand 1 ended drawn"));
}

TEST_F(HandScenario, RequestsThatDoNotFitAreRefused)
{
    Deal({ { kBankerHand, kChair1Hand, kChair2Hand, kReadyHand }, "5p" });
    ScriptedTableClient& banker = table->Client(0);
    // The last two arguments say for whom the request speaks: 0 and -1 are used where the sender
    // speaks for itself, 10001 and 1 where the banker speaks for chair 1.
    const auto throwBody = [&](ScriptedTableClient& c, int tile, std::int32_t user, int chair) {
        return c.Body(108, { { 20, 3 }, { 24, c.Chair() }, { 28, c.UserId() }, { 80, 1 }, { 100, 1 }, { 104, tile } },
            user, chair);
    };
    struct Case {
        const char* what;
        ScriptedTableClient* client;
        std::int32_t code;
        std::vector<std::uint8_t> body;
        std::int32_t reply;
    };
    std::vector<std::uint8_t> twoCounted = throwBody(banker, table->Hand(0)[0], 0, -1);
    // The count of thrown tiles stands at 100 and the tiles from 104 on. Two tiles would need 104
    // + 8 = 112 bytes, but the body ends at 108.
    twoCounted[100] = 2;
    // Two kinds of refusal: a body that is malformed or speaks for another chair gets
    // kReplyBadRequest, while a well-formed request that the game does not allow gets
    // MJ_REPLY_THROW_REFUSED.
    const Case cases[] = {
        { "a throw out of turn", &table->Client(1), MJ_THROW, throwBody(table->Client(1), table->Hand(1)[0], 0, -1),
            MJ_REPLY_THROW_REFUSED },
        { "a tile not held", &banker, MJ_THROW, throwBody(banker, table->Hand(1)[0], 0, -1), MJ_REPLY_THROW_REFUSED },
        { "a tile that is none", &banker, MJ_THROW, throwBody(banker, 500, 0, -1), MJ_REPLY_THROW_REFUSED },
        { "a throw for another chair", &banker, MJ_THROW, throwBody(banker, table->Hand(0)[0], 10001, 1),
            kReplyBadRequest },
        { "a count the body does not hold", &banker, MJ_THROW, twoCounted, kReplyBadRequest },
        { "a short peng", &table->Client(2), MJ_PENG_EXECUTE, table->Client(2).Body(60, {}), kReplyBadRequest },
        { "a catch out of turn", &table->Client(2), MJ_CATCH,
            table->Client(2).Body(96, { { 20, 3 }, { 24, 2 }, { 28, 10002 } }), MJ_REPLY_THROW_REFUSED },
        { "a self-drawn hu without a win", &banker, MJ_HU,
            banker.Body(48, { { 16, 0 }, { 20, table->Hand(0)[0] }, { 24, 2 } }), MJ_REPLY_THROW_REFUSED },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.client->Request(c.code, c.body).code, c.reply) << c.what;
    EXPECT_TRUE(table->Server().WaitForLog("refused: a body of 60 bytes"));
    // None of the refused requests may have changed the hand or the turn, so the banker's proper
    // first throw still goes through.
    EXPECT_EQ(table->Throw(0, table->Held(0, "4z")).code, REPLY_OK) << "the table plays on";
}

TEST_F(HandScenario, APushedNoticeFollowsTheRequest)
{
    TableGameSettings settings = ScriptedTableSettings();
    table = std::make_unique<TableSession>(settings, nullptr);
    std::string error;
    // Parsed before anyone is seated, so the rule is in place when the throw arrives. The last two
    // numbers, 7 and 8, come back as the first two words of the pushed notice.
    ASSERT_TRUE(table->Server().Faults().Parse("push 221080 229405 7 8\n", error)) << error;
    table->Seat({ 0, 1, 2, 3 });
    table->TakeStartRecords();
    const int banker = table->Banker();
    ASSERT_EQ(table->Throw(banker, table->Hand(banker).front()).code, REPLY_OK);
    const auto pushed = table->Client(banker).Take(MJ_NET_BROKEN);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->Word(0), 7);
    EXPECT_EQ(pushed->Word(4), 8);
    EXPECT_FALSE(table->Client((banker + 1) % 4).Saw(MJ_NET_BROKEN)) << "only to the client that asked";
}

} // namespace
