/*
 * Turns the view size and the compact and classic flags into the rectangles and offsets the table
 * is drawn by. The dice, clock and stake areas are derived from the centre rectangle, so moving
 * the centre moves them with it. The hand areas come from the view size instead; only the own
 * hand's size follows the tile metrics, while the others use fixed numbers.
 */
#include "mahjong/table/TableLayout.h"

TileMetrics TileMetrics::For(bool compact)
{
    TileMetrics m {};
    m.nLargeWidth = compact ? 42 : 54;
    m.nLargeHeight = compact ? 60 : 77;
    m.nSideWallDepth = 13;
    m.nSideWallLength = 22;
    m.nFrontWallStep = 17;
    m.nFrontWallDepth = 16;
    m.nWallThickness = 10;
    m.nMiddle0Depth = m.nMiddle2Depth = 21;
    m.nMiddle0Length = m.nMiddle2Length = 33;
    m.nMiddle0Thickness = m.nMiddle2Thickness = 11;
    m.nMiddle1Width = m.nMiddle3Width = 26;
    m.nMiddle1Depth = m.nMiddle3Depth = 25;
    m.nMiddle1Thickness = m.nMiddle3Thickness = 11;
    m.nSide0Step = m.nSide1Step = m.nSide2Step = 26;
    m.nSide0Depth = m.nSide2Depth = 23;
    m.nSide0Width = m.nSide2Width = 19;
    m.nSide1Depth = 25;
    m.nSide1Thickness = 12;
    m.nOperationButtonWidth = m.nOperationButtonHeight = 40;
    m.nSmallButtonWidth = m.nSmallButtonHeight = 30;
    return m;
}

CTableLayout::CTableLayout(bool compact, LONG toolbarHeight)
    : m_compact(compact)
    , m_toolbarHeight(toolbarHeight)
    , m_metrics(TileMetrics::For(compact))
{
}

CTableLayout CTableLayout::ForClassicView(LONG width, LONG height, bool compact)
{
    CTableLayout layout(compact, 0);
    // The constructor chose the metrics by the compact flag; this puts the small set in their
    // place whatever the flag says. The flag itself stays and still sets the hand margin and the
    // centre offset.
    layout.m_metrics = TileMetrics::For(true);
    layout.m_width = width;
    layout.m_height = height;
    layout.m_classic = true;
    return layout;
}

RECT CTableLayout::GetTableCentreRect() const
{
    RECT r;
    r.left = m_width / 2 - kCentreWidth / 2;
    // On the 744 x 710 world the left is 372 - 106 = 266 and the top 355 - 60 - 30 = 265, or 285
    // when compact.
    r.top = m_height / 2 - kCentreHeight / 2 - GetCentreTopOffset();
    r.right = r.left + kCentreWidth;
    r.bottom = r.top + kCentreHeight;
    return r;
}

RECT CTableLayout::GetDiceRect() const
{
    const RECT c = GetTableCentreRect();
    RECT r;
    // 106 is half of 212, so the area spans the full centre width.
    r.left = c.left + kCentreWidth / 2 - 106;
    r.top = c.top + kCentreHeight / 2 - 49;
    r.right = r.left + 212;
    r.bottom = r.top + 99;
    return r;
}

RECT CTableLayout::GetClockRect() const
{
    const RECT c = GetTableCentreRect();
    RECT r;
    r.left = c.left + 10;
    r.top = (c.top + c.bottom) / 2 - kClockSize / 2;
    r.right = r.left + kClockSize;
    r.bottom = r.top + kClockSize;
    return r;
}

RECT CTableLayout::GetStakeRect() const
{
    const RECT c = GetTableCentreRect();
    const RECT clock = GetClockRect();
    RECT r = c;
    // With the centre's left at 266 the clock spans 276 to 341, so the stake starts at 341 + 10 =
    // 351.
    r.left = clock.right + (clock.left - c.left);
    return r;
}

LONG CTableLayout::GetHandLength(int position) const
{
    if (position == kOwnPosition)
        return kHandSize * m_metrics.nLargeWidth + 12;
    return (kHandSize + 2) * 26 + 10;
}

LONG CTableLayout::GetHandBreadth(int position) const
{
    if (position == kOwnPosition)
        return m_metrics.nLargeHeight + 10;
    return 23 + 26;
}

LONG CTableLayout::GetLyingOffsetX(int position) const
{
    // 49 - 33 = 16 sets a lying tile 33 pixels wide flush with the right edge of the area.
    return position == 2 ? GetHandBreadth(2) - 33 : 0;
}

LONG CTableLayout::GetLyingOffsetY(int position) const
{
    if (position == 1)
        return 11;
    if (position == kOwnPosition)
        return (GetHandBreadth(kOwnPosition) - 11 - 25) / 2;
    return 0;
}

RECT CTableLayout::GetHandRect(int position) const
{
    const LONG length = GetHandLength(position);
    const LONG breadth = GetHandBreadth(position);
    const LONG margin = m_compact ? 16 : 10;
    // From the sides and from the top and bottom.
    LONG side = m_compact ? 10 : m_toolbarHeight + 4;
    LONG end = side;
    if (m_classic) {
        side = 10;
        end = 4;
    }
    // A side hand is 426 long, so the default layout starts it at 355 - 213 - 10 - 30 = 102.
    const LONG sideTop = m_height / 2 - length / 2 - margin - GetCentreTopOffset();
    RECT r {};
    switch (position) {
    case 0:
        r = RECT { side, sideTop, side + breadth, sideTop + length };
        break;
    case 1:
        r.left = m_width / 2 - length / 2;
        r = RECT { r.left, end, r.left + length, end + breadth };
        break;
    case 2:
        r = RECT { m_width - side - breadth, sideTop, m_width - side, sideTop + length };
        break;
    case kOwnPosition:
        r.left = m_width / 2 - length / 2;
        r = RECT { r.left, m_height - end - breadth, r.left + length, m_height - end };
        break;
    // An unknown position keeps the all-zero rectangle.
    default:
        break;
    }
    return r;
}
