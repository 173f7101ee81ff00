// The operation bar's layout and the table view's game timer, on their own.
#include "client/ui/SkinButton.h"
#include "mahjong/views/MJGameTableView2.h"
#include "mahjong/views/MJOperateView.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(OperateView, ButtonsShareTheRowAndOverlapFromTheLeftWhenThePaneIsTooNarrow)
{
    CMJOperateView bar;
    struct Case {
        int cx, cy;
        int x[4];
        int top;
    };
    const Case cases[] = {
        { 300, 40, { 20, 90, 160, 230 }, 2 },
        { 250, 36, { 10, 70, 130, 190 }, 0 },
        { 150, 30, { -10, 30, 70, 110 }, -3 },
    };
    for (const Case& c : cases) {
        bar.LayoutButtons(c.cx, c.cy);
        for (int i = 0; i < 4; ++i) {
            const QRect geometry = bar.Button(CMJOperateView::kRulesButton + i)->geometry();
            EXPECT_EQ(geometry, QRect(c.x[i], c.top, 50, 36)) << c.cx << " wide, button " << i;
        }
    }
    const QRect before = bar.Button(CMJOperateView::kCloseButton)->geometry();
    bar.resize(0, 30);
    EXPECT_EQ(bar.Button(CMJOperateView::kCloseButton)->geometry(), before) << "a width of 0 leaves them";
    bar.LoadSkin();
    EXPECT_EQ(bar.ButtonWidth(), 0) << "without a skin the buttons have no size";
    EXPECT_EQ(bar.ButtonHeight(), 0);
    EXPECT_EQ(bar.Button(1000), nullptr);
    EXPECT_EQ(bar.Button(1005), nullptr);
}

// The view whose ticks a test counts, on a fake clock.
class TickingView : public CMJGameTableView2 {
public:
    explicit TickingView(const platform::TickClock& clock)
        : CMJGameTableView2(nullptr, clock)
        , m_clock(clock)
    {
    }
    std::vector<std::uint64_t> ticks;

protected:
    void OnTimer(UINT id) override
    {
        if (id == GameTimerId())
            ticks.push_back(m_clock.NowMs());
    }

private:
    const platform::TickClock& m_clock;
};

TEST(GameTableView, ARestartPutsTheNextTickAFullSecondLater)
{
    platform::FakeTickClock clock(0);
    TickingView view(clock);
    EXPECT_EQ(view.StartGameTimer(), CMJGameTableView2::kGameTimerId);
    EXPECT_EQ(view.GameTimerId(), 10000u);
    const auto runTo = [&](std::uint64_t ms) {
        clock.Set(ms);
        view.Timers().FireDue();
    };
    runTo(1000);
    runTo(1600);
    view.RestartGameTimer();
    runTo(2000);
    runTo(2599);
    runTo(2600);
    runTo(3600);
    EXPECT_EQ(view.ticks, (std::vector<std::uint64_t> { 1000, 2600, 3600 }));

    view.StartGameTimer();
    EXPECT_EQ(view.GameTimerId(), 10000u) << "a start while running replaces it";
    view.OnGameOver();
    EXPECT_EQ(view.GameTimerId(), 0u);
    runTo(10000);
    view.RestartGameTimer();
    EXPECT_EQ(view.GameTimerId(), 0u) << "a restart without a running timer starts none";
    runTo(20000);
    EXPECT_EQ(view.ticks.size(), 3u);
}

} // namespace
