// A general gradient painter: colour stops with a share of the length per
// segment, painted as bands of one colour along one of four directions. The
// pop-ups paint their background with it. Palette displays do not exist
// here, so the bands are always filled as solid colours.
#pragma once

#include "platform/base/Win32Types.h"

#include <initializer_list>
#include <vector>

namespace platform::ui {
class DrawContext;
}

// One band of the gradient: a colour over a length in pixels.
struct GradientBand {
    COLORREF color;
    int length;
};

using GradientBandList = std::vector<GradientBand>;

class CGradient {
public:
    enum Direction { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };
    // No step limit: as many bands as the colours and the length allow.
    static constexpr unsigned kUnlimitedSteps = 0xFFFFFFFFu;

    CGradient() = default;
    virtual ~CGradient() = default;

    // The colour stops in order; each of the stops − 1 segments gets the same
    // share. No colour at all leaves no stop and no segment.
    void SetColors(std::initializer_list<COLORREF> colors);
    void SetDirection(int direction) { m_direction = direction; }
    int Direction() const { return m_direction; }
    const std::vector<COLORREF>& Colors() const { return m_colors; }
    const std::vector<double>& Percentages() const { return m_percentages; }

    // Paints the part [start, end) of the gradient (end −1: the whole length)
    // into the rectangle, the gradient turned by `phase` pixels.
    virtual void Paint(platform::ui::DrawContext& dc, const RECT& rect, int start, int end, int phase);
    // The bands of [start, end) of a gradient of `total` pixels, rotated by `phase`.
    virtual void BuildBands(GradientBandList& list, int phase, int total, int start, int end, unsigned maxSteps) const;
    // The bands of [start, end) over all stops.
    virtual void BuildRangeBands(GradientBandList& list, int total, int start, int end, unsigned maxSteps) const;
    // The bands of [from, to) of one segment of `length` pixels from a to b.
    virtual void InterpolateBands(
        GradientBandList& list, COLORREF a, COLORREF b, int length, int from, int to, unsigned maxSteps) const;

    // The part of the rectangle between positions from and to (to −1: the whole length).
    RECT GetBandRect(const RECT& rect, int from, int to) const;

private:
    std::vector<COLORREF> m_colors;
    std::vector<double> m_percentages;
    int m_direction = kLeftToRight;
    float m_scale = 1.0f;
};
