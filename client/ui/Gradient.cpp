/*
 * Splits a gradient between colour stops into runs of one solid colour and fills them as
 * rectangles. Paint gets the runs from BuildBands and walks them from the start position, while
 * GetBandRect turns positions along the gradient into rectangles for the direction. BuildBands
 * handles the turn by phase and leaves the stops to BuildRangeBands, which passes the segments it
 * needs to InterpolateBands. A band carries only a length, so its order in the list is its place.
 */
#include "client/ui/Gradient.h"

#include "platform/ui/DrawContext.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

void CGradient::SetColors(std::initializer_list<COLORREF> colors)
{
    m_colors.assign(colors.begin(), colors.end());
    m_percentages.clear();
    // One stop or none leaves m_percentages empty; three stops give two segments of 50.0 each.
    if (m_colors.size() >= 2)
        m_percentages.assign(m_colors.size() - 1, 100.0 / static_cast<double>(m_colors.size() - 1));
}

// Positions count from the edge where the gradient begins, so the reversed directions subtract
// from the far edge: 10 to 30 in a rectangle from 0 to 100 becomes 70 to 90 for kRightToLeft.
RECT CGradient::GetBandRect(const RECT& rect, int from, int to) const
{
    switch (m_direction) {
    case kRightToLeft:
        return RECT { to == -1 ? rect.left : rect.right - to, rect.top, rect.right - from, rect.bottom };
    case kTopToBottom:
        return RECT { rect.left, rect.top + from, rect.right, to == -1 ? rect.bottom : rect.top + to };
    case kBottomToTop:
        return RECT { rect.left, to == -1 ? rect.top : rect.bottom - to, rect.right, rect.bottom - from };
    default:
        return RECT { rect.left + from, rect.top, to == -1 ? rect.right : rect.left + to, rect.bottom };
    }
}

void CGradient::Paint(platform::ui::DrawContext& dc, const RECT& rect, int start, int end, int phase)
{
    // A target of fewer than 8 bits a pixel cannot show the bands: the first colour only.
    const QImage* target = dc.TargetImage();
    if (target && target->depth() < 8) {
        dc.FillSolidRect(GetBandRect(rect, start, end), m_colors.empty() ? 0 : m_colors.front());
        return;
    }
    const bool vertical = m_direction == kTopToBottom || m_direction == kBottomToTop;
    const int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    if (end == -1)
        end = length;
    const int total = static_cast<int>(static_cast<float>(length) * m_scale);
    GradientBandList bands;
    BuildBands(bands, phase, total, start, end, kUnlimitedSteps);
    int position = start;
    for (const GradientBand& band : bands) {
        dc.FillSolidRect(GetBandRect(rect, position, position + band.length), band.color);
        position += band.length;
    }
}

void CGradient::BuildBands(GradientBandList& list, int phase, int total, int start, int end, unsigned maxSteps) const
{
    // Brings phase into the range 0 to total − 1: with a total of 100, −30 becomes 70. A total of
    // 0 is skipped because the modulo would divide by zero.
    if (total != 0) {
        while (phase < 0)
            phase += total;
        phase %= total;
    }
    if (phase == 0 || m_colors.size() < 2) {
        BuildRangeBands(list, total, start, end, maxSteps);
        return;
    }
    // The whole length is built, not just the range, because the turn can bring bands from outside
    // [start, end) into it.
    GradientBandList full;
    BuildRangeBands(full, total, 0, -1, maxSteps);
    if (end == -1)
        end = total;
    if (full.size() < 2) {
        list.push_back(GradientBand { m_colors.front(), end - start });
        return;
    }
    // The last `phase` pixels of the gradient move in front of the rest.
    GradientBandList front;
    std::size_t keep = full.size();
    int moved = 0;
    // Takes whole bands from the end while they fit. With lengths 40, 30, 30 and phase 50 the last
    // 30 moves; the next would make 60, so only 20 pixels are cut from it and the new order is 20,
    // 30, 40, 10.
    while (keep > 0 && moved + full[keep - 1].length <= phase) {
        moved += full[keep - 1].length;
        --keep;
    }
    if (keep > 0 && moved < phase) {
        GradientBand& straddling = full[keep - 1];
        const int tail = phase - moved;
        front.push_back(GradientBand { straddling.color, tail });
        straddling.length -= tail;
    }
    front.insert(front.end(), full.begin() + static_cast<std::ptrdiff_t>(keep), full.end());
    front.insert(front.end(), full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
    int position = 0;
    for (const GradientBand& band : front) {
        const int bandEnd = position + band.length;
        if (bandEnd > start && band.length > 0) {
            const int lo = std::max(position, start);
            const int hi = std::min(bandEnd, end);
            if (hi > lo)
                list.push_back(GradientBand { band.color, hi - lo });
            if (bandEnd >= end)
                break;
        }
        position = bandEnd;
    }
}

void CGradient::BuildRangeBands(GradientBandList& list, int total, int start, int end, unsigned maxSteps) const
{
    if (end == -1)
        end = total;
    if (m_colors.empty())
        return;
    if (m_colors.size() == 1) {
        list.push_back(GradientBand { m_colors.front(), end - start });
        return;
    }
    const std::size_t segments = m_colors.size() - 1;
    const unsigned perSegment = maxSteps / static_cast<unsigned>(segments);
    double sum = 0.0;
    int segmentStart = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        sum += m_percentages[i];
        const int computedEnd = static_cast<int>(static_cast<double>(total) * sum * 0.01);
        // The last segment ends at total itself, since the truncated sum could stop a pixel short.
        // Three segments over 100 pixels end at 33, 66 and 100.
        const int segmentEnd = i + 1 == segments ? total : computedEnd;
        if (segmentEnd >= start) {
            const int stop = std::min(segmentEnd, end);
            InterpolateBands(list, m_colors[i], m_colors[i + 1], segmentEnd - segmentStart,
                std::max(segmentStart, start) - segmentStart, stop - segmentStart, perSegment);
            if (stop == end)
                break;
        }
        segmentStart = computedEnd;
    }
}

void CGradient::InterpolateBands(
    GradientBandList& list, COLORREF a, COLORREF b, int length, int from, int to, unsigned maxSteps) const
{
    if (to == -1)
        to = length;
    if (length <= 0 || to <= from)
        return;
    const int dR = GetRValue(b) - GetRValue(a);
    const int dG = GetGValue(b) - GetGValue(a);
    const int dB = GetBValue(b) - GetBValue(a);
    // One step per unit of the largest channel difference, capped by maxSteps and by the pixels,
    // and at least one, so equal colours give a single band. The type is long long because
    // kUnlimitedSteps does not fit an int.
    long long steps = std::max({ std::abs(dR), std::abs(dG), std::abs(dB) });
    steps = std::min<long long>(steps, maxSteps);
    steps = std::min<long long>(steps, length);
    steps = std::max<long long>(steps, 1);
    const float pixelsPerStep = static_cast<float>(length) / static_cast<float>(steps);
    const float incR = static_cast<float>(dR) / static_cast<float>(steps);
    const float incG = static_cast<float>(dG) / static_cast<float>(steps);
    const float incB = static_cast<float>(dB) / static_cast<float>(steps);
    // A step has the colour at its own start, so b is not reached here: red 0 to 200 in 4 steps
    // gives 0, 50, 100, 150. The edges are truncated too: 10 pixels in 4 steps split at 2, 5 and
    // 7.
    for (long long u = 0; u < steps; ++u) {
        int lo = static_cast<int>(static_cast<float>(u) * pixelsPerStep);
        int hi = u + 1 == steps ? length : static_cast<int>(static_cast<float>(u + 1) * pixelsPerStep);
        if (hi < from)
            continue;
        lo = std::max(lo, from);
        hi = std::min(hi, to);
        const auto channel = [u](int base, float increment) {
            return static_cast<BYTE>((base + static_cast<int>(static_cast<float>(u) * increment)) & 0xFF);
        };
        const COLORREF color
            = RGB(channel(GetRValue(a), incR), channel(GetGValue(a), incG), channel(GetBValue(a), incB));
        if (hi > lo)
            list.push_back(GradientBand { color, hi - lo });
        if (hi >= to)
            break;
    }
}
