// The frame's splitter: rows × columns of panes with thin bars between them
// that the user drags, the bars drawn in a flat colour or tiled with the
// skin's bar pictures. No scroll bars: the frame's panes scroll themselves.
#pragma once

#include "client/ui/SkinLibrary.h"
#include "platform/base/Win32Types.h"

#include <QWidget>
#include <vector>

namespace platform::ui {
class DrawContext;
}

// A row's or column's sizes, as the layout takes them.
struct SplitterPaneSize {
    int minSize = 0;
    int idealSize = 0;
    int currentSize = 0;
};

// Shares out `available` pixels (negative taken as 0) among the entries in
// order, a gap after every entry but the last; the last takes the rest. An
// entry that no longer fits its minimum gets 0 and leaves the room to the one before.
void LayoutPaneSizes(std::vector<SplitterPaneSize>& entries, int available, int gap);

class CSkinSplitter : public QWidget {
    Q_OBJECT
public:
    enum DrawKind { kSplitBox = 0, kSplitBar = 1, kSplitIntersection = 2, kSplitBorder = 3 };
    // 0: sunken border, bars in the face colour; 1: as 0 with a grey-text
    // border and bars in the colour; 2: bars tiled with the bar pictures, no
    // border; 3: as 2 with a corner picture; 4: border and bars in the colour;
    // 5 and above: nothing drawn.
    enum DrawMode { kModeSunken = 0, kModeColor = 1, kModeBitmaps = 2, kModeBitmapsCorner = 3, kModeFlat = 4 };

    CSkinSplitter(int rows, int columns, QWidget* parent = nullptr);

    // The pane becomes this splitter's child at that place.
    void SetPane(int row, int column, QWidget* pane);
    QWidget* GetPane(int row, int column) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    void SetColumnInfo(int column, int ideal, int minimum);
    void SetRowInfo(int row, int ideal, int minimum);
    const SplitterPaneSize& ColumnInfo(int column) const { return m_columns.at(column); }
    const SplitterPaneSize& RowInfo(int row) const { return m_rows.at(row); }

    void SetDrawMode(int mode) { m_drawMode = mode; }
    int GetDrawMode() const { return m_drawMode; }
    void SetColor(COLORREF color) { m_color = color; }
    // Not owned: the skin library keeps them; the holder keeps them alive across a switch.
    void SetBarBitmaps(SkinBitmap vertical, SkinBitmap horizontal);
    void SetCornerBitmap(SkinBitmap corner) { m_corner = std::move(corner); }
    // True once the user has dragged a bar (the frame then stops sharing out the width itself).
    bool HasBeenTracked() const { return m_tracked; }

    int BarWidth() const { return m_barWidth; }
    int BarHeight() const { return m_barHeight; }
    int BorderWidth() const { return m_borderWidth; }
    // The bars between columns (full height) and between rows (full width), in client pixels.
    std::vector<RECT> VerticalBarRects() const;
    std::vector<RECT> HorizontalBarRects() const;

    virtual void RecalcLayout();
    // dc null: the area only needs painting again.
    virtual void OnDrawSplitter(platform::ui::DrawContext* dc, DrawKind kind, const RECT& rect);
    // The picture repeated over the rectangle on a grid anchored at the client origin.
    static void TileBarBitmap(platform::ui::DrawContext& dc, const QImage* bitmap, const RECT& rect);
    static void DrawCornerBitmap(platform::ui::DrawContext& dc, const QImage* bitmap, POINT point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    RECT InsideRect() const;
    void PlaceChild(QWidget* window, int x, int y, int cx, int cy);
    // Which bar is under the point: a column index (vertical) or a row index; -1 none.
    int ColumnBarAt(QPoint point) const;
    int RowBarAt(QPoint point) const;
    void UpdateCursor(QPoint point);

    std::vector<SplitterPaneSize> m_rows;
    std::vector<SplitterPaneSize> m_columns;
    std::vector<QWidget*> m_panes; // row-major; children of the splitter
    int m_barWidth = 5;
    int m_barHeight = 5;
    int m_gapX = 5;
    int m_gapY = 5;
    int m_borderWidth = 1;
    int m_borderHeight = 1;
    int m_drawMode = kModeSunken;
    COLORREF m_color;
    SkinBitmap m_vertical;
    SkinBitmap m_horizontal;
    SkinBitmap m_corner;
    int m_trackColumn = -1;
    int m_trackRow = -1;
    bool m_tracked = false;
};
