// Whole hands against the test game server, played with the mouse on the
// table the client shows: tiles thrown by clicks on them, the claims of 碰
// and 吃 (its two tiles picked by clicks) taken whenever offered, a throw
// left to the time-out now and then. After every notice the client handles
// the own row is read back from what the display drew and from its hit
// test: each slot shows the tile its record holds, a click there throws
// that tile, as many tiles are shown as are held, and the row holds what the
// server holds for the chair. A click throws the tile its place shows. The
// play is the same on both displays; a display's suite says how its table
// is read, clicked and known to be at rest.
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
#include "tools/test-server/TableGame.h"

#include <cstddef>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>

namespace own_row {

// The dispatcher of the application, counting the notices it hands on.
class CountingNotify : public CVariantNotify {
public:
    using CVariantNotify::CVariantNotify;
    int Dispatch(std::int32_t code, Body body) override
    {
        // One that the hand's opening holds is counted when it is handled at the opening's end.
        const bool held
            = mjnotice::MovesTheTable(code) && Game() != nullptr && Game()->HeldNotices().IsHolding();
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
    int clickedThrows = 0;
    int timeOutThrows = 0;
    int pengs = 0;
    int chis = 0;
    int chisMissed = 0; // the claim countdown ran out during the clicks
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
        client_e2e::PumpUntil([&] { return RowAtRest(); }, 15000);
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

    // One own turn: a click on a tile the generator picks, or, every fourth
    // turn, the clock left to run out. The click throws the tile its place
    // shows (a flower is replaced instead).
    void TakeTurn(std::mt19937& random, Played& played)
    {
        const int throws = Server().CountRequests(MJ_THROW);
        const int flowers = Server().CountRequests(MJ_FLOWER);
        const auto sent = [&] {
            return Server().CountRequests(MJ_THROW) > throws || Server().CountRequests(MJ_FLOWER) > flowers;
        };
        if (++turns % 4 == 0) {
            Scene().StateBlock().nCountdown = 1;
            ASSERT_TRUE(client_e2e::PumpUntil(sent)) << "the time-out never threw";
            ++played.timeOutThrows;
            return;
        }
        const std::vector<int> choices = FreeSlots();
        ASSERT_FALSE(choices.empty());
        std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
        const int slot = choices.at(pick(random));
        probe->Capture();
        const Face shown = probe->FaceShownAt(slot, Hands().Record(mjscene::kOwnPosition, slot));
        ClickAt(probe->CentreOf(slot));
        ASSERT_TRUE(client_e2e::PumpUntil(sent)) << "the click on slot " << slot << " threw nothing";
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

    // 吃: the button, then two tiles that make the sequence with the discard,
    // by clicks. The choice may wait for the claim window's end when another
    // chair may still take the tile.
    void TakeChi(Played& played)
    {
        ClickButton(mjscene::VB_CHI);
        ASSERT_TRUE(client_e2e::PumpUntil([&] { return Scene().GetClaimState() == mjscene::CLAIM_CHI; }, 5000))
            << "no chi selection";
        const OperationRecord& chi = Scene().Operation(3);
        for (int a = 0; a < chi.nCount; ++a)
            for (int b = a + 1; b < chi.nCount; ++b) {
                int hand[32];
                std::fill(std::begin(hand), std::end(hand), -1);
                hand[0] = chi.nCandidates[a];
                hand[1] = chi.nCandidates[b];
                int out[32];
                const CMJGameDesc* desc = Scene().GetTableDesc();
                if ((rules::CanChi(hand, 32, chi.nTile, desc->GetFirstJokerTile(), desc->GetSecondJokerTile(),
                         Scene().GetRuleOptions(), out)
                        & 4)
                    == 0)
                    continue;
                const int chis = Server().CountRequests(MJ_CHI_EXECUTE);
                for (const std::int32_t id : { hand[0], hand[1] }) {
                    if (Scene().GetClaimState() != mjscene::CLAIM_CHI) {
                        // The client's own claim countdown ran out before both
                        // were clicked, as it may on a busy machine.
                        EXPECT_EQ(Scene().GetCountdown(), 0) << "the chi selection ended with time left";
                        ++played.chisMissed;
                        return;
                    }
                    const int slot = Hands().FindHandTile(mjscene::kOwnPosition, id);
                    ASSERT_GE(slot, 0) << "the chi's candidate " << id << " is not in the row";
                    ClickAt(probe->CentreOf(slot));
                    testing_support::PumpFor(60);
                }
                // Where another chair may still take the tile, the choice
                // waits for the client's own claim countdown to end.
                ASSERT_TRUE(client_e2e::PumpUntil([&] { return Server().CountRequests(MJ_CHI_EXECUTE) > chis; }, 60000))
                    << "the two tiles clicked sent no chi; the server's last lines:\n" << ServerLogTail(30);
                ++played.chis;
                return;
            }
        ADD_FAILURE() << "no two candidates make a chi";
    }

    // Whole hands until the hand ends; every notice handled is followed by a check of the row.
    Played PlayHand(std::uint64_t seed)
    {
        Played played;
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        EXPECT_TRUE(client_e2e::PumpUntil([&] { return Scene().PlayingFlag() == 1; }, 20000))
            << "the hand never started";
        // The dice and the deal bring the tiles in one position after another:
        // the row is read from the deal's end on.
        EXPECT_TRUE(client_e2e::PumpUntil([&] { return Scene().StateBlock().bClockShown == 1; }, 20000))
            << "the deal never ended";
        int checked = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
        while (Scene().PlayingFlag() == 1 && std::chrono::steady_clock::now() < deadline) {
            client_e2e::PumpUntil(
                [&] {
                    return App().Notices().handled != checked || OwnTurn() || Lit(mjscene::VB_PENG)
                        || Lit(mjscene::VB_CHI);
                },
                1000);
            // At the hand's end every hand is laid down face up: no row stands.
            if (Scene().PlayingFlag() != 1)
                break;
            if (App().Notices().handled != checked) {
                checked = App().Notices().handled;
                const std::int32_t code = App().Notices().lastCode;
                const std::string problem = RowAgrees();
                ++played.checks;
                if (!problem.empty()) {
                    const std::string picture
                        = probe->SaveCapture("own-row-seed" + std::to_string(seed) + "-notice" + std::to_string(checked));
                    ADD_FAILURE() << "seed " << seed << ", notice " << checked << " (code " << code << "): " << problem
                                  << (picture.empty() ? "" : " (what was shown: " + picture + ")")
                                  << "\nthe notices the client handled last:\n" << App().Notices().JournalText()
                                  << "the server's last lines:\n" << ServerLogTail(120);
                    return played;
                }
                continue;
            }
            if (lookerOn)
                continue; // he only watches
            if (Lit(mjscene::VB_PENG)) {
                const int pengs = Server().CountRequests(MJ_PENG_EXECUTE);
                ClickButton(mjscene::VB_PENG);
                if (client_e2e::PumpUntil([&] { return Server().CountRequests(MJ_PENG_EXECUTE) > pengs; }, 5000))
                    ++played.pengs;
            } else if (Lit(mjscene::VB_CHI)) {
                TakeChi(played);
            } else if (OwnTurn()) {
                TakeTurn(random, played);
            }
            if (testing::Test::HasFatalFailure())
                return played;
        }
        EXPECT_EQ(Scene().PlayingFlag(), 0) << "the hand never ended";
        return played;
    }

    // A seated player's whole hand from the seed: the row agreed at every
    // notice, and the hand saw checks and throws.
    void PlaySeatedHand(std::uint64_t seed)
    {
        StartTable(Table(seed));
        if (HasFatalFailure())
            return;
        const Played played = PlayHand(seed);
        // On a busy machine many notices, and moves, may pass between two
        // looks: the hand was looked at after its deal and during its play.
        EXPECT_GT(played.checks, 1);
        EXPECT_GT(played.clickedThrows + played.timeOutThrows, 0);
        RecordProperty("played", std::to_string(played.checks) + " checks, " + std::to_string(played.clickedThrows)
                + " clicked throws, " + std::to_string(played.timeOutThrows) + " time-out throws, "
                + std::to_string(played.pengs) + " pengs, " + std::to_string(played.chis) + " chis, "
                + std::to_string(played.chisMissed) + " chis too late");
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
