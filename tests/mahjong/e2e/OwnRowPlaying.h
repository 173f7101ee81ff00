// Whole hands against the test game server, played with the mouse on the
// table the client shows: tiles thrown by clicks on them, the claims of 碰,
// 杠 and 吃 (its two tiles picked by clicks) taken whenever offered, a throw
// left to the time-out now and then. After every notice the client handles
// the own row is read back from what the display drew and from its hit
// test: each slot shows the tile its record holds, a click there throws
// that tile, as many tiles are shown as are held, and the row holds what the
// server holds for the chair. A click throws the tile its place shows. The
// play is the same on both displays; a display's suite says how its table
// is read, clicked and known to be at rest.
//
// A stacked hand brings the steps a shuffled one seldom does: the gangs on a
// discard, concealed and added (杠 is pressed whenever offered), 吃 choices
// left to lapse on a pair that makes no sequence, sent after the server's
// window closed, or made, and a reply the server never sends. Between the
// looks at rest, every moment the test pumps is looked at too: each held
// tile not in motion shows its face and a click on it throws it, and the row
// holds a hand the server held for the chair (its log's "holds" lines). At
// every hand's end the server's log shows no request refused but a stacked
// hand's late 吃, and no turn the table had to take for the client.
#pragma once

#include "client/net/GameRequestCodes.h"
#include "mahjong/notices/HeldNotices.h"
#include "mahjong/protocol/MJRequestBodies.h"
#include "mahjong/protocol/MJRequestCodes.h"
#include "mahjong/scene/SceneContext.h"
#include "platform/base/WireReader.h"
#include "rules/MeldTests.h"
#include "tests/mahjong/e2e/OwnRowProbe.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/WatchedPlayer.h"
#include "tests/rules/support/HandNotation.h"
#include "tests/rules/support/TableFixture.h"
#include "tests/support/TempDir.h"
#include "tools/test-server/ExchangeLog.h"
#include "tools/test-server/FaultScript.h"
#include "tools/test-server/TableGame.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace own_row {

// The dispatcher of the application, counting the notices it hands on.
class CountingNotify : public CVariantNotify {
public:
    using CVariantNotify::CVariantNotify;
    int Dispatch(std::int32_t code, Body body) override
    {
        // One that the hand's opening holds is counted when it is handled at the opening's end.
        const bool held
            = IsHeldByOpening(code) && Game() != nullptr && Game()->HeldNotices().IsHolding();
        const int result = CVariantNotify::Dispatch(code, body);
        if (held)
            return result;
        ++handled;
        lastCode = code;
        Journal(code, body);
        return result;
    }
    // The last notices handled, each as its code and its first words, for a
    // failure to show beside the server's log.
    std::string JournalText() const
    {
        std::string text;
        for (const std::string& line : m_journal)
            text += line + "\n";
        return text;
    }
    int handled = 0;
    std::int32_t lastCode = 0;

private:
    void Journal(std::int32_t code, Body body)
    {
        std::string line = std::to_string(handled) + ": code " + std::to_string(code) + ":";
        for (std::size_t at = 0; at + 4 <= body.size() && at < 4 * 24; at += 4)
            line += " " + std::to_string(CWireReader::LoadI32(body.data() + at));
        m_journal.push_back(std::move(line));
        if (m_journal.size() > 80)
            m_journal.pop_front();
    }
    std::deque<std::string> m_journal;
};

class CountingApp : public play_test::PlayApp {
public:
    CNotifyDispatcher* GetNotifyDispatcher() override { return &m_counting; }
    CountingNotify& Notices() { return m_counting; }

private:
    CountingNotify m_counting { *this };
};

// What a hand's play covered.
struct Played {
    int checks = 0;
    int moments = 0; // the looks between them, while the row moved or waited
    int clickedThrows = 0;
    int timeOutThrows = 0;
    int pengs = 0;
    int chis = 0;
    int chisMissed = 0; // the claim countdown ran out during the clicks
    int chisLapsed = 0; // left to lapse on a pair that makes no sequence
    int chisRefused = 0; // sent after the server's window closed
    std::array<int, 3> gangs {}; // on a discard, concealed, added
    int failedWaits = 0; // requests whose reply never came, and the table rebuilt
    int pileChecks = 0; // the discards compared with the server's after a rebuild
    std::string Text() const
    {
        return std::to_string(checks) + " checks, " + std::to_string(moments) + " moments, "
            + std::to_string(clickedThrows) + " clicked throws, " + std::to_string(timeOutThrows)
            + " time-out throws, " + std::to_string(pengs) + " pengs, " + std::to_string(chis) + " chis, "
            + std::to_string(chisMissed) + " chis too late, " + std::to_string(chisLapsed) + " chis lapsed, "
            + std::to_string(chisRefused) + " chis refused, gangs " + std::to_string(gangs[0]) + "/"
            + std::to_string(gangs[1]) + "/" + std::to_string(gangs[2]) + ", " + std::to_string(failedWaits)
            + " failed waits, " + std::to_string(pileChecks) + " pile checks";
    }
};

// What the player does with a 吃 offered, in the order the offers come.
enum class ChiStep {
    Choose, // two tiles that make the sequence
    Lapse, // two that make none, and the choice left to run out
    Late, // two that make it, once the server's window has closed
};

// A stacked hand in the rules tests' notation ("123m 11z"): what each chair
// is dealt (the own chair, the banker, fourteen), the joker's indicator, the
// head draws in the order the chairs catch them and the gangs' replacements
// in the order they are drawn; the rest of the wall holds the tiles left.
// The own chair throws its throwaways first while it holds one, the drawn
// tile before the others; the 吃 offers are met by the steps in turn (made
// once they run out); a reply the server is to kill comes after the gangs
// and the steps, on the request of that code.
struct StackedHand {
    std::array<std::string, 4> hands;
    std::string headDraws;
    std::string tailDraws;
    std::string indicator = "7z";
    std::string throwaways;
    std::vector<ChiStep> chiSteps;
    int gangsFirst = 0; // how many gangs come before the killed reply
    int killedReply = 0; // the request code whose reply is dropped; 0 none
};

// The computer players of the stacked hands hold suited tiles only, each
// with a neighbour, and no 洞 at the chair before the own one: a wind, a
// dragon or a lone 洞 they catch is the tile they want least, and thrown at
// once, and nothing the own chair throws can be claimed by them. The joker
// is 红中 (the indicator 白板), which nobody is dealt or draws early.
inline std::array<std::string, 4> StackedHands(std::string own)
{
    return { std::move(own), "2345678m 234567s", "2345678s 234567m", "345m 345s 678m 678s 2m" };
}

// The three gangs with their replacements: a 碰 of 西 on chair 3's discard,
// a gang of 东 on its next one, a concealed gang of 南 with the fourth one
// caught and the 碰 of 西 made an added gang with its fourth; then the reply
// to the own throw after them never comes while the table plays on.
inline StackedHand GangsHand()
{
    StackedHand hand;
    hand.hands = StackedHands("111z 222z 33z 5689p 9m 9s");
    hand.headDraws = "3z 1z 6z 6z 6z 2z 6z 1p 1p 3z";
    hand.tailDraws = "1s 9s 1s";
    hand.throwaways = "9m 9s 1s";
    hand.gangsFirst = 3;
    hand.killedReply = MJ_THROW;
    return hand;
}

// Three 吃 offers of 7洞 from chair 1, with 5689洞 in the row: the first left
// to lapse on a pair that makes no sequence, the second sent after the
// server's window closed, the third made; then the reply to the own catch
// after them never comes while the table plays on.
inline StackedHand ChiHand()
{
    StackedHand hand;
    hand.hands = StackedHands("5689p 119m 199s 1234z");
    hand.headDraws = "6z 6z 7p 1s 6z 6z 7p 9s 1p 1p 7p 1p 1p 9p";
    hand.throwaways = "1m 9m 1s 9s 1z 2z 3z 4z";
    hand.chiSteps = { ChiStep::Lapse, ChiStep::Late, ChiStep::Choose };
    hand.killedReply = MJ_CATCH;
    return hand;
}

// The hand as the test server's deck file.
inline std::string DeckIni(const StackedHand& hand)
{
    rules_test::StackedVariantTable probe;
    probe.banker = client_e2e::kChair;
    rules_test::DeckBuilder builder(probe);
    for (int chair = 0; chair < 4; ++chair)
        builder.Hand(chair, hand.hands[static_cast<std::size_t>(chair)]);
    builder.Indicator(hand.indicator).HeadDraws(hand.headDraws).TailDraws(hand.tailDraws).Build();
    std::string total;
    for (const int tile : probe.deck)
        total += std::to_string(tile) + "|";
    return "[Card]\nMade=1\nTotal=" + total + "\nDie1=" + std::to_string(probe.die1)
        + "\nDie2=" + std::to_string(probe.die2) + "\nBanker=" + std::to_string(probe.banker) + "\n";
}

// The hands the server held for the own chair, one a "holds" line of its
// log, each sorted, read on as the log grows.
class ServerHolds {
public:
    // Reads the lines the log gained since the last read.
    void Read(const std::vector<std::string>& log)
    {
        static const std::string kHolds = "chair " + std::to_string(client_e2e::kChair) + " holds";
        for (; m_read < log.size(); ++m_read) {
            const std::string& line = log[m_read];
            if (line.rfind(kHolds, 0) != 0)
                continue;
            std::istringstream words(line.substr(kHolds.size()));
            std::vector<std::int32_t> ids;
            for (std::int32_t id = 0; words >> id;)
                ids.push_back(id);
            std::sort(ids.begin(), ids.end());
            m_hands.push_back(std::move(ids));
        }
    }
    // Whether the server held the hand at or after the last one matched; the
    // match moves on to it. A client only follows the server, and a hand it
    // left it never shows again.
    bool Follows(const std::vector<std::int32_t>& sorted)
    {
        for (std::size_t i = m_matched; i < m_hands.size(); ++i)
            if (m_hands[i] == sorted) {
                m_matched = i;
                return true;
            }
        return false;
    }
    std::string LastMatched() const { return m_hands.empty() ? "none" : Ids(m_hands[m_matched]); }
    std::size_t Count() const { return m_hands.size(); }

private:
    std::size_t m_read = 0;
    std::size_t m_matched = 0;
    std::vector<std::vector<std::int32_t>> m_hands;
};

// The test server's table frozen while it lives.
class FrozenTable {
public:
    explicit FrozenTable(CTableGame& game)
        : m_game(game)
    {
        m_game.SetFrozen(true);
    }
    ~FrozenTable() { m_game.SetFrozen(false); }
    FrozenTable(const FrozenTable&) = delete;
    FrozenTable& operator=(const FrozenTable&) = delete;

private:
    CTableGame& m_game;
};

class RowPlaying : public play_test::PlaySessionTest {
protected:
    std::unique_ptr<play_test::PlayApp> MakeApp() override { return std::make_unique<CountingApp>(); }
    CountingApp& App() { return static_cast<CountingApp&>(*app); }
    play_test::RecordingScene& Scene() { return app->Scene(); }
    CHands& Hands() { return Scene().Table().Hands(); }

    // ---- What the display under test answers ----
    // The reader of the own row on this display.
    virtual std::unique_ptr<RowView> MakeProbe() = 0;
    // A left click at a point of the display's pixels.
    virtual void ClickAt(POINT at) = 0;
    // A claim's button offered, and pressed with the mouse.
    virtual bool Lit(mjscene::VariantButton which) = 0;
    virtual void ClickButton(mjscene::VariantButton which) = 0;
    // Nothing the display animates passes over the row.
    virtual bool RowAtRest() = 0;
    // The own drawn tile stands where a click reaches it.
    virtual bool CurrentTileShown() = 0;
    // The display made ready to be read, once the client is at the table.
    virtual void PrepareTable() { }
    // What the records hold now put on the display, for a look between its own frames.
    virtual void DrawNow() = 0;
    // The row slides as a whole (nothing of it is read then), or a slot's
    // tile is on its way or animated in its place.
    virtual bool RowSliding() = 0;
    virtual bool SlotMoving(int slot) = 0;

    // The computer players at the other chairs, dealt from the seed, with
    // clocks long enough to click in and a claim window to claim in on a busy
    // machine (a window ends early all the same once every chair answered).
    static client_e2e::SessionOptions Table(std::uint64_t seed)
    {
        client_e2e::SessionOptions options = play_test::BotTable({ 1, 2, 3 }, false);
        options.serverTable.seed = seed;
        options.serverTable.throwSeconds = 30;
        options.serverTable.claimSeconds = 10;
        options.serverTable.botDelayMs = 80;
        options.serverTable.dealPauseMs = 3000;
        options.serverTable.nextHandPauseMs = 600000;
        return options;
    }
    // The stacked hand at the table of the computer players; a short claim
    // window, since some steps wait for it to run out.
    client_e2e::SessionOptions StackedTable(const StackedHand& hand)
    {
        client_e2e::SessionOptions options = Table(7);
        testing_support::WriteFile(deckFolder.File("test.ini"), DeckIni(hand));
        options.serverTable.deckFolder = deckFolder.Path();
        options.serverTable.claimSeconds = 5;
        stacked = hand;
        chiSteps.assign(hand.chiSteps.begin(), hand.chiSteps.end());
        return options;
    }
    void StartTable(const client_e2e::SessionOptions& options)
    {
        Start(options);
        if (HasFatalFailure())
            return;
        PrepareTable();
        if (HasFatalFailure())
            return;
        probe = MakeProbe();
        ASSERT_NE(probe, nullptr);
    }

    // The chair's hand as the server holds it; nothing once the server's hand
    // has ended, since its end is then on its way and the row it is compared
    // with is still the one before.
    std::optional<std::vector<std::int32_t>> ServerHand()
    {
        std::vector<std::int32_t> ids;
        Server().Game().Inspect([&](CServerTable& table) {
            int tiles[32];
            const int n = table.GetHandTiles(client_e2e::kChair, tiles, 32);
            ids.assign(tiles, tiles + std::max(n, 0));
        });
        if (!Server().Game().IsHandRunning())
            return std::nullopt;
        return ids;
    }
    // The row agrees with its records and the server once what the display
    // animates over the row is done, and the server has seen what this
    // client sent; the text of the last disagreement otherwise.
    std::string RowAgrees()
    {
        // The watched chair's moves are the table's own, made on its clock:
        // the table stands still meanwhile, so that what the looker-on's
        // client handles is what the server had sent, and the two are
        // compared at one moment however far behind a busy machine leaves
        // the client. A seated player's row moves by his own requests, which
        // a frozen table could leave unanswered (a catch waits for the claim
        // window's end), and the table does not move it otherwise.
        std::optional<FrozenTable> frozen;
        std::string behind;
        if (lookerOn) {
            frozen.emplace(Server().Game());
            behind = CatchUp();
        }
        Pump([&] { return RowAtRest(); }, 15000);
        std::string problem;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            problem = Disagreement(*probe, Scene(), ServerHand(), !lookerOn);
            if (problem.empty())
                break;
            testing_support::PumpFor(100); // frames and notices between two looks
        } while (std::chrono::steady_clock::now() < until);
        return problem.empty() ? problem : behind + problem;
    }

    // Pumps until the condition holds, looking at the row at every moment.
    bool Pump(const std::function<bool()>& condition, DWORD timeoutMs = client_e2e::kWaitMs)
    {
        return client_e2e::PumpUntil(
            [&] {
                LookAtMoment();
                return condition();
            },
            timeoutMs);
    }

    // A seated player's row at this moment, once the deal is over: every
    // tile not in motion shows its face and a click on it throws it, as many
    // are shown as held, and the row holds a hand the server held. The first
    // disagreement is kept.
    void LookAtMoment()
    {
        if (lookerOn || !momentsLooked || !momentProblem.empty() || Scene().PlayingFlag() != 1)
            return;
        ++moments;
        std::string problem;
        if (!RowSliding()) {
            DrawNow();
            problem = Disagreement(*probe, Scene(), std::nullopt, true, [this](int slot) { return SlotMoving(slot); });
        }
        problem += HeldByServer();
        if (!problem.empty())
            momentProblem = "moment " + std::to_string(moments) + ": " + problem;
    }

    // Empty while the row holds a hand the server held after the last one
    // it held: a hand it never held (or held before) is told once it stood
    // so while the server's log went on, or for longer than any reply takes.
    std::string HeldByServer()
    {
        std::vector<std::int32_t> held;
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
            const TileRecord& r = Hands().Record(mjscene::kOwnPosition, slot);
            if (r.bPresent != 0 && r.bInHand != 0)
                held.push_back(r.nTile);
        }
        std::sort(held.begin(), held.end());
        if (held == lastHeld && unheldSince == std::nullopt)
            return {};
        if (held != lastHeld) {
            lastHeld = held;
            unheldSince.reset();
        }
        holds.Read(Server().LogLines());
        if (holds.Follows(held)) {
            unheldSince.reset();
            return {};
        }
        const auto now = std::chrono::steady_clock::now();
        if (!unheldSince)
            unheldSince = std::make_pair(now, holds.Count());
        // The server logs a hand as it takes each request, before it
        // answers: two more of its hands, or 15 s, and this one is not coming.
        if (holds.Count() < unheldSince->second + 2 && now - unheldSince->first < std::chrono::seconds(15))
            return {};
        return "the row holds " + Ids(held) + "which the server never held after " + holds.LastMatched() + "; ";
    }

    // The server's log lines that show a waited request of the client
    // refused (one line each, whatever the table logged of why), or a turn
    // the table took for the own chair.
    std::vector<std::string> RefusalsAndStalls()
    {
        const std::string chair = "chair " + std::to_string(client_e2e::kChair) + " ran out of time";
        std::vector<std::string> found;
        for (const std::string& line : Server().LogLines())
            if (exchange_log::IsRefusalLine(line) || line.rfind(chair, 0) == 0)
                found.push_back(line);
        return found;
    }

    // The discards of every chair, the last one on the table included, as
    // the client shows them and as the server holds them, with the table
    // standing still at another chair's turn or claim window; a disagreement
    // in words.
    std::string PilesAgree()
    {
        std::string behind = CatchUp();
        std::vector<std::int32_t> theirs;
        Server().Game().Inspect([&](CServerTable& table) {
            for (const std::vector<int>& pile : table.discards)
                theirs.insert(theirs.end(), pile.begin(), pile.end());
        });
        std::string problem;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            std::vector<std::int32_t> mine;
            CDiscards& discards = Scene().Table().Discards();
            for (int position = 0; position < 4; ++position) {
                for (int i = 0; i <= discards.LastDiscardIndex(position); ++i)
                    if (discards.Discard(position, i).bPresent != 0)
                        mine.push_back(discards.Discard(position, i).nTile);
                if (discards.Thrown(position).bPresent != 0)
                    mine.push_back(discards.Thrown(position).nTile);
            }
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            problem = mine == theirs ? std::string()
                                     : behind + "the discards shown are " + Ids(mine) + "and the server's " + Ids(theirs);
            if (problem.empty())
                break;
            testing_support::PumpFor(100);
        } while (std::chrono::steady_clock::now() < until);
        return problem;
    }

    // The notices the server has sent the client so far (-1 before it entered).
    int NoticesSent() { return Server().NoticesSentTo(Scene().Context().GetUserId()).value_or(-1); }

    // With the table standing still, the client works through what the
    // server sent before: a busy machine can leave it turns behind, each
    // throw's sound played to its end before the next notice is handled. The
    // text of how far it stayed behind, if it did not catch up.
    std::string CatchUp()
    {
        const int backlog = NoticesSent() - App().Notices().handled;
        const auto start = std::chrono::steady_clock::now();
        const bool caughtUp = client_e2e::PumpUntil(
            [&] {
                const int sent = NoticesSent();
                return sent >= 0 && App().Notices().handled >= sent;
            },
            60000);
        if (backlog > longestBacklog.notices)
            longestBacklog = { backlog,
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start) };
        if (caughtUp)
            return {};
        return "the client handled " + std::to_string(App().Notices().handled) + " of the "
            + std::to_string(NoticesSent()) + " notices sent to it; ";
    }

    std::string ServerLogTail(std::size_t lines)
    {
        const std::vector<std::string> all = Server().LogLines();
        std::string tail;
        for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
            tail += all[i] + "\n";
        return tail;
    }

    bool OwnTurn()
    {
        const TableStateBlock& state = Scene().StateBlock();
        return Scene().PlayingFlag() != 0 && state.bClockStarted != 0
            && state.nClockTarget == mjscene::kOwnClockTarget && Hands().HasCurrentTile(mjscene::kOwnPosition)
            && CurrentTileShown() && Scene().GetClaimState() == mjscene::CLAIM_NONE && Scene().IsClaimPending() == 0
            && RowAtRest();
    }

    // The standing own slots a click may choose.
    std::vector<int> FreeSlots()
    {
        std::vector<int> choices;
        for (int slot = 0; slot < CHands::kStandingSlots; ++slot) {
            const TileRecord& r = Hands().Record(mjscene::kOwnPosition, slot);
            if (r.bPresent != 0 && r.bInHand != 0 && r.bLocked == 0)
                choices.push_back(slot);
        }
        return choices;
    }

    // The free slot holding a throwaway of the stacked hand, the drawn tile
    // first; -1 when none does.
    int ThrowawaySlot()
    {
        std::set<int> shapes;
        for (const int tile : rules_test::Tiles(stacked.throwaways))
            shapes.insert(rules::GetTileShape(tile, rules_test::kOpts));
        for (const int slot : FreeSlots())
            if (shapes.count(rules::GetTileShape(Hands().Record(mjscene::kOwnPosition, slot).nTile, rules_test::kOpts)))
                return slot;
        return -1;
    }

    // One own turn, the reply to be killed the next one. After a rebuild the
    // discards are compared at the own throw: the table, stopped before it,
    // still answers it and then stands in its claim window, another chair's
    // turn, while they are read. (A look that waited for another chair's
    // turn would keep the player from his own, and leave the server to
    // throw for him.)
    void TakeTurn(std::mt19937& random, Played& played)
    {
        ArmKilledReply(MJ_THROW);
        std::optional<FrozenTable> frozen;
        if (pilesToCheck)
            frozen.emplace(Server().Game());
        TakeTurnAction(random, played);
        if (!frozen || testing::Test::HasFatalFailure())
            return;
        const bool thrown = Pump(
            [&] {
                int current = client_e2e::kChair;
                Server().Game().Inspect([&](CServerTable& table) { current = table.GetCurrentChair(); });
                return current != client_e2e::kChair || !Server().Game().IsHandRunning();
            },
            5000);
        if (!thrown || !Server().Game().IsHandRunning())
            return; // a flower replaced: the turn goes on
        pilesToCheck = false;
        ++played.pileChecks;
        const std::string problem = PilesAgree();
        EXPECT_EQ(problem, "") << "after the rebuild" << Evidence("own-row-piles");
    }

    // A click on a throwaway of the stacked hand while one is held, else on
    // a tile the generator picks, or, every fourth turn, the clock left to
    // run out. The click throws the tile its place shows (a flower is
    // replaced instead).
    void TakeTurnAction(std::mt19937& random, Played& played)
    {
        const int throws = Server().CountRequests(MJ_THROW);
        const int flowers = Server().CountRequests(MJ_FLOWER);
        const auto sent = [&] {
            return Server().CountRequests(MJ_THROW) > throws || Server().CountRequests(MJ_FLOWER) > flowers;
        };
        int slot = ThrowawaySlot();
        if (slot < 0 && ++turns % 4 == 0) {
            Scene().StateBlock().nCountdown = 1;
            ASSERT_TRUE(Pump(sent)) << "the time-out never threw";
            ++played.timeOutThrows;
            return;
        }
        if (slot < 0) {
            const std::vector<int> choices = FreeSlots();
            ASSERT_FALSE(choices.empty());
            std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
            slot = choices.at(pick(random));
        }
        probe->Capture();
        const Face shown = probe->FaceShownAt(slot, Hands().Record(mjscene::kOwnPosition, slot));
        ClickAt(probe->CentreOf(slot));
        ASSERT_TRUE(Pump(sent)) << "the click on slot " << slot << " threw nothing";
        ::ServerRequest request;
        const int code = Server().CountRequests(MJ_THROW) > throws ? MJ_THROW : MJ_FLOWER;
        for (::ServerRequest next; Server().WaitForRequest(code, next, 50);)
            request = next;
        const std::int32_t tile = play_test::WordAt(
            request.data, code == MJ_THROW ? mjwire::kThrowHeadSize : offsetof(mjwire::FlowerBody, nTile));
        EXPECT_EQ(probe->FaceOf(tile), shown)
            << "the click on slot " << slot << " threw " << tile << ", the place showed " << Describe(shown);
        ++played.clickedThrows;
    }

    // Two of the chi's candidates that make the sequence with the discard,
    // or, asked for none, two that make no sequence; empty when no two do.
    std::vector<std::int32_t> ChiPair(bool makesSequence)
    {
        const OperationRecord& chi = Scene().Operation(3);
        for (int a = 0; a < chi.nCount; ++a)
            for (int b = a + 1; b < chi.nCount; ++b) {
                int hand[32];
                std::fill(std::begin(hand), std::end(hand), -1);
                hand[0] = chi.nCandidates[a];
                hand[1] = chi.nCandidates[b];
                int out[32];
                const CMJGameDesc* desc = Scene().GetTableDesc();
                const bool makes = (rules::CanChi(hand, 32, chi.nTile, desc->GetFirstJokerTile(),
                                        desc->GetSecondJokerTile(), Scene().GetRuleOptions(), out)
                                       & 4)
                    != 0;
                if (makes == makesSequence)
                    return { hand[0], hand[1] };
            }
        return {};
    }

    // Clicks the tiles of the pair while the chi selection lasts; false when
    // the client's own claim countdown ran out first, as it may on a busy machine.
    bool ClickPair(const std::vector<std::int32_t>& pair, Played& played)
    {
        for (const std::int32_t id : pair) {
            if (Scene().GetClaimState() != mjscene::CLAIM_CHI) {
                EXPECT_EQ(Scene().GetCountdown(), 0) << "the chi selection ended with time left";
                ++played.chisMissed;
                return false;
            }
            const int slot = Hands().FindHandTile(mjscene::kOwnPosition, id);
            EXPECT_GE(slot, 0) << "the chi's candidate " << id << " is not in the row";
            if (slot < 0)
                return false;
            ClickAt(probe->CentreOf(slot));
            Pump([] { return false; }, 60);
        }
        return true;
    }

    // 吃: the button, then two tiles by clicks, as the stacked hand's next
    // step says. A choice that makes the sequence is sent at its second
    // tile; one that makes none is left to lapse, and sends nothing; one
    // sent after the server's window closed is refused, and the table goes
    // on as the server has it: nothing is offered again, and the own chair
    // catches.
    void TakeChi(Played& played)
    {
        const ChiStep step = chiSteps.empty() ? ChiStep::Choose : chiSteps.front();
        if (!chiSteps.empty())
            chiSteps.pop_front();
        const int chis = Server().CountRequests(MJ_CHI_EXECUTE);
        const int catches = Server().CountRequests(MJ_CATCH);
        const std::size_t logged = Server().LogLines().size();
        ClickButton(mjscene::VB_CHI);
        ASSERT_TRUE(Pump([&] { return Scene().GetClaimState() == mjscene::CLAIM_CHI; }, 5000)) << "no chi selection";
        const std::vector<std::int32_t> pair = ChiPair(step != ChiStep::Lapse);
        ASSERT_EQ(pair.size(), 2U) << "no two candidates " << (step == ChiStep::Lapse ? "fail" : "make") << " a chi";
        if (step == ChiStep::Late) {
            // The client's countdown held up until the server's window closed.
            const std::string closed = "claim window of chair " + std::to_string(play_test::kThrower) + " closed";
            ASSERT_TRUE(Pump(
                [&] {
                    Scene().SetCountdown(std::max(Scene().GetCountdown(), 3));
                    const std::vector<std::string> lines = Server().LogLines();
                    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(logged, lines.size())),
                        lines.end(), [&](const std::string& line) { return line.find(closed) != std::string::npos; });
                },
                60000))
                << "the server's window never closed";
        }
        // What the selection left lit (the classic table keeps 吃 lit through it).
        const bool chiLit = Lit(mjscene::VB_CHI), passLit = Lit(mjscene::VB_PASS);
        if (!ClickPair(pair, played))
            return;
        if (step == ChiStep::Lapse) {
            ASSERT_TRUE(Pump([&] { return Server().CountRequests(MJ_CATCH) > catches || Scene().PlayingFlag() != 1; },
                60000))
                << "the lapsed chi choice was never followed by the own catch";
            EXPECT_EQ(Server().CountRequests(MJ_CHI_EXECUTE), chis) << "a pair that makes no sequence was sent";
            ++played.chisLapsed;
            return;
        }
        // The pair goes at once, also where another chair may still take
        // the tile (the server holds it then): the client's claim countdown
        // is held up meanwhile, so a chi kept back to its end is never sent.
        ASSERT_TRUE(Pump(
            [&] {
                if (Server().CountRequests(MJ_CHI_EXECUTE) > chis)
                    return true;
                Scene().SetCountdown(std::max(Scene().GetCountdown(), 3));
                return false;
            },
            15000))
            << "the two tiles clicked sent no chi at once; the server's last lines:\n" << ServerLogTail(30);
        if (step != ChiStep::Late) {
            ++played.chis;
            return;
        }
        ++played.chisRefused;
        // Refused: nothing is offered again for the closed window, and the own chair catches.
        std::string offered;
        ASSERT_TRUE(Pump(
            [&] {
                if (offered.empty() && Lit(mjscene::VB_CHI) && !chiLit)
                    offered = "吃";
                if (offered.empty() && Lit(mjscene::VB_PASS) && !passLit)
                    offered = "过";
                return Server().CountRequests(MJ_CATCH) > catches || Scene().PlayingFlag() != 1;
            },
            60000))
            << "the refused chi was never followed by the own catch";
        EXPECT_EQ(offered, "") << "the refused chi left " << offered << " offered for a closed window";
    }

    // 杠: on a discard the button alone; on the own turn the button, then a
    // click on the tile the gang is made of (the only ones left unlocked).
    void TakeGang(Played& played)
    {
        const bool ownTurn = Hands().HasCurrentTile(mjscene::kOwnPosition)
            && Scene().StateBlock().nClockTarget == mjscene::kOwnClockTarget;
        const std::array<int, 3> codes { MJ_GANG_EXECUTE_A, MJ_GANG_EXECUTE_B, MJ_GANG_EXECUTE_C };
        std::array<int, 3> before {};
        for (std::size_t k = 0; k < codes.size(); ++k)
            before[k] = Server().CountRequests(codes[k]);
        int kind = -1;
        const auto sent = [&] {
            for (std::size_t k = 0; k < codes.size(); ++k)
                if (Server().CountRequests(codes[k]) > before[k])
                    kind = static_cast<int>(k);
            return kind >= 0;
        };
        ClickButton(mjscene::VB_GANG);
        if (ownTurn) {
            ASSERT_TRUE(Pump([&] { return Scene().GetClaimState() == mjscene::CLAIM_GANG; }, 5000))
                << "no gang selection";
            const std::vector<int> choices = FreeSlots();
            ASSERT_FALSE(choices.empty()) << "no tile to make the gang of";
            ClickAt(probe->CentreOf(choices.front()));
        }
        ASSERT_TRUE(Pump(sent, 30000)) << "the gang sent nothing; the server's last lines:\n" << ServerLogTail(30);
        ++played.gangs[static_cast<std::size_t>(kind)];
    }

    // Once the gangs and the 吃 steps of the stacked hand are played, the
    // server is told to kill the reply to the next request of the code.
    void ArmKilledReply(int code)
    {
        if (stacked.killedReply != code || killArmed || !chiSteps.empty() || playedNow == nullptr
            || playedNow->gangs[0] + playedNow->gangs[1] + playedNow->gangs[2] < stacked.gangsFirst)
            return;
        killArmed = true;
        FaultRule rule;
        rule.kind = FaultKind::Drop;
        rule.code = code;
        Server().Faults().Add(rule);
        restoresBefore = Scene().restores;
    }

    // A failure's text with what was shown, the notices the client handled
    // last and the server's last lines.
    std::string Evidence(const std::string& name)
    {
        const std::string picture = probe->SaveCapture(name);
        return (picture.empty() ? "" : " (what was shown: " + picture + ")")
            + "\nthe notices the client handled last:\n" + App().Notices().JournalText()
            + "the server's last lines:\n" + ServerLogTail(120);
    }

    // Whole hands until the hand ends; every notice handled is followed by a
    // check of the row, and every moment between by a look at it.
    Played PlayHand(std::uint64_t seed)
    {
        Played played;
        playedNow = &played;
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        EXPECT_TRUE(client_e2e::PumpUntil([&] { return Scene().PlayingFlag() == 1; }, 20000))
            << "the hand never started";
        // The dice and the deal bring the tiles in one position after another:
        // the row is read from the deal's end on.
        EXPECT_TRUE(client_e2e::PumpUntil([&] { return Scene().StateBlock().bClockShown == 1; }, 20000))
            << "the deal never ended";
        momentsLooked = true;
        int checked = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
        const auto finish = [&] {
            played.moments = moments;
            playedNow = nullptr;
            momentsLooked = false;
            return played;
        };
        while (Scene().PlayingFlag() == 1 && std::chrono::steady_clock::now() < deadline) {
            ArmKilledReply(MJ_CATCH);
            Pump(
                [&] {
                    return App().Notices().handled != checked || OwnTurn() || Lit(mjscene::VB_PENG)
                        || Lit(mjscene::VB_CHI) || Lit(mjscene::VB_GANG) || !momentProblem.empty();
                },
                1000);
            if (!momentProblem.empty()) {
                ADD_FAILURE() << "seed " << seed << ", " << momentProblem
                              << Evidence("own-row-seed" + std::to_string(seed) + "-moment" + std::to_string(moments));
                return finish();
            }
            // At the hand's end every hand is laid down face up: no row stands.
            if (Scene().PlayingFlag() != 1)
                break;
            if (killArmed && Scene().restores > restoresBefore) {
                // The killed reply's wait ran out and the table was rebuilt.
                ++played.failedWaits;
                restoresBefore = Scene().restores;
                pilesToCheck = true;
            }
            if (App().Notices().handled != checked) {
                checked = App().Notices().handled;
                const std::int32_t code = App().Notices().lastCode;
                const std::string problem = RowAgrees();
                ++played.checks;
                if (!problem.empty()) {
                    ADD_FAILURE() << "seed " << seed << ", notice " << checked << " (code " << code << "): " << problem
                                  << Evidence("own-row-seed" + std::to_string(seed) + "-notice" + std::to_string(checked));
                    return finish();
                }
                continue;
            }
            if (lookerOn)
                continue; // he only watches
            if (Lit(mjscene::VB_GANG)) {
                TakeGang(played);
            } else if (Lit(mjscene::VB_PENG)) {
                const int pengs = Server().CountRequests(MJ_PENG_EXECUTE);
                ClickButton(mjscene::VB_PENG);
                if (Pump([&] { return Server().CountRequests(MJ_PENG_EXECUTE) > pengs; }, 5000))
                    ++played.pengs;
            } else if (Lit(mjscene::VB_CHI)) {
                TakeChi(played);
            } else if (OwnTurn()) {
                TakeTurn(random, played);
            }
            if (testing::Test::HasFatalFailure())
                return finish();
        }
        EXPECT_EQ(Scene().PlayingFlag(), 0) << "the hand never ended";
        return finish();
    }

    // The server's log of a seated player's hand: nothing refused, so
    // nothing doubled or sent out of turn or too late, and no turn the table
    // had to take for the client; a chi sent late on purpose is refused once
    // each.
    void ExpectNothingRefused(const Played& played)
    {
        const std::vector<std::string> refused = RefusalsAndStalls();
        std::string lines;
        for (const std::string& line : refused)
            lines += line + "\n";
        EXPECT_EQ(static_cast<int>(refused.size()), played.chisRefused)
            << "the server refused or stepped in:\n" << lines << "the server's last lines:\n" << ServerLogTail(80);
    }

    // A seated player's whole hand from the seed: the row agreed at every
    // notice, the hand saw checks and throws, and the server refused nothing.
    void PlaySeatedHand(std::uint64_t seed)
    {
        StartTable(Table(seed));
        if (HasFatalFailure())
            return;
        const Played played = PlayHand(seed);
        if (!HasFatalFailure())
            ExpectNothingRefused(played);
        // On a busy machine many notices, and moves, may pass between two
        // looks: the hand was looked at after its deal and during its play.
        EXPECT_GT(played.checks, 1);
        EXPECT_GT(played.clickedThrows + played.timeOutThrows, 0);
        RecordProperty("played", played.Text());
    }

    // A seated player's whole stacked hand; what it played, for the test to
    // ask whether its steps came.
    Played PlayStackedHand(const StackedHand& hand)
    {
        StartTable(StackedTable(hand));
        if (HasFatalFailure())
            return {};
        const auto start = std::chrono::steady_clock::now();
        const Played played = PlayHand(7);
        if (!HasFatalFailure())
            ExpectNothingRefused(played);
        RecordProperty("played", played.Text());
        RecordProperty("seconds",
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()));
        std::printf("played: %s\n", played.Text().c_str());
        return played;
    }

    // The gangs deck: each gang came once with its replacement, then the
    // killed reply's wait ran out.
    void PlayGangsHand()
    {
        const Played played = PlayStackedHand(GangsHand());
        EXPECT_EQ(played.gangs, (std::array<int, 3> { 1, 1, 1 }));
        EXPECT_EQ(played.failedWaits, 1);
        EXPECT_EQ(played.pileChecks, played.failedWaits) << "the discards were not compared after each rebuild";
    }

    // The 吃 deck: a choice lapsed, one refused, one at least made, then the
    // killed reply's wait ran out.
    void PlayChiHand()
    {
        const Played played = PlayStackedHand(ChiHand());
        EXPECT_EQ(played.chisLapsed, 1);
        EXPECT_EQ(played.chisRefused, 1);
        EXPECT_GE(played.chis, 1);
        EXPECT_EQ(played.failedWaits, 1);
        EXPECT_EQ(played.pileChecks, played.failedWaits) << "the discards were not compared after each rebuild";
    }

    // A looker-on let in by the watched player (a scripted client that plays
    // nothing, so the table throws for it when its short clock runs out): his
    // row follows the catches and throws the server makes for that chair.
    void WatchAShownHand()
    {
        using namespace client_e2e;
        SessionOptions options = play_test::BotTable({ 1, 2, 3 }, true);
        options.serverTable.seed = 11;
        options.serverTable.throwSeconds = 1;
        options.serverTable.throwGraceMs = 0;
        options.serverTable.claimSeconds = 1;
        options.serverTable.botDelayMs = 50;
        options.serverTable.dealPauseMs = 1000;
        options.serverTable.nextHandPauseMs = 600000;
        StartTable(options);
        if (HasFatalFailure())
            return;
        // The hand waits at its deal until it is shown to him.
        std::optional<FrozenTable> frozen(std::in_place, Server().Game());
        const auto watched = play_test::SeatWatchedPlayer(*session);
        ASSERT_NE(watched, nullptr);
        ASSERT_TRUE(
            PumpUntil([&] { return Scene().PlayingFlag() == 1 && Scene().StateBlock().bClockShown == 1; }, 60000))
            << "the looker-on never saw the deal end";
        play_test::LetLookerOnIn(Scene(), *watched);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PumpUntil([&] { return Hands().IsHandFaceUp(mjscene::kOwnPosition); }, 60000))
            << "the hand was never shown; the server's last lines:\n" << ServerLogTail(30);
        frozen.reset();

        lookerOn = true;
        const Played played = PlayHand(11);
        EXPECT_GT(played.checks, 1);
        RecordProperty("played", std::to_string(played.checks) + " checks, at most "
                + std::to_string(longestBacklog.notices) + " notices behind at a look, caught up in "
                + std::to_string(longestBacklog.caughtUpIn.count()) + " ms");
    }

    bool lookerOn = false;
    // The stacked hand's deck file, the hand and its 吃 steps still to come.
    testing_support::TempDir deckFolder;
    StackedHand stacked;
    std::deque<ChiStep> chiSteps;
    // The hand being played, while it is.
    Played* playedNow = nullptr;
    bool killArmed = false;
    int restoresBefore = 0;
    // A rebuild's discards are still to be compared with the server's.
    bool pilesToCheck = false;
    // The looks between the checks at rest: whether they are taken, how many
    // were, the first disagreement, and the hands the server held.
    bool momentsLooked = false;
    int moments = 0;
    std::string momentProblem;
    ServerHolds holds;
    std::vector<std::int32_t> lastHeld;
    std::optional<std::pair<std::chrono::steady_clock::time_point, std::size_t>> unheldSince;
    // The most notices the looker-on's client was behind at a look, and how
    // long it took to work through them.
    struct Backlog {
        int notices = 0;
        std::chrono::milliseconds caughtUpIn { 0 };
    } longestBacklog;
    std::unique_ptr<RowView> probe;
    int turns = 0;
};

} // namespace own_row
