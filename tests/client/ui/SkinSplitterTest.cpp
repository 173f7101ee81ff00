/*
 * Checks the splitter from its size arithmetic up to real mouse events. The first test calls
 * LayoutPaneSizes directly; the others build a CSkinSplitter, give it panes and sizes, call
 * RecalcLayout, and then read pane geometry, bar rectangles or grabbed pixels. The expected
 * coordinates share one model: a one-pixel border on each side and bars five pixels thick, so a
 * change to either shifts nearly every number here.
 */
#include "client/ui/SkinSplitter.h"

#include "platform/ui/Colors.h"
#include "tests/client/ui/ClientUiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <climits>
#include <gtest/gtest.h>

using client_test::PixelAt;
using namespace platform::ui;

namespace {

// One run of LayoutPaneSizes. Each pair is (minimum, ideal), the reverse of the order
// SetColumnInfo and SetRowInfo take.
struct LayoutCase {
    const char* what;
    std::vector<std::pair<int, int>> minAndIdeal;
    int available;
    std::vector<int> expected;
};

// A picture whose every pixel is different, so a pixel tells where in the tile it came from.
SkinBitmap Pattern(int w, int h, int seed)
{
    // Green carries the column and blue the row, while the seed in red tells two tiles apart. The
    // channels hold up to index 12 (20 * 12 + 1 = 241); a larger tile would overflow the byte.
    auto image = std::make_shared<QImage>(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel(x, y, qRgb(seed, 20 * x + 1, 20 * y + 1));
    return image;
}

// The colour expected when the tile repeats from the client origin rather than from the bar's own
// corner. For the 4x8 tile, client point (91, 20) reads tile pixel (3, 4).
COLORREF PatternPixel(const SkinBitmap& bitmap, int x, int y)
{
    return PixelAt(*bitmap, x % bitmap->width(), y % bitmap->height());
}

// A 200x150 splitter with two rows and two columns. The window colour (1, 2, 3) is filled in
// first, so a pixel that still has it was not painted by the splitter.
struct FourPanes {
    FourPanes()
    {
        splitter.resize(200, 150);
        QPalette ground;
        ground.setColor(QPalette::Window, QColor(1, 2, 3));
        splitter.setPalette(ground);
        splitter.setAutoFillBackground(true);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                splitter.SetPane(row, column, new QWidget);
        // Ideal size first, then minimum. Column 1 and row 1 are left unset because the last pane
        // takes what remains.
        splitter.SetColumnInfo(0, 90, 10);
        splitter.SetRowInfo(0, 60, 10);
        splitter.RecalcLayout();
    }
    QImage Grab(int mode, const char* name)
    {
        splitter.SetDrawMode(mode);
        const QImage image = splitter.grab().toImage();
        // The folder and the name are joined without a separator, so the macro has to end in one.
        // The checks use the returned image, so a failed save does not fail a test.
        QDir().mkpath(MJ_TEST_IMAGE_FOLDER);
        image.save(QString(MJ_TEST_IMAGE_FOLDER) + name);
        return image;
    }
    CSkinSplitter splitter { 2, 2 };
};

} // namespace

TEST(SkinSplitter, LayoutPaneSizesSharesTheRoomInOrder)
{
    // With bars of 5, 300 splits into 100 + 5 + 195. A hidden first pane still costs its bar,
    // hence 295 and not 300. When the last pane is hidden the one before ends 3 short of the room:
    // 250 leaves 45, under the minimum of 60, so those 45 and 2 of the bar's 5 go back, making
    // 297.
    const LayoutCase cases[] = {
        { "the last takes the rest after a bar's gap", { { 0, 100 }, { 0, 0 } }, 300, { 100, 195 } },
        { "an ideal below its minimum hides the pane", { { 50, 30 }, { 0, 0 } }, 300, { 0, 295 } },
        { "a first pane wider than the room", { { 0, 400 }, { 0, 0 } }, 300, { 297, 0 } },
        { "a later pane below its minimum gives its room back", { { 0, 250 }, { 60, 0 } }, 300, { 297, 0 } },
        { "no room at all", { { 0, 100 }, { 0, 0 } }, -10, { 0, 0 } },
        { "three columns", { { 0, 100 }, { 0, 100 }, { 0, 0 } }, 400, { 100, 100, 190 } },
        { "too little room for the bar", { { 0, 297 }, { 0, 0 } }, 300, { 297, 0 } },
        { "one pane takes everything", { { 0, 0 } }, 120, { 120 } },
    };
    for (const LayoutCase& c : cases) {
        std::vector<SplitterPaneSize> entries;
        for (const auto& [minimum, ideal] : c.minAndIdeal)
            entries.push_back({ minimum, ideal, 0 });
        LayoutPaneSizes(entries, c.available, 5);
        std::vector<int> sizes;
        for (const SplitterPaneSize& entry : entries)
            sizes.push_back(entry.currentSize);
        EXPECT_EQ(sizes, c.expected) << c.what;
    }
}

TEST(SkinSplitter, PanesSitBetweenTheBorderAndTheBars)
{
    FourPanes four;
    EXPECT_EQ(four.splitter.GetPane(0, 0)->geometry(), QRect(1, 1, 90, 60));
    // The bar covers 91 to 95, so the second column starts at 96 and gets 198 - 90 - 5 = 103
    // pixels. The second row works the same way: 148 - 60 - 5 = 83.
    EXPECT_EQ(four.splitter.GetPane(0, 1)->geometry(), QRect(96, 1, 200 - 2 - 95, 60));
    EXPECT_EQ(four.splitter.GetPane(1, 1)->geometry(), QRect(96, 66, 103, 150 - 2 - 65));
    const std::vector<RECT> bars = four.splitter.VerticalBarRects();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].left, 91);
    // The right edge is exclusive, as usual for a RECT: 96 is the first pixel of the next pane.
    EXPECT_EQ(bars[0].right, 96);
}

TEST(SkinSplitter, EachModeDrawsItsBorderAndBars)
{
    FourPanes four;
    const SkinBitmap vertical = Pattern(4, 8, 50);
    const SkinBitmap horizontal = Pattern(8, 4, 150);
    // Tiles and colour are both set before any mode is drawn, so each mode must pick its own
    // source: mode 0 ignores both, and modes 1 and 4 use the colour but not the tiles.
    four.splitter.SetBarBitmaps(vertical, horizontal);
    four.splitter.SetColor(RGB(200, 0, 0));
    const COLORREF ground = RGB(1, 2, 3);
    const int barX = 93; // inside the vertical bar (91..95)
    const int barY = 63; // inside the horizontal bar (61..65)
    struct ModeCase {
        int mode;
        COLORREF topLeft, bottomRight, bar;
    };
    const ModeCase cases[] = {
        { 0, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNFACE) },
        { 1, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNHIGHLIGHT), RGB(200, 0, 0) },
        { 4, RGB(200, 0, 0), RGB(200, 0, 0), RGB(200, 0, 0) },
        { 5, ground, ground, ground },
        { 9, ground, ground, ground },
    };
    for (const ModeCase& c : cases) {
        const QImage image = four.Grab(c.mode, ("splitter-mode" + std::to_string(c.mode) + ".png").c_str());
        EXPECT_EQ(PixelAt(image, 0, 0), c.topLeft) << "mode " << c.mode;
        EXPECT_EQ(PixelAt(image, 199, 149), c.bottomRight) << "mode " << c.mode;
        EXPECT_EQ(PixelAt(image, barX, 20), c.bar) << "mode " << c.mode;
        EXPECT_EQ(PixelAt(image, 30, barY), c.bar) << "mode " << c.mode;
    }

    // Mode 2: no border, and both bars tiled from the client origin, so the
    // pattern runs on unbroken on either side of the crossing.
    const QImage tiled = four.Grab(2, "splitter-mode2.png");
    EXPECT_EQ(PixelAt(tiled, 0, 0), ground);
    // The samples stop at 60 and resume at 66 because both bars cover the crossing between.
    // Restarting the tile below it would fail at y = 66, which must show tile row 66 % 8 = 2.
    for (int x = 91; x < 96; ++x)
        for (int y : { 1, 20, 59, 60, 66, 100, 148 })
            EXPECT_EQ(PixelAt(tiled, x, y), PatternPixel(vertical, x, y)) << x << "," << y;
    for (int y = 61; y < 66; ++y)
        for (int x : { 1, 50, 89, 90, 97, 150, 198 })
            EXPECT_EQ(PixelAt(tiled, x, y), PatternPixel(horizontal, x, y)) << x << "," << y;
}

TEST(SkinSplitter, PanesBelowTheirMinimumGiveTheirRoomToTheOnesBefore)
{
    CSkinSplitter splitter(1, 2);
    splitter.resize(150, 100);
    auto* left = new QWidget;
    auto* right = new QWidget;
    splitter.SetPane(0, 0, left);
    splitter.SetPane(0, 1, right);
    splitter.SetColumnInfo(0, 100, 10);
    // Ideal 0, minimum 100: the 43 pixels left for this column cannot satisfy it, so the pane is
    // hidden.
    splitter.SetColumnInfo(1, 0, 100);
    splitter.RecalcLayout();
    EXPECT_EQ(splitter.ColumnInfo(1).currentSize, 0);
    // 148 inside: 100, a gap of 5, then the 43 left over and 2 of the gap go to the first.
    EXPECT_EQ(splitter.ColumnInfo(0).currentSize, 145);
    EXPECT_TRUE(right->isHidden());
    EXPECT_EQ(left->width(), 145);
}

TEST(SkinSplitter, DraggingABarResizesThePanesOnEitherSide)
{
    CSkinSplitter splitter(1, 2);
    splitter.resize(300, 100);
    auto* left = new QWidget;
    auto* right = new QWidget;
    splitter.SetPane(0, 0, left);
    splitter.SetPane(0, 1, right);
    splitter.SetColumnInfo(0, 200, 10);
    splitter.RecalcLayout();
    ASSERT_FALSE(splitter.HasBeenTracked());
    const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 50), QPointF(x, 50), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&splitter, &event);
    };
    send(QEvent::MouseButtonPress, 203, Qt::LeftButton);
    send(QEvent::MouseMove, 120, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 120, Qt::NoButton);
    EXPECT_TRUE(splitter.HasBeenTracked());
    // The width follows the pointer, not the distance dragged: x = 120 less the border pixel gives
    // 119, whereas moving by 120 - 203 = -83 would give 117.
    EXPECT_EQ(left->width(), 119);
    EXPECT_EQ(right->geometry().left(), 1 + 119 + 5);
    // QRect::right() is the last pixel inside, so 298 leaves column 299 to the border.
    EXPECT_EQ(right->geometry().right(), 298);
    // Moving without a press moves nothing.
    send(QEvent::MouseMove, 60, Qt::NoButton);
    EXPECT_EQ(left->width(), 119);
}
