// CTableLayout: the numbers the table is laid out by on the engine's
// logical screen of 744 x 710: the centre rectangle the walls stand around,
// the rectangles derived from it (dice, clock, stake), the hand areas along
// the edges and the tile metrics. On a screen at most 600 pixels high (the
// compact layout) the centre lies 20 pixels lower, the large tiles shrink
// and the margins narrow. The classic table lays the same areas out in its
// view's own pixels instead (ForClassicView).
#pragma once

#include "mahjong/table/TableModel.h"
#include "platform/base/Win32Types.h"

#include <cstdint>

// The sizes and steps of every tile picture, in the order the game object
// keeps them.
struct TileMetrics {
    std::int32_t nLargeWidth;
    std::int32_t nLargeHeight;
    std::int32_t nSideWallDepth;
    std::int32_t nSideWallLength;
    std::int32_t nFrontWallStep;
    std::int32_t nFrontWallDepth;
    std::int32_t nWallThickness;
    std::int32_t nMiddle0Depth, nMiddle0Length, nMiddle0Thickness;
    std::int32_t nMiddle1Width, nMiddle1Depth, nMiddle1Thickness;
    std::int32_t nMiddle2Depth, nMiddle2Length, nMiddle2Thickness;
    std::int32_t nMiddle3Width, nMiddle3Depth, nMiddle3Thickness;
    std::int32_t nSide0Step, nSide0Depth, nSide0Width;
    std::int32_t nSide1Step, nSide1Depth, nSide1Thickness;
    std::int32_t nSide2Step, nSide2Depth, nSide2Width;
    std::int32_t nUnused;
    std::int32_t nOperationButtonWidth, nOperationButtonHeight;
    std::int32_t nSmallButtonWidth, nSmallButtonHeight;

    static TileMetrics For(bool compact);
};
static_assert(sizeof(TileMetrics) == 33 * sizeof(std::int32_t));

class CTableLayout {
public:
    static constexpr LONG kWorldWidth = mjtable::kWorldWidth;
    static constexpr LONG kWorldHeight = mjtable::kWorldHeight;
    static constexpr LONG kCentreWidth = 212;
    static constexpr LONG kCentreHeight = 120;
    static constexpr LONG kClockSize = 65;
    static constexpr int kOwnPosition = mjtable::kOwnPosition;

    // The toolbar frame's height sets the hands' distance from the edges
    // outside the compact layout.
    explicit CTableLayout(bool compact = false, LONG toolbarHeight = 36);
    // The classic table: a view of width x height, always the small tiles,
    // the hands 10 pixels from the sides and 4 from the top and bottom.
    static CTableLayout ForClassicView(LONG width, LONG height, bool compact);

    bool IsCompact() const { return m_compact; }
    LONG ToolbarHeight() const { return m_toolbarHeight; }
    LONG Width() const { return m_width; }
    LONG Height() const { return m_height; }
    bool IsClassic() const { return m_classic; }
    const TileMetrics& Metrics() const { return m_metrics; }

    LONG GetCentreTopOffset() const { return m_compact ? 10 : 30; }
    static LONG GetCentreWidth() { return kCentreWidth; }
    static LONG GetCentreHeight() { return kCentreHeight; }
    RECT GetTableCentreRect() const;
    // The area the dice roll in.
    RECT GetDiceRect() const;
    // The clock square, 10 pixels inside the centre's left edge.
    RECT GetClockRect() const;
    // The centre right of the clock, as far from it as the clock from the edge.
    RECT GetStakeRect() const;

    // Along the hand: 426 for the other positions, 14 large tiles and the gap for the own.
    LONG GetHandLength(int position) const;
    LONG GetHandBreadth(int position) const;
    LONG GetLyingOffsetX(int position) const;
    LONG GetLyingOffsetY(int position) const;
    RECT GetHandRect(int position) const;

    // Tiles of a full hand and the hand slots walked by the layout.
    static constexpr int kHandSize = mjtable::kStandingSlots;
    static constexpr int kHandSlots = mjtable::kHandSlots;

private:
    bool m_compact;
    LONG m_toolbarHeight;
    TileMetrics m_metrics;
    LONG m_width = kWorldWidth;
    LONG m_height = kWorldHeight;
    bool m_classic = false;
};
