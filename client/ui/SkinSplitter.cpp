/*
 * Lays out a grid of panes, draws the bars between them and lets the user drag those bars. Sizes
 * flow one way: SetColumnInfo, SetRowInfo or a drag writes idealSize, LayoutPaneSizes turns it
 * into currentSize, and RecalcLayout places the panes from that. Painting and hit testing rebuild
 * the bar rectangles from the same currentSize values, so RecalcLayout has to run after a change
 * before either of them is right. Columns and rows are shared out independently, by the same
 * function.
 */
#include "client/ui/SkinSplitter.h"

#include "platform/ui/Colors.h"
#include "platform/ui/DrawContext.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

using namespace platform::ui;

// Walks the entries once, with room holding the pixels still unassigned. With 300 available, a gap
// of 5, an ideal of 100 and a last entry of minimum 20, the first gets 100, the gap 5 and the last
// 195.
void LayoutPaneSizes(std::vector<SplitterPaneSize>& entries, int available, int gap)
{
    if (entries.empty())
        return;
    int room = std::max(available, 0);
    const std::size_t last = entries.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        // The ideal itself is overwritten, so an entry dragged below its minimum closes and stays
        // closed in later layouts until a new ideal is set.
        if (entries[i].idealSize < entries[i].minSize)
            entries[i].idealSize = 0;
        entries[i].currentSize = entries[i].idealSize;
    }
    // INT_MAX exceeds any normal room, so the last entry ends in the capping branch below and is
    // cut to what is left.
    entries[last].currentSize = INT_MAX; // the last takes the rest
    for (std::size_t i = 0; i <= last; ++i) {
        SplitterPaneSize& entry = entries[i];
        if (room == 0) {
            entry.currentSize = 0;
            continue;
        }
        // The first entry has none before it to take its room, so it is shrunk by the capping
        // branch instead of being dropped.
        if (room < entry.minSize && i > 0) {
            entry.currentSize = 0;
            // The entry before regains the room and ends gap - 2 short of the edge when the gap is
            // 5. With 300 available and an ideal of 290, 5 are left after the gap; a last entry of
            // minimum 20 gets 0 and the first becomes 290 + 5 + 2 = 297.
            entries[i - 1].currentSize += room + 2;
            room = 0;
        } else if (entry.currentSize == 0) {
            // stays hidden
        } else if (entry.currentSize > room) {
            entry.currentSize = room;
            room = 0;
        } else {
            room -= entry.currentSize;
        }
        if (i == last)
            break;
        if (room > gap) {
            room -= gap; // room for the bar
        } else {
            // Too little is left for a gap and another pane, so the entry takes it all and then
            // gives back gap - 2 for the visible part of its bar. An ideal of 297 in 300 with a
            // gap of 5 becomes 300 and then 297 again. The test keeps a tiny entry from going to
            // zero or below.
            entry.currentSize += room;
            if (entry.currentSize > gap - 2)
                entry.currentSize -= gap - 2;
            room = 0;
        }
    }
}

// At least one row and one column are made, whatever is asked for. m_panes is sized from m_rows
// and m_columns, so those must stay declared before it.
CSkinSplitter::CSkinSplitter(int rows, int columns, QWidget* parent)
    : QWidget(parent)
    , m_rows(static_cast<std::size_t>(std::max(rows, 1)))
    , m_columns(static_cast<std::size_t>(std::max(columns, 1)))
    , m_panes(m_rows.size() * m_columns.size(), nullptr)
    , m_color(GetSysColor(COLOR_BTNSHADOW))
{
    // Moves must arrive with no button held too, or the cursor would not change over a bar.
    setMouseTracking(true);
}

void CSkinSplitter::SetPane(int row, int column, QWidget* pane)
{
    if (row < 0 || column < 0 || row >= RowCount() || column >= ColumnCount())
        return;
    QWidget*& slot = m_panes[static_cast<std::size_t>(row) * m_columns.size() + column];
    slot = pane;
    if (pane != nullptr) {
        // setParent hides a widget, hence the show() after it; RecalcLayout then hides the pane
        // again if its cell has no size.
        pane->setParent(this);
        pane->show();
    }
    RecalcLayout();
}

QWidget* CSkinSplitter::GetPane(int row, int column) const
{
    if (row < 0 || column < 0 || row >= RowCount() || column >= ColumnCount())
        return nullptr;
    return m_panes[static_cast<std::size_t>(row) * m_columns.size() + column];
}

// Stores the sizes only; they reach the screen at the next RecalcLayout.
void CSkinSplitter::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= ColumnCount())
        return;
    m_columns[column].idealSize = ideal;
    m_columns[column].minSize = minimum;
}

void CSkinSplitter::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= RowCount())
        return;
    m_rows[row].idealSize = ideal;
    m_rows[row].minSize = minimum;
}

void CSkinSplitter::SetBarBitmaps(SkinBitmap vertical, SkinBitmap horizontal)
{
    m_vertical = std::move(vertical);
    m_horizontal = std::move(horizontal);
}

RECT CSkinSplitter::InsideRect() const
{
    return RECT { m_borderWidth, m_borderHeight, width() - m_borderWidth, height() - m_borderHeight };
}

// Negative sizes are taken as 0. Visibility is decided by cx and cy and not by the final
// rectangle, because the border adjustment makes even an empty cell 2 by 2 pixels.
void CSkinSplitter::PlaceChild(QWidget* window, int x, int y, int cx, int cy)
{
    QRect place(x, y, std::max(cx, 0), std::max(cy, 0));
    // A pane with its own sunken edge, or a nested splitter, covers the border too.
    const auto* frame = qobject_cast<const QFrame*>(window);
    if (qobject_cast<const CSkinSplitter*>(window) != nullptr || (frame && frame->frameShape() != QFrame::NoFrame))
        place.adjust(-1, -1, 1, 1);
    if (window->geometry() != place)
        window->setGeometry(place);
    window->setVisible(cx > 0 && cy > 0);
}

// With a width of 302 and a border of 1, a first column of 100 is placed at x = 1, its bar covers
// 101 to 105, and the second column starts at 106. The bar rectangles and the drag code add up
// sizes and gaps the same way, so a change to this stepping has to be made in all of them.
void CSkinSplitter::RecalcLayout()
{
    const RECT inside = InsideRect();
    LayoutPaneSizes(m_columns, inside.right - inside.left, m_gapX);
    LayoutPaneSizes(m_rows, inside.bottom - inside.top, m_gapY);
    int y = inside.top;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        int x = inside.left;
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            if (QWidget* pane = m_panes[row * m_columns.size() + column])
                PlaceChild(pane, x, y, m_columns[column].currentSize, m_rows[row].currentSize);
            x += m_columns[column].currentSize + m_gapX;
        }
        y += m_rows[row].currentSize + m_gapY;
    }
    update(); // every bar is painted again
}

std::vector<RECT> CSkinSplitter::VerticalBarRects() const
{
    std::vector<RECT> bars;
    const RECT inside = InsideRect();
    int x = inside.left;
    for (std::size_t column = 0; column + 1 < m_columns.size(); ++column) {
        x += m_columns[column].currentSize;
        bars.push_back(RECT { x, inside.top, x + m_barWidth, inside.bottom });
        x += m_gapX;
    }
    return bars;
}

std::vector<RECT> CSkinSplitter::HorizontalBarRects() const
{
    std::vector<RECT> bars;
    const RECT inside = InsideRect();
    int y = inside.top;
    for (std::size_t row = 0; row + 1 < m_rows.size(); ++row) {
        y += m_rows[row].currentSize;
        bars.push_back(RECT { inside.left, y, inside.right, y + m_barHeight });
        y += m_gapY;
    }
    return bars;
}

void CSkinSplitter::TileBarBitmap(DrawContext& dc, const QImage* bitmap, const RECT& rect)
{
    // An empty picture must stop here, since its width and height are divisors below.
    if (bitmap == nullptr || bitmap->width() == 0 || bitmap->height() == 0)
        return;
    const int w = bitmap->width();
    const int h = bitmap->height();
    // The grid of tiles starts at the client origin, so neighbouring bars continue one pattern.
    for (int top = rect.top; top < rect.bottom;) {
        // The remainder of a negative number is negative in C++, so h is added before the second
        // one: for h = 8, top = -3 gives row 5.
        const int sourceY = ((top % h) + h) % h;
        const int rowHeight = std::min(h - sourceY, static_cast<int>(rect.bottom) - top);
        for (int left = rect.left; left < rect.right;) {
            const int sourceX = ((left % w) + w) % w;
            // The first tile is cut to reach the grid. With w = 8 and a bar from 101 to 106, 3
            // pixels are copied from column 5, then 2 from column 0. The width is at least 1, so
            // the loop always advances.
            const int tileWidth = std::min(w - sourceX, static_cast<int>(rect.right) - left);
            dc.BitBlt(left, top, tileWidth, rowHeight, *bitmap, sourceX, sourceY);
            left += tileWidth;
        }
        top += rowHeight;
    }
}

void CSkinSplitter::DrawCornerBitmap(DrawContext& dc, const QImage* bitmap, POINT point)
{
    if (bitmap == nullptr || bitmap->width() == 0)
        return;
    dc.BitBlt(point.x, point.y, bitmap->width(), bitmap->height(), *bitmap, 0, 0);
}

// Modes outside the known range draw nothing at all. The two bitmap modes draw no border, and the
// sunken mode leaves its bars in the plain face colour.
void CSkinSplitter::OnDrawSplitter(DrawContext* dc, DrawKind kind, const RECT& rect)
{
    if (dc == nullptr) {
        update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
        return;
    }
    if (m_drawMode < kModeSunken || m_drawMode > kModeFlat)
        return;
    if (kind == kSplitBorder) {
        switch (m_drawMode) {
        case kModeSunken:
            dc->Draw3dRect(rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            break;
        case kModeColor:
            dc->Draw3dRect(rect, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNHIGHLIGHT));
            break;
        case kModeFlat:
            dc->Draw3dRect(rect, m_color, m_color);
            break;
        default:
            break;
        }
        return;
    }
    // Laid down first so that a bar whose picture is missing still shows the face colour.
    dc->FillSolidRect(rect, GetSysColor(COLOR_BTNFACE)); // the base's face
    if (kind != kSplitBar)
        return;
    switch (m_drawMode) {
    case kModeColor:
    case kModeFlat:
        dc->FillSolidRect(rect, m_color);
        break;
    case kModeBitmaps:
    case kModeBitmapsCorner: {
        // The shape tells the direction: a bar between rows is wider than it is tall.
        const bool wide = rect.right - rect.left > rect.bottom - rect.top;
        TileBarBitmap(*dc, (wide ? m_horizontal : m_vertical).get(), rect);
        if (m_drawMode == kModeBitmapsCorner)
            DrawCornerBitmap(*dc, m_corner.get(), POINT { rect.left, rect.top });
        break;
    }
    default:
        break;
    }
}

void CSkinSplitter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawContext dc(painter);
    OnDrawSplitter(&dc, kSplitBorder, RECT { 0, 0, width(), height() });
    const std::vector<RECT> vertical = VerticalBarRects();
    const std::vector<RECT> horizontal = HorizontalBarRects();
    for (const RECT& bar : vertical)
        OnDrawSplitter(&dc, kSplitBar, bar);
    // Drawn after the column bars, so the row bars lie on top where the two cross.
    for (const RECT& bar : horizontal)
        OnDrawSplitter(&dc, kSplitBar, bar);
}

void CSkinSplitter::resizeEvent(QResizeEvent*)
{
    RecalcLayout();
}

namespace {

// Right and bottom edges are excluded, so a bar from 101 to 106 is hit at 101 to 105.
int BarIndexAt(const std::vector<RECT>& bars, QPoint point)
{
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (point.x() >= bars[i].left && point.x() < bars[i].right && point.y() >= bars[i].top
            && point.y() < bars[i].bottom)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int CSkinSplitter::ColumnBarAt(QPoint point) const
{
    return BarIndexAt(VerticalBarRects(), point);
}

int CSkinSplitter::RowBarAt(QPoint point) const
{
    return BarIndexAt(HorizontalBarRects(), point);
}

void CSkinSplitter::UpdateCursor(QPoint point)
{
    // A held bar counts as well, which keeps the drag cursor when the pointer runs off the bar.
    const bool column = ColumnBarAt(point) >= 0 || m_trackColumn >= 0;
    const bool row = RowBarAt(point) >= 0 || m_trackRow >= 0;
    if (column && row)
        setCursor(Qt::SizeAllCursor);
    else if (column)
        setCursor(Qt::SplitHCursor);
    else if (row)
        setCursor(Qt::SplitVCursor);
    else
        unsetCursor();
}

void CSkinSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // At a crossing both indexes are set and one drag moves a column and a row together. A press
    // beside the bars leaves both at -1.
    m_trackColumn = ColumnBarAt(point);
    m_trackRow = RowBarAt(point);
}

void CSkinSplitter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    UpdateCursor(point);
    if (m_trackColumn < 0 && m_trackRow < 0)
        return;
    const RECT inside = InsideRect();
    // The pane before the bar takes the size the pointer gives it; the layout keeps the rest in order.
    if (m_trackColumn >= 0) {
        int start = inside.left;
        for (int c = 0; c < m_trackColumn; ++c)
            start += m_columns[c].currentSize + m_gapX;
        // start is the left edge of the pane before the bar, summed from the sizes on screen. For
        // bar 1, with a border of 1 and a first column of 100, it is 1 + 100 + 5 = 106, so a
        // pointer at 186 asks for 80. A pointer left of start asks for 0.
        m_columns[m_trackColumn].idealSize = std::max(0, point.x() - start);
    }
    if (m_trackRow >= 0) {
        int start = inside.top;
        for (int r = 0; r < m_trackRow; ++r)
            start += m_rows[r].currentSize + m_gapY;
        m_rows[m_trackRow].idealSize = std::max(0, point.y() - start);
    }
    // Set only by a move with a bar held, so a mere click on a bar does not count as tracking.
    m_tracked = true;
    RecalcLayout();
}

void CSkinSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared before UpdateCursor, which would otherwise still see a held bar and keep the drag
    // cursor.
    m_trackColumn = -1;
    m_trackRow = -1;
    UpdateCursor(event->position().toPoint());
}
