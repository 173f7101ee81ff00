#include "client/ui/GameTableView.h"

#include "client/ui/GameFormView.h"
#include "platform/ui/DrawContext.h"

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <gtest/gtest.h>

namespace {

// A table view that counts its timer ticks.
class CountingTableView : public CGameTableView {
public:
    using CGameTableView::CGameTableView;
    int ticks = 0;
    using CGameTableView::OnSize;

protected:
    void OnTimer(UINT id) override
    {
        if (id == kGameTimerId)
            ++ticks;
    }
};

QRgb PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(GameFormView, SizeChangesThatChangeNothingAreIgnored)
{
    CountingTableView view(200);
    EXPECT_EQ(view.TemplateId(), 200);
    EXPECT_EQ(view.GetWidth(), 0);
    struct Step {
        int cx, cy;
        BOOL accepted;
        int width, height;
    };
    const Step steps[] = {
        { 640, 480, TRUE, 640, 480 },
        { 640, 480, FALSE, 640, 480 }, // the same size again
        { 0, 480, FALSE, 640, 480 }, // a minimised frame
        { 800, 0, FALSE, 640, 480 },
        { 800, 480, TRUE, 800, 480 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.cx) + "x" + std::to_string(step.cy));
        EXPECT_EQ(view.OnSize(step.cx, step.cy), step.accepted);
        EXPECT_EQ(view.GetWidth(), step.width);
        EXPECT_EQ(view.GetHeight(), step.height);
    }
    EXPECT_EQ(CGameFormView::OverlapCell(RECT { 10, 20, 110, 220 }), (RECT { 9, 19, 111, 221 }));
}

TEST(GameFormView, ShowPaneReportsTheEarlierVisibility)
{
    CountingTableView owner(200);
    QWidget pane;
    EXPECT_EQ(owner.ShowPane(&pane, TRUE), FALSE);
    EXPECT_TRUE(pane.isVisible());
    EXPECT_EQ(owner.ShowPane(&pane, FALSE), TRUE);
    EXPECT_FALSE(pane.isVisible());
    EXPECT_EQ(owner.ShowPane(nullptr, TRUE), FALSE);
}

TEST(GameTableView, BackgroundIsTheColourUntilAPictureIsCachedAtTheViewsSize)
{
    CountingTableView view(200);
    view.SetBackgroundColor(RGB(0, 0x40, 0));
    EXPECT_EQ(view.BuildBackgroundCache(), 0) << "no picture, no cache";
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        view.PaintBackground(dc, RECT { 0, 0, 40, 30 });
    }
    EXPECT_EQ(PixelAt(target, 5, 5), 0x004000u);

    // A 2x1 picture, red then blue, stretched to 40x30: the left half red, the right blue.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    view.SetBackgroundBitmap(picture);
    ASSERT_EQ(view.OnSize(40, 30), TRUE);
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        view.PaintBackground(dc, RECT { 0, 0, 40, 30 });
    }
    EXPECT_EQ(PixelAt(target, 5, 15), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 35, 15), 0x0000FFu);

    // Only the asked rectangle is painted, from the same place in the cache.
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        view.PaintBackground(dc, RECT { 30, 0, 40, 10 });
    }
    EXPECT_EQ(PixelAt(target, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(target, 35, 5), 0x0000FFu);
}

TEST(GameTableView, GameTimerRunsOnceHoweverOftenItIsStarted)
{
    platform::FakeTickClock clock;
    CountingTableView view(200, nullptr, clock);
    EXPECT_EQ(view.GameTimerId(), 0u);
    EXPECT_EQ(view.StartGameTimer(), CGameTableView::kGameTimerId);
    EXPECT_EQ(view.StartGameTimer(), CGameTableView::kGameTimerId);
    clock.Advance(1000);
    view.Timers().FireDue();
    EXPECT_EQ(view.ticks, 1) << "one timer, not two";
    view.StopGameTimer();
    EXPECT_EQ(view.GameTimerId(), 0u);
    EXPECT_FALSE(view.Timers().IsSet(CGameTableView::kGameTimerId));
    clock.Advance(5000);
    view.Timers().FireDue();
    EXPECT_EQ(view.ticks, 1);
}

TEST(GameTableView, CursorModesAboveTwoLeaveTheCursor)
{
    CountingTableView view(200);
    view.SetCursorMode(CGameTableView::CursorHand);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    view.SetCursorMode(3);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    view.SetCursorMode(CGameTableView::CursorSizeAll);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);
    view.SetCursorMode(CGameTableView::CursorArrow);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}
