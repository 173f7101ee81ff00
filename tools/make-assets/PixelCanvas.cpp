/*
 * Holds a picture as one row-major array of 0xAARRGGBB words and draws simple shapes into it.
 * Shapes end in SetPixel or FillRect, which clip to the canvas, so coordinates may lie partly or
 * wholly outside. Drawing replaces pixels, alpha included, and does not blend with what is there.
 */
#include "tools/make-assets/PixelCanvas.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::uint32_t Blend(std::uint32_t from, std::uint32_t to, int step, int steps)
{
    // A gradient one pixel long has no steps, and this avoids dividing by zero.
    if (steps <= 0)
        return from;
    std::uint32_t mixed = 0;
    // Mixes the four bytes separately, alpha too. Halfway from 0 to 255 (step 1 of 2) is (510 + 2)
    // / 4 = 128; from 255 down to 0 it is 255 - 128 = 127.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        // Rounded to the nearest, in integers only, so every run gives the same bytes.
        const int value = a + ((b - a) * step * 2 + (b >= a ? steps : -steps)) / (2 * steps);
        mixed |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
    }
    return mixed;
}

} // namespace

// Sizes are clamped, not refused, so a canvas has at least one pixel. It starts fully transparent.
PixelCanvas::PixelCanvas(int width, int height)
    : m_width(std::clamp(width, 1, kMaxSide))
    , m_height(std::clamp(height, 1, kMaxSide))
    , m_pixels(static_cast<std::size_t>(m_width) * m_height, 0)
{
}

void PixelCanvas::SetPixel(int x, int y, std::uint32_t argb)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[static_cast<std::size_t>(y) * m_width + x] = argb;
}

void PixelCanvas::FillRect(int x, int y, int width, int height, std::uint32_t argb)
{
    // Clipping first keeps the loops inside the array without a test per pixel; a zero or negative
    // size leaves them empty.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, m_width);
    const int bottom = std::min(y + height, m_height);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            m_pixels[static_cast<std::size_t>(row) * m_width + column] = argb;
}

void PixelCanvas::FrameRect(int x, int y, int width, int height, std::uint32_t argb)
{
    // Without this a width of 0 would still draw a column at x - 1.
    if (width <= 0 || height <= 0)
        return;
    FillRect(x, y, width, 1, argb);
    FillRect(x, y + height - 1, width, 1, argb);
    FillRect(x, y, 1, height, argb);
    FillRect(x + width - 1, y, 1, height, argb);
}

void PixelCanvas::Gradient(int x, int y, int width, int height, std::uint32_t from, std::uint32_t to, bool vertical)
{
    // One less than the length, so the first strip is exactly `from` and the last exactly `to`. A
    // length of 0 draws nothing.
    const int steps = (vertical ? height : width) - 1;
    for (int i = 0; i <= steps; ++i) {
        const std::uint32_t colour = Blend(from, to, i, steps);
        if (vertical)
            FillRect(x, y + i, width, 1, colour);
        else
            FillRect(x + i, y, 1, height, colour);
    }
}

void PixelCanvas::Line(int x1, int y1, int x2, int y2, std::uint32_t argb)
{
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // Bresenham's method in whole numbers, for any direction: the error term decides whether x, y
    // or both advance. From (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (;;) {
        // Drawn before the end test, so both ends are included and equal ends give one pixel.
        SetPixel(x1, y1, argb);
        if (x1 == x2 && y1 == y2)
            break;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += stepY;
        }
    }
}

void PixelCanvas::Disc(int centreX, int centreY, int radius, std::uint32_t argb)
{
    // The added radius makes the limit about (radius + 0.5) squared, for a rounder edge. Radius 2
    // allows 6, so (2, 1) at 5 is in and (2, 2) at 8 is out.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius)
                SetPixel(centreX + dx, centreY + dy, argb);
}

void PixelCanvas::Ring(int centreX, int centreY, int radius, int width, std::uint32_t argb)
{
    // The hole is exactly the Disc of this radius. Radius 5 and width 2 leave squared distances 13
    // to 30; a width of the full radius or more still leaves out the centre pixel.
    const int inner = std::max(radius - width, 0);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int distance = dx * dx + dy * dy;
            if (distance <= radius * radius + radius && distance > inner * inner + inner)
                SetPixel(centreX + dx, centreY + dy, argb);
        }
}

void PixelCanvas::Paste(const PixelCanvas& from, int x, int y)
{
    // Clear pixels are copied too and overwrite what was there; parts beyond the edge are dropped.
    for (int row = 0; row < from.Height(); ++row)
        for (int column = 0; column < from.Width(); ++column)
            SetPixel(x + column, y + row, from.Pixel(column, row));
}

PixelCanvas PixelCanvas::Turned(int quarterTurns) const
{
    // Brings negative turns into 0 to 3, as % keeps the sign: -1 becomes 3.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const bool sideways = turns % 2 == 1;
    PixelCanvas turned(sideways ? m_height : m_width, sideways ? m_width : m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const std::uint32_t pixel = Pixel(x, y);
            switch (turns) {
            case 0:
                turned.SetPixel(x, y, pixel);
                break;
            case 1:
                // Clockwise: the top left pixel lands at the top right. Case 3 sends it to the
                // bottom left.
                turned.SetPixel(m_height - 1 - y, x, pixel);
                break;
            case 2:
                turned.SetPixel(m_width - 1 - x, m_height - 1 - y, pixel);
                break;
            default:
                turned.SetPixel(y, m_width - 1 - x, pixel);
                break;
            }
        }
    return turned;
}
