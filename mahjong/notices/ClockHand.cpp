/*
 * Turns a move between two clock targets into a short list of frames, which TakeClockFrame then
 * hands out in order, using up each entry it returns.
 */
#include "mahjong/notices/ClockHand.h"

#include <cstdlib>

namespace mjnotice {

ClockHandPath ClockHandFrames(std::int32_t from, std::int32_t to)
{
    ClockHandPath path;
    path.nFrames.fill(ClockHandPath::kUnused);
    const std::int64_t distance = std::llabs(std::int64_t { to } - from);
    switch (distance) {
    case 4:
        for (int i = 0; i < 4; ++i) {
            // From 2 to 6 the steps come out as 1, 0, -1 and -2, and adding 8 turns the last two
            // into 7 and 6, so the last frame is the target.
            std::int32_t frame = from - 1 - i;
            if (frame < 0)
                frame += 8;
            path.nFrames[static_cast<std::size_t>(i)] = frame;
        }
        path.nSteps = 4;
        break;
    case 6:
        path.nFrames[0] = 7;
        path.nFrames[1] = to;
        path.nSteps = 2;
        break;
    case 2:
        path.nFrames[0] = from < to ? from + 1 : from - 1;
        path.nFrames[1] = to;
        path.nSteps = 2;
        break;
    // Any other distance, zero included, leaves the path empty with nSteps at 0.
    default:
        break;
    }
    return path;
}

std::int32_t TakeClockFrame(ClockHandPath& path)
{
    for (std::int32_t& entry : path.nFrames) {
        if (entry < 0 || entry > 8)
            continue;
        const std::int32_t frame = entry == 8 ? 0 : entry;
        entry = ClockHandPath::kUnused;
        return frame;
    }
    return ClockHandPath::kUnused;
}

} // namespace mjnotice
