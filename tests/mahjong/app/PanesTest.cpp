// The operation bar's layout and the table view's game timer and input, on their own.
#include "client/app/FrameMessages.h"
#include "client/ui/SkinButton.h"
#include "engine/objects/GameBase.h"
#include "mahjong/views/MJGameTableView2.h"
#include "mahjong/views/MJOperateView.h"
#include "platform/messages/Messages.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <string>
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
    // The width left over by four buttons of 50 is split into five gaps: 300 - 200 = 100 gives
    // gaps of 20 and steps of 70. At 150 the gap is (150 - 200) / 5 = -10, so the first button
    // starts at -10 and the others follow 40 apart. The top is (cy - 36) / 2, which is also
    // negative for a height of 30.
    const Case cases[] = {
        { 300, 40, { 20, 90, 160, 230 }, 2 },
        { 250, 36, { 10, 70, 130, 190 }, 0 },
        { 150, 30, { -10, 30, 70, 110 }, -3 },
    };
    for (const Case& c : cases) {
        bar.LayoutButtons(c.cx, c.cy);
        for (int i = 0; i < 4; ++i) {
            // The four buttons have consecutive ids starting at kRulesButton.
            const QRect geometry = bar.Button(CMJOperateView::kRulesButton + i)->geometry();
            EXPECT_EQ(geometry, QRect(c.x[i], c.top, 50, 36)) << c.cx << " wide, button " << i;
        }
    }
    const QRect before = bar.Button(CMJOperateView::kCloseButton)->geometry();
    // Resizing goes through the same layout, but a width of 0 is passed over so that the last
    // places survive.
    bar.resize(0, 30);
    EXPECT_EQ(bar.Button(CMJOperateView::kCloseButton)->geometry(), before) << "a width of 0 leaves them";
    bar.LoadSkin();
    EXPECT_EQ(bar.ButtonWidth(), 0) << "without a skin the buttons have no size";
    EXPECT_EQ(bar.ButtonHeight(), 0);
    // Ids outside the bar's own buttons give null, so a caller has to check.
    EXPECT_EQ(bar.Button(1000), nullptr);
    EXPECT_EQ(bar.Button(1005), nullptr);
}

// The view whose ticks a test counts, on a fake clock.
class TickingView : public CMJGameTableView2 {
public:
    // Keeps a reference to the clock besides handing it to the base, so the clock must outlive the
    // view.
    explicit TickingView(const platform::TickClock& clock)
        : CMJGameTableView2(nullptr, clock)
        , m_clock(clock)
    {
    }
    std::vector<std::uint64_t> ticks;

protected:
    // Records the time and does not call the base, so a tick here has no other effect. Ids other
    // than the running game timer's are ignored.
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
    // The first tick came at 1000 and the next would be due at 2000. Restarting at 1600 moves it
    // to 2600, so nothing happens at 2000 or 2599, and the one after it follows at 3600.
    view.RestartGameTimer();
    runTo(2000);
    runTo(2599);
    runTo(2600);
    runTo(3600);
    EXPECT_EQ(view.ticks, (std::vector<std::uint64_t> { 1000, 2600, 3600 }));

    view.StartGameTimer();
    EXPECT_EQ(view.GameTimerId(), 10000u) << "a start while running replaces it";
    // The end of the game kills the timer and sets its id to 0, which is how a later restart knows
    // that nothing was running.
    view.OnGameOver();
    EXPECT_EQ(view.GameTimerId(), 0u);
    runTo(10000);
    view.RestartGameTimer();
    EXPECT_EQ(view.GameTimerId(), 0u) << "a restart without a running timer starts none";
    runTo(20000);
    EXPECT_EQ(view.ticks.size(), 3u);
}

// An engine that notes the buttons and the wheel it is given.
class ButtonGame : public CGameBase {
public:
    std::vector<std::string> calls;

    // Like the other overrides, it notes the call and then passes it on, so the engine goes on
    // working as usual.
    void OnLButtonDown(DWORD flags, LONG x, LONG y) override
    {
        calls.push_back("down");
        CGameBase::OnLButtonDown(flags, x, y);
    }
    void OnLButtonUp(DWORD flags, LONG x, LONG y) override
    {
        calls.push_back("up");
        CGameBase::OnLButtonUp(flags, x, y);
    }
    void OnRButtonDown(DWORD flags, LONG x, LONG y) override
    {
        calls.push_back("rdown");
        CGameBase::OnRButtonDown(flags, x, y);
    }
    void OnMButtonDown(DWORD flags, LONG x, LONG y) override
    {
        calls.push_back("mdown");
        CGameBase::OnMButtonDown(flags, x, y);
    }
    void OnMButtonUp(DWORD flags, LONG x, LONG y) override
    {
        calls.push_back("mup");
        CGameBase::OnMButtonUp(flags, x, y);
    }
    void OnMouseWheel(DWORD flags, LONG delta, LONG x, LONG y) override
    {
        calls.push_back("wheel");
        CGameBase::OnMouseWheel(flags, delta, x, y);
    }
};

TEST(GameTableView, AFastDoubleClickReachesTheEngineAsDownUpUpAndTheWheelAndMiddleButtonStayTheWindows)
{
    // Declared before the view, so the engine is still there when the view that holds it is
    // destroyed.
    ButtonGame game;
    CMJGameTableView2 view;
    EXPECT_EQ(view.GetEarlyInit(), 1);
    // The engine must be attached before the initial update, which is what starts it.
    ASSERT_EQ(view.AttachEngine(&game), 1);
    view.resize(320, 240);
    view.show();
    // The test's mouse events go through the native window, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.OnInitialUpdate();
    ASSERT_TRUE(game.IsStarted()) << "the initial update made the engine's screen";
    // A null address is accepted here; the message itself marks the game as started.
    SendMessage(view.Handle(), WM_TABLE_ENTERED, 0, 0);
    ASSERT_TRUE(view.IsGameStarted());

    // Through the window system, which makes the second press a double click.
    QWindow* window = view.windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at(40, 50);
    // Sends press, release, press, release. Qt turns the second press into a double click, which
    // is not passed on as a down, so the engine sees down, up, up.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(game.calls, (std::vector<std::string> { "down", "up", "up" }));

    // Two clicks a while apart are two clicks.
    game.calls.clear();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(game.calls, (std::vector<std::string> { "down", "up", "down", "up" }));

    game.calls.clear();
    QTest::mousePress(window, Qt::MiddleButton, Qt::NoModifier, at);
    QTest::mouseRelease(window, Qt::MiddleButton, Qt::NoModifier, at);
    // One notch of the wheel, towards the user. It is sent straight to the view and so surely
    // reaches it.
    QWheelEvent wheel(QPointF(at), QPointF(view.mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    // The right button does reach the engine, which shows that the silence of the others is the
    // view's choice and not a broken route.
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(game.calls, (std::vector<std::string> { "rdown" })) << "the wheel and the middle button are not passed";
    view.OnGameOver();
}

} // namespace
