/*
 * Stretches in two steps per destination row: two source rows are mixed into a scratch row, and
 * that row is then mixed along its columns. The position tables from Samples drive both steps, and
 * StretchBlock runs them over a block of destination rows and columns. StretchSmooth passes the
 * whole target as one block. StretchSmoothAreas and StretchedAreas share ReadingArea, which
 * searches the same tables backwards to find the destination block that reads a source area, so
 * the reported rectangles match the pixels written.
 */
#include "engine/render/SmoothStretch.h"

#include "engine/render/SimdStretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Sample = StretchSample;

// Where each destination index falls in the source: centres map onto
// centres, (i + 0.5) * from / to - 0.5, in 8-bit fractions.
std::vector<Sample> Samples(int from, int to)
{
    std::vector<Sample> samples(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        // The product needs 64 bits, since large pictures exceed 32. Stretching 2 pixels to 4
        // gives positions -64, 64, 192 and 320: the first clamps to pixel 0, the next two mix
        // pixels 0 and 1 with weights 64 and 192, and the last clamps to pixel 1.
        const std::int64_t position = ((2 * static_cast<std::int64_t>(i) + 1) * from * 256) / (2 * to) - 128;
        Sample& s = samples[static_cast<std::size_t>(i)];
        if (position <= 0) {
            // Left of the first source centre there is nothing to mix with, so both indices name
            // pixel 0 and the weight has no influence.
            s.first = s.second = 0;
        } else {
            s.first = static_cast<int>(position >> 8);
            s.weight = static_cast<DWORD>(position & 255);
            // At or past the last source centre, second would point beyond the picture, so both
            // indices stay on the last pixel.
            if (s.first >= from - 1) {
                s.first = s.second = from - 1;
                s.weight = 0;
            } else {
                s.second = s.first + 1;
            }
        }
    }
    return samples;
}

// a * (256 - weight) + b * weight, two channels at a time in 16-bit lanes.
DWORD Mix(DWORD a, DWORD b, DWORD weight)
{
    // The two weights add up to 256, so a lane holds at most 255 * 256 + 128 = 65408 and never
    // carries into its neighbour. The added 128 rounds to nearest: 10 and 20 at weight 64 give
    // (1920 + 1280 + 128) >> 8 = 13.
    const DWORD keep = 256 - weight;
    const DWORD redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    const DWORD alphaGreen
        = ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    return redBlue | (alphaGreen << 8);
}

// The destination indices [begin, end) whose samples read any source index
// of [from, to): the samples' indices only grow along the destination.
struct Span {
    int begin = 0;
    int end = 0;
};

Span Reading(const std::vector<Sample>& samples, int from, int to)
{
    // The binary searches need both indices to be non-decreasing. For 2 pixels stretched to 4,
    // source range [1, 2) gives destinations [1, 4), because destination 0 reads only pixel 0.
    const auto begin
        = std::partition_point(samples.begin(), samples.end(), [&](const Sample& s) { return s.second < from; });
    // Searching on from begin keeps the span from running backwards. It comes out empty when a
    // shrinking stretch skips the source range altogether: with 8 pixels shrunk to 2, nobody reads
    // pixel 3.
    const auto end = std::partition_point(begin, samples.end(), [&](const Sample& s) { return s.first < to; });
    return { static_cast<int>(begin - samples.begin()), static_cast<int>(end - samples.begin()) };
}

// Destination rows [rows.begin, rows.end) and columns [columns.begin,
// columns.end): each row mixes its two source rows once, over the source
// columns those destination columns read, then along the row.
void StretchBlock(const PixelSurface& source, PixelSurface& target, const std::vector<Sample>& columnSamples,
    const ColumnTaps& columnTaps, const std::vector<Sample>& rowSamples, Span rows, Span columns,
    std::vector<DWORD>& mixed)
{
    // The lookups of the first and last column below need at least one column.
    if (rows.begin >= rows.end || columns.begin >= columns.end)
        return;
    // As the indices grow along the row, the first column's first and the last column's second
    // bound all the source columns this block reads.
    const std::size_t firstSource
        = static_cast<std::size_t>(columnSamples[static_cast<std::size_t>(columns.begin)].first);
    const std::size_t lastSource
        = static_cast<std::size_t>(columnSamples[static_cast<std::size_t>(columns.end - 1)].second);
    const DWORD* pixels = source.Pixels();
    const std::size_t stride = static_cast<std::size_t>(source.Width());
    for (int y = rows.begin; y < rows.end; ++y) {
        const Sample& row = rowSamples[static_cast<std::size_t>(y)];
        const DWORD* upper = pixels + static_cast<std::size_t>(row.first) * stride;
        const DWORD* lower = pixels + static_cast<std::size_t>(row.second) * stride;
        const int sourceCount = static_cast<int>(lastSource - firstSource) + 1;
        // At weight 0 Mix would return the upper pixel unchanged, so a copy gives the same result.
        if (row.weight == 0) {
            std::copy(
                upper + firstSource, upper + lastSource + 1, mixed.begin() + static_cast<std::ptrdiff_t>(firstSource));
        } else {
            // The call answers how many pixels it has done, and the loop finishes the rest. Both
            // must round alike, because a pixel may fall to one in a whole stretch and to the
            // other in a partial one.
            const std::size_t done = static_cast<std::size_t>(MixRowsSimd(
                mixed.data() + firstSource, upper + firstSource, lower + firstSource, sourceCount, row.weight));
            for (std::size_t x = firstSource + done; x <= lastSource; ++x)
                mixed[x] = Mix(upper[x], lower[x], row.weight);
        }
        DWORD* out = target.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.Width());
        // The scratch row is indexed by absolute source column, hence the unshifted pointer.
        // Outside firstSource to lastSource it may still hold values of earlier rows or blocks.
        const int done
            = MixColumnsSimd(out + columns.begin, mixed.data(), source.Width(), columnTaps, columns.begin, columns.end);
        for (int x = columns.begin + done; x < columns.end; ++x) {
            const Sample& column = columnSamples[static_cast<std::size_t>(x)];
            out[x] = Mix(mixed[static_cast<std::size_t>(column.first)], mixed[static_cast<std::size_t>(column.second)],
                column.weight);
        }
    }
}

// Samples divides by the target size and clamps to the last source index, so both sizes must be
// positive before it runs.
bool Stretchable(const PixelSurface& source, const PixelSurface& target)
{
    return source.Width() > 0 && source.Height() > 0 && target.Width() > 0 && target.Height() > 0;
}

// The target rows and columns that read an area of the source, the area
// clipped to the source; false when nothing of it lies in the source.
bool ReadingArea(const std::vector<Sample>& columns, const std::vector<Sample>& rows, int sourceWidth, int sourceHeight,
    const RECT& area, Span& rowSpan, Span& columnSpan)
{
    const int left = std::max(0, static_cast<int>(area.left));
    const int top = std::max(0, static_cast<int>(area.top));
    const int right = std::min(sourceWidth, static_cast<int>(area.right));
    const int bottom = std::min(sourceHeight, static_cast<int>(area.bottom));
    if (left >= right || top >= bottom)
        return false;
    rowSpan = Reading(rows, top, bottom);
    columnSpan = Reading(columns, left, right);
    // An area inside the source can still have no readers when the picture shrinks, and then there
    // is nothing to redraw.
    return rowSpan.begin < rowSpan.end && columnSpan.begin < columnSpan.end;
}

} // namespace

void StretchSmooth(const PixelSurface& source, PixelSurface& target)
{
    if (!Stretchable(source, target))
        return;
    // One scratch row as wide as the source serves the whole stretch, as each destination row
    // refills the part it reads.
    std::vector<DWORD> mixed(static_cast<std::size_t>(source.Width()));
    const std::vector<Sample> columns = Samples(source.Width(), target.Width());
    StretchBlock(source, target, columns, ColumnTaps(columns), Samples(source.Height(), target.Height()),
        { 0, target.Height() }, { 0, target.Width() }, mixed);
}

void StretchSmoothAreas(const PixelSurface& source, PixelSurface& target, std::span<const RECT> areas)
{
    if (!Stretchable(source, target) || areas.empty())
        return;
    const std::vector<Sample> columns = Samples(source.Width(), target.Width());
    const std::vector<Sample> rows = Samples(source.Height(), target.Height());
    const ColumnTaps columnTaps(columns);
    std::vector<DWORD> mixed(static_cast<std::size_t>(source.Width()));
    // Overlapping areas do no harm: the shared pixels are computed again from the source, not from
    // their earlier result.
    for (const RECT& area : areas) {
        Span rowSpan;
        Span columnSpan;
        if (ReadingArea(columns, rows, source.Width(), source.Height(), area, rowSpan, columnSpan))
            StretchBlock(source, target, columns, columnTaps, rows, rowSpan, columnSpan, mixed);
    }
}

std::vector<RECT> StretchedAreas(SIZE source, SIZE target, std::span<const RECT> areas)
{
    std::vector<RECT> stretched;
    if (source.cx <= 0 || source.cy <= 0 || target.cx <= 0 || target.cy <= 0)
        return stretched;
    const std::vector<Sample> columns = Samples(static_cast<int>(source.cx), static_cast<int>(target.cx));
    const std::vector<Sample> rows = Samples(static_cast<int>(source.cy), static_cast<int>(target.cy));
    for (const RECT& area : areas) {
        Span rowSpan;
        Span columnSpan;
        // Areas without readers are left out, so the result can be shorter than the input and its
        // positions need not correspond.
        if (ReadingArea(
                columns, rows, static_cast<int>(source.cx), static_cast<int>(source.cy), area, rowSpan, columnSpan))
            stretched.push_back(RECT { columnSpan.begin, rowSpan.begin, columnSpan.end, rowSpan.end });
    }
    return stretched;
}
