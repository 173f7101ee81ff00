// The stalled table's report, from the entered client's clock to the test
// server: the banker's computer player never throws, the client's countdown
// runs out and stays at zero, and the report reaches the server only when
// the client's own chair is the one whose turn it is to tell, 30 seconds at
// zero and ten more for each chair after the banker.
#include "mahjong/protocol/MJRequestCodes.h"
#include "platform/base/TickClock.h"
#include "platform/base/WireReader.h"
#include "platform/ui/WindowTimers.h"
#include "tests/mahjong/play/PlaySession.h"
#include "tests/mahjong/play/StackedDeck.h"

#include <algorithm>
#include <map>
#include <utility>

using namespace client_e2e;
using namespace play_test;

namespace {

constexpr int kBanker = 1;
constexpr int kNoReportWaitMs = 300;

class StallReportTest : public PlaySessionTest {
protected:
    void SetUp() override
    {
        SessionOptions options;
        TableGameSettings& table = options.serverTable;
        table = StackedDeckTable(deck, DealOrderDeck(), kBanker);
        table.dealPauseMs = 1500;
        // The banker's computer player thinks longer than the test runs: the table stands still.
        table.botDelayMs = 10 * 60 * 1000;
        Start(options);
    }
    // The client's one-second clock on a clock of the test's, from the
    // banker's first turn on.
    void HoldTheClock()
    {
        auto* view = dynamic_cast<CKxGameTableView*>(app->GetMainFrame()->GetTableView());
        ASSERT_NE(view, nullptr);
        CVariantScene& scene = app->Scene();
        const int bankerTarget = 2 * scene.ChairToPosition(kBanker);
        ASSERT_TRUE(PumpUntil([&] {
            return view->GameTimerId() != 0 && scene.StateBlock().bClockStarted != 0
                && scene.StateBlock().nClockTarget == bankerTarget;
        })) << "the banker's turn never showed";
        clock.Set(0);
        view->Timers().SetClock(clock);
        timers = &view->Timers();
    }
    // One second on the client's clock, and its tick handled.
    bool Tick()
    {
        CVariantScene& scene = app->Scene();
        const auto before = std::make_pair(scene.GetCountdown(), scene.StallCounter());
        clock.Advance(1000);
        return PumpUntil(
            [&] { return std::make_pair(scene.GetCountdown(), scene.StallCounter()) != before; }, 5000);
    }
    void TearDown() override
    {
        if (timers != nullptr)
            timers->SetClock(platform::SystemClock());
        PlaySessionTest::TearDown();
    }

    testing_support::TempDir deck;
    platform::FakeTickClock clock { 0 };
    platform::ui::WindowTimers* timers = nullptr;
};

TEST_F(StallReportTest, TheOwnChairReportsAfterThirtySecondsAtZeroAndTenForEachChairBeforeIt)
{
    if (HasFatalFailure())
        return;
    HoldTheClock();
    if (HasFatalFailure())
        return;
    CVariantScene& scene = app->Scene();
    ASSERT_GT(scene.GetCountdown(), 0) << "the banker's throw time runs";
    while (scene.GetCountdown() > 0)
        ASSERT_TRUE(Tick()) << "countdown at " << scene.GetCountdown();
    ASSERT_EQ(scene.StallCounter(), 0);

    // From 30 seconds at zero the chairs tell in turn from the banker's:
    // 1, 2, 3, then this client's chair 0 at 60, and again at 100.
    const std::map<int, int> reportsBy { { 30, 0 }, { 40, 0 }, { 50, 0 }, { 59, 0 }, { 60, 1 }, { 70, 1 },
        { 80, 1 }, { 90, 1 }, { 99, 1 }, { 100, 2 } };
    for (int stalled = 1; stalled <= 100; ++stalled) {
        ASSERT_TRUE(Tick()) << "stalled second " << stalled;
        ASSERT_EQ(scene.StallCounter(), stalled);
        const auto expected = reportsBy.find(stalled);
        if (expected == reportsBy.end())
            continue;
        if (expected->second > Server().CountRequests(MJ_NET_BROKEN))
            PumpUntil([&] { return Server().CountRequests(MJ_NET_BROKEN) == expected->second; });
        else
            PumpUntil([] { return false; }, kNoReportWaitMs);
        EXPECT_EQ(Server().CountRequests(MJ_NET_BROKEN), expected->second) << "after " << stalled << " s at zero";
    }

    // Each report is the own chair's plain 32-byte body, asking for no reply.
    for (int report = 0; report < 2; ++report) {
        ServerRequest request;
        ASSERT_TRUE(Server().WaitForRequest(MJ_NET_BROKEN, request, 1000));
        EXPECT_EQ(request.wantResponse, 0);
        ASSERT_EQ(request.data.size(), 32U);
        EXPECT_EQ(CWireReader::LoadI32(request.data.data()), kUser);
        EXPECT_EQ(CWireReader::LoadI32(request.data.data() + 12), kChair);
        EXPECT_TRUE(std::all_of(request.data.begin() + 16, request.data.end(), [](std::uint8_t b) { return b == 0; }));
    }
    EXPECT_TRUE(Server().WaitForLog("chair 0 reports a stalled table", 1000));
}

} // namespace
