#include "engine/render/SmoothStretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Sample {
    int first = 0; // the source index at or before the centre
    int second = 0; // the one after it (the same at the edge)
    DWORD weight = 0; // of the second, 0-256
};

// Where each destination index falls in the source: centres map onto
// centres, (i + 0.5) * from / to - 0.5, in 8-bit fractions.
std::vector<Sample> Samples(int from, int to)
{
    std::vector<Sample> samples(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const std::int64_t position = ((2 * static_cast<std::int64_t>(i) + 1) * from * 256) / (2 * to) - 128;
        Sample& s = samples[static_cast<std::size_t>(i)];
        if (position <= 0) {
            s.first = s.second = 0;
        } else {
            s.first = static_cast<int>(position >> 8);
            s.weight = static_cast<DWORD>(position & 255);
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

DWORD Mix(DWORD a, DWORD b, DWORD weight)
{
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const DWORD ca = (a >> shift) & 255;
        const DWORD cb = (b >> shift) & 255;
        out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
    }
    return out;
}

} // namespace

void StretchSmooth(const PixelSurface& source, PixelSurface& target)
{
    if (source.Width() <= 0 || source.Height() <= 0 || target.Width() <= 0 || target.Height() <= 0)
        return;
    const std::vector<Sample> columns = Samples(source.Width(), target.Width());
    const std::vector<Sample> rows = Samples(source.Height(), target.Height());
    for (int y = 0; y < target.Height(); ++y) {
        const Sample& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < target.Width(); ++x) {
            const Sample& column = columns[static_cast<std::size_t>(x)];
            const DWORD top
                = Mix(source.At(column.first, row.first), source.At(column.second, row.first), column.weight);
            const DWORD bottom
                = Mix(source.At(column.first, row.second), source.At(column.second, row.second), column.weight);
            target.At(x, y) = Mix(top, bottom, row.weight);
        }
    }
}
