/*
 * Exercises the form and table views as live Qt widgets: how they take sizes, widen their cells,
 * show panes, paint a background, tick and change cursor. A small subclass opens up the size
 * handler and counts timer ticks, while a second one paints itself blue so that the covered area
 * can be read back from pixels. Painting goes into in-memory images, and time comes from a fake
 * clock, so a tick needs both an advance of the clock and a call to FireDue(). Each test builds
 * its own views, but the steps inside a test build on the state left by the steps before.
 */
#include "client/ui/GameTableView.h"

#include "client/app/GameApp.h"
#include "client/ui/GameFormView.h"
#include "platform/ui/DrawContext.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>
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
    // For an RGB32 image pixel() sets the alpha byte to 0xFF, so red comes back as 0xFFFF0000; the
    // mask leaves 0xFF0000 to compare.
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
    // All steps run on one view, so a row starts from the size the previous rows left. The last is
    // accepted because 800 differs from the 640 that the three refused rows kept.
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
    // A RECT holds edges, not a size: the left and top go down by one, the right and bottom go up
    // by one.
    EXPECT_EQ(CGameFormView::OverlapCell(RECT { 10, 20, 110, 220 }), (RECT { 9, 19, 111, 221 }));
}

TEST(GameFormView, ShowPaneReportsTheEarlierVisibility)
{
    CountingTableView owner(200);
    // Without a parent the pane starts hidden, and its visibility does not depend on the owner,
    // which is never shown.
    QWidget pane;
    EXPECT_EQ(owner.ShowPane(&pane, TRUE), FALSE);
    EXPECT_TRUE(pane.isVisible());
    EXPECT_EQ(owner.ShowPane(&pane, FALSE), TRUE);
    EXPECT_FALSE(pane.isVisible());
    EXPECT_EQ(owner.ShowPane(nullptr, TRUE), FALSE);
}

// A pane that paints every pixel of itself in one colour, over a parent of another.
class SolidPane : public CGameFormView {
public:
    explicit SolidPane(QWidget* parent)
        : CGameFormView(0, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 255));
    }
};

TEST(GameFormView, APlacedPaneCoversItsCellAndOnePixelMoreOnEverySide)
{
    QWidget frame;
    frame.resize(200, 150);
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    // The colour is set on a copy of the palette, so it has no effect until setPalette() hands the
    // copy back.
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    frame.setPalette(palette);
    SolidPane pane(&frame);
    pane.setGeometry(20, 10, 100, 80);
    frame.show();
    // Lets the pending show and layout events run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(pane.geometry(), QRect(19, 9, 102, 82));
    EXPECT_EQ(pane.ClientWidth(), 102);
    EXPECT_EQ(pane.ClientHeight(), 82);

    const QImage image = frame.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb blue = 0x0000FF;
    const QRgb red = 0xFF0000;
    struct Probe {
        int x, y;
        QRgb color;
    };
    // The widened pane spans columns 19 to 120 (19 + 102 - 1) and rows 9 to 90 (9 + 82 - 1).
    const Probe probes[] = {
        { 19, 9, blue },
        { 18, 8, red }, // the corner before the cell
        { 120, 89, blue },
        { 121, 90, red }, // the corner after it
        { 19, 50, blue },
        { 18, 50, red },
        { 120, 50, blue },
        { 121, 50, red },
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(PixelAt(image, probe.x, probe.y), probe.color) << probe.x << "," << probe.y;

    // Every new cell is widened again, one of the same size too.
    pane.setGeometry(40, 30, 100, 80);
    EXPECT_EQ(pane.geometry(), QRect(39, 29, 102, 82));
    pane.setGeometry(40, 30, 102, 82); // the cell grew by the two pixels the pane had taken
    EXPECT_EQ(pane.geometry(), QRect(39, 29, 104, 84));
    // A cell at the parent's origin is widened as well, so the pane starts at -1, outside its
    // parent.
    pane.setGeometry(0, 0, 60, 40);
    EXPECT_EQ(pane.geometry(), QRect(-1, -1, 62, 42));
    EXPECT_EQ(pane.ClientWidth(), 62);

    // The cells a splitter hands out.
    QSplitter splitter(Qt::Horizontal);
    // The splitter becomes the parent of both panes and deletes them, so the raw pointers need no
    // delete.
    auto* left = new SolidPane(&splitter);
    auto* right = new SolidPane(&splitter);
    splitter.resize(300, 100);
    splitter.show();
    QApplication::processEvents();
    const QList<int> sizes = splitter.sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(left->geometry(), QRect(-1, -1, sizes[0] + 2, 102));
    EXPECT_EQ(right->geometry().width(), sizes[1] + 2);
    // QRect::right() is the last column inside. The right cell ends at 299 in a splitter 300 wide,
    // and the extra pixel makes it 300.
    EXPECT_EQ(right->geometry().right(), 300);
}

TEST(GameFormView, ThePaneReachesTheApplication)
{
    // The pane is made before the application, so the second check holds only if GetApp() is not
    // fixed at construction.
    SolidPane pane(nullptr);
    EXPECT_EQ(pane.GetApp(), nullptr) << "no application yet";
    CGameApp app("Korvo", 21393, 4, 0);
    EXPECT_EQ(pane.GetApp(), &app);
    EXPECT_EQ(pane.geometry().topLeft(), QPoint(0, 0)) << "a window of its own takes no wider cell";
}

TEST(GameTableView, BackgroundIsTheColourUntilAPictureIsCachedAtTheViewsSize)
{
    CountingTableView view(200);
    view.SetBackgroundColor(RGB(0, 0x40, 0));
    EXPECT_EQ(view.BuildBackgroundCache(), 0) << "no picture, no cache";
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block destroys the draw context before the pixels of the target are read.
        platform::ui::DrawContext dc(target);
        view.PaintBackground(dc, RECT { 0, 0, 40, 30 });
    }
    EXPECT_EQ(PixelAt(target, 5, 5), 0x004000u);

    // A 2x1 picture, red then blue, stretched to 40x30: the left half red, the right blue.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    view.SetBackgroundBitmap(picture);
    // The picture is set first and the size comes after. No explicit BuildBackgroundCache() is
    // needed before PaintBackground() draws the picture.
    ASSERT_EQ(view.OnSize(40, 30), TRUE);
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        view.PaintBackground(dc, RECT { 0, 0, 40, 30 });
    }
    // Columns 5 and 35 lie well away from the seam at column 20, so smoothing there cannot change
    // the result.
    EXPECT_EQ(PixelAt(target, 5, 15), 0xFF0000u);
    EXPECT_EQ(PixelAt(target, 35, 15), 0x0000FFu);

    // Only the asked rectangle is painted, from the same place in the cache.
    target.fill(Qt::white);
    {
        platform::ui::DrawContext dc(target);
        // Column 35 must come from column 35 of the cache, which is blue. A copy taken from the
        // cache's left edge would put red there.
        view.PaintBackground(dc, RECT { 30, 0, 40, 10 });
    }
    EXPECT_EQ(PixelAt(target, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(target, 35, 5), 0x0000FFu);
}

TEST(GameTableView, GameTimerRunsOnceHoweverOftenItIsStarted)
{
    // Declared before the view, so the clock is destroyed after the view that was given it.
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
    // Five more seconds would bring further ticks if the stopped timer were still set.
    clock.Advance(5000);
    view.Timers().FireDue();
    EXPECT_EQ(view.ticks, 1);
}

TEST(GameTableView, CursorModesAboveTwoLeaveTheCursor)
{
    CountingTableView view(200);
    view.SetCursorMode(CGameTableView::CursorHand);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    // Sent while the hand is set, so falling back to the arrow would be noticed.
    view.SetCursorMode(3);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    view.SetCursorMode(CGameTableView::CursorSizeAll);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);
    // The arrow comes last because it is also a new widget's default; checked first, it would pass
    // without any change.
    view.SetCursorMode(CGameTableView::CursorArrow);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}
