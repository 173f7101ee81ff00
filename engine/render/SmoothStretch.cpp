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

// a * (256 - weight) + b * weight, two channels at a time in 16-bit lanes.
DWORD Mix(DWORD a, DWORD b, DWORD weight)
{
    const DWORD keep = 256 - weight;
    const DWORD redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    const DWORD alphaGreen
        = ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    return redBlue | (alphaGreen << 8);
}

} // namespace

void StretchSmooth(const PixelSurface& source, PixelSurface& target)
{
    if (source.Width() <= 0 || source.Height() <= 0 || target.Width() <= 0 || target.Height() <= 0)
        return;
    const std::vector<Sample> columns = Samples(source.Width(), target.Width());
    const std::vector<Sample> rows = Samples(source.Height(), target.Height());
    // Each destination row mixes two source rows once, then along the row.
    std::vector<DWORD> mixed(static_cast<std::size_t>(source.Width()));
    const DWORD* pixels = source.Pixels();
    const std::size_t stride = static_cast<std::size_t>(source.Width());
    for (int y = 0; y < target.Height(); ++y) {
        const Sample& row = rows[static_cast<std::size_t>(y)];
        const DWORD* upper = pixels + static_cast<std::size_t>(row.first) * stride;
        const DWORD* lower = pixels + static_cast<std::size_t>(row.second) * stride;
        for (std::size_t x = 0; x < stride; ++x)
            mixed[x] = row.weight == 0 ? upper[x] : Mix(upper[x], lower[x], row.weight);
        DWORD* out = target.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(target.Width());
        for (int x = 0; x < target.Width(); ++x) {
            const Sample& column = columns[static_cast<std::size_t>(x)];
            out[x] = Mix(mixed[static_cast<std::size_t>(column.first)], mixed[static_cast<std::size_t>(column.second)],
                column.weight);
        }
    }
}
