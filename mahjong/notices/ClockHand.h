// The frames the clock's hand passes through on its way from one target to
// another (targets are 2 x screen position, 0-7 the eight directions): it
// sweeps backwards through a skipped seat, forwards through the wrap from
// the own seat to the left one, one frame at a time 100 ms apart.
#pragma once

#include <array>
#include <cstdint>

namespace mjnotice {

struct ClockHandPath {
    static constexpr int kEntries = 10;
    static constexpr std::int32_t kUnused = -1;
    std::array<std::int32_t, kEntries> nFrames {};
    int nSteps = 0;
};

ClockHandPath ClockHandFrames(std::int32_t from, std::int32_t to);

// The next frame of a path to show (an entry in 0-8, 8 being 0 again), the
// entry marked used; -1 when none is left.
std::int32_t TakeClockFrame(ClockHandPath& path);

} // namespace mjnotice
