/*
 * Collects the coverage of one glyph in a square of bytes and tracks the rectangle that has been
 * written. AddBitmap and FillRect clip to the square, write, and report their area to Touch; View
 * hands out that rectangle, and Clear zeroes nothing outside it. Any new way of writing has to
 * call Touch as well, or its pixels would survive Clear.
 */
#include "engine/text/GlyphBuffer.h"

#include <algorithm>
#include <cstring>

GlyphBuffer::GlyphBuffer()
    : m_coverage(static_cast<std::size_t>(kSide) * kSide, 0)
{
}

void GlyphBuffer::Touch(int left, int top, int right, int bottom)
{
    // Expects bounds already clipped to the square, with right and bottom one past the last pixel.
    m_left = std::min(m_left, left);
    m_top = std::min(m_top, top);
    m_right = std::max(m_right, right);
    m_bottom = std::max(m_bottom, bottom);
}

void GlyphBuffer::AddBitmap(int left, int top, int width, int rows, const BYTE* bitmap, int pitch)
{
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, kSide);
    const int y1 = std::min(top + rows, kSide);
    if (bitmap == nullptr || x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y) {
        // Skips what was clipped at the top and left: a bitmap 10 wide at left -3 starts at its
        // fourth column and fills columns 0 to 6.
        const BYTE* source = bitmap + static_cast<std::ptrdiff_t>(y - top) * pitch + (x0 - left);
        BYTE* row = &m_coverage[static_cast<std::size_t>(y) * kSide];
        for (int x = x0; x < x1; ++x, ++source)
            row[x] = std::max(row[x], *source);
    }
    Touch(x0, y0, x1, y1);
}

void GlyphBuffer::FillRect(int left, int top, int width, int height)
{
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, kSide);
    const int y1 = std::min(top + height, kSide);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y)
        std::memset(&m_coverage[static_cast<std::size_t>(y) * kSide + x0], 255, static_cast<std::size_t>(x1 - x0));
    Touch(x0, y0, x1, y1);
}

GlyphView GlyphBuffer::View(int columns, int rows) const
{
    GlyphView view;
    // Right and bottom are cut to the cell asked for, and nothing left inside gives the default
    // view.
    const int right = std::min(m_right, std::min(columns, kSide));
    const int bottom = std::min(m_bottom, std::min(rows, kSide));
    if (m_left >= right || m_top >= bottom)
        return view;
    // The view points into the buffer without copying, so later writes and Clear change what it
    // shows.
    view.data = &m_coverage[static_cast<std::size_t>(m_top) * kSide + m_left];
    view.stride = kSide;
    view.left = m_left;
    view.top = m_top;
    view.width = right - m_left;
    view.height = bottom - m_top;
    return view;
}

void GlyphBuffer::Clear()
{
    for (int y = m_top; y < m_bottom; ++y)
        std::memset(
            &m_coverage[static_cast<std::size_t>(y) * kSide + m_left], 0, static_cast<std::size_t>(m_right - m_left));
    // This inverted rectangle means "nothing written": the next Touch replaces all four bounds,
    // and another Clear has no rows to visit.
    m_left = m_top = kSide;
    m_right = m_bottom = 0;
}
