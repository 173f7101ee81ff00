/*
 * Works out which picture of a key-frame track shows at a given time. AdvanceTrack measures the
 * time since the state's start, scales it by the speed, uses up finished segments and then walks
 * the keyframes of the current one, leaving the picture in the state for the caller. It relies on
 * each segment's stored totalDuration, so SumTrackDurations has to run after keyframes are built
 * or changed. BuildUniformTrack makes a strip of equally long keyframes but leaves that total at
 * zero.
 */
#include "engine/scene/TrackAdvance.h"

#include "engine/core/EngineLog.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// More keyframes than one segment can hold in a memory block.
constexpr LONG kMaxKeyframes = 0x7FFFFFFF / static_cast<LONG>(sizeof(TrackKeyframe));

// Clearing the playing flag makes later advances answer 2, as for a pause. Only a rewinding track
// gets its start set back to 0, which makes the next advance take its own time as the beginning.
// The last picture's fields stay in the state.
int EndTrack(TrackState& state)
{
    state.active = 0;
    state.flags &= ~TRACK_PLAYING;
    if (!(state.flags & TRACK_REWIND))
        return 0;
    state.index = 0;
    state.elapsed = 0;
    state.start = 0;
    return (state.flags & TRACK_REPORT_END) ? TRACK_END_REPORTED : 1;
}

} // namespace

// Summed in 64 bits and then held to 0 up to the LONG maximum. A negative sum or a missing array
// gives 0, which AdvanceTrack treats as a segment to pass over.
void SumTrackDurations(TrackSegment& segment)
{
    std::int64_t sum = 0;
    if (segment.keyframes != nullptr) {
        for (LONG i = 0; i < segment.keyframeCount; ++i)
            sum += segment.keyframes[i].duration;
    }
    segment.totalDuration = static_cast<LONG>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<LONG>::max()));
}

// Everything in the segment is reset, including next and the total, so link and sum it afterwards.
// The old array is released before the new one is requested; on failure the segment keeps its
// words but has no keyframes.
int BuildUniformTrack(TrackSegment& segment, LONG n, std::int32_t imageId, LONG step, LONG secondWord, LONG duration)
{
    ResourceManager& resources = GetResourceManager();
    // The array must be null or a block from this resource manager, as it is handed back there.
    if (segment.keyframes != nullptr)
        resources.FreeMemRes(segment.keyframes);
    segment = TrackSegment {};
    segment.word0 = step;
    segment.word1 = secondWord;
    if (n < 1)
        return 1;
    if (n > kMaxKeyframes) {
        WriteGameLog("BuildUniformTrack: %d keyframes are too many", static_cast<int>(n));
        return 0;
    }
    void* block = resources.NewMemRes(static_cast<DWORD>(n) * sizeof(TrackKeyframe), nullptr);
    if (block == nullptr)
        return 0;
    auto* keyframes = static_cast<TrackKeyframe*>(block);
    // With step 64 the source columns run 0, 64, 128 and so on.
    for (LONG i = 0; i < n; ++i)
        keyframes[i] = TrackKeyframe { imageId, static_cast<LONG>(std::int64_t { step } * i), 0, duration };
    segment.keyframes = keyframes;
    segment.keyframeCount = n;
    return 1;
}

int AdvanceTrack(TrackState& state, DWORD now)
{
    // A start of 0 means not yet begun, so the first call lays down the time base.
    if (state.start == 0)
        state.start = now;
    if (!(state.flags & TRACK_PLAYING)) {
        // The position holds while paused.
        state.start = now - static_cast<DWORD>(state.elapsed);
        return 2;
    }
    // The speed is a divisor further down, so zero must not get past this point.
    if (state.speed == 0.0 || !std::isfinite(state.speed))
        return 0;
    // The unsigned difference stays right when the millisecond counter wraps round to 0 between
    // start and now.
    const double scaled = std::trunc(static_cast<double>(now - state.start) * state.speed);
    // Converting a double outside the 64-bit range is undefined, hence the clamp before the cast.
    std::int64_t t = static_cast<std::int64_t>(std::clamp(scaled, -9e18, 9e18));
    if (state.segment == nullptr) {
        state.active = 0;
        return 0;
    }
    const double stepTime = std::trunc(state.segment->totalDuration / state.speed);
    const DWORD step = static_cast<DWORD>(static_cast<std::int64_t>(std::clamp(stepTime, -4e9, 4e9)));
    while (state.segment != nullptr && t >= state.segment->totalDuration) {
        TrackSegment& segment = *state.segment;
        // A segment of no time shows nothing: the track moves on, never round it.
        if (segment.totalDuration <= 0) {
            state.index = 0;
            state.elapsed = 0;
            if (segment.next != nullptr) {
                state.segment = segment.next;
                continue;
            }
            state.active = 0;
            return 0;
        }
        state.start += step;
        t -= segment.totalDuration;
        state.index = 0;
        state.elapsed = 0;
        // Repeats come first, then the next segment, then the replay of the last one, then the
        // end. Repeats counts further rounds, so 2 plays the segment three times; it is used up by
        // the time the track moves on.
        if (state.repeats > 0) {
            --state.repeats;
        } else if (segment.next != nullptr) {
            state.segment = segment.next;
        } else if (state.flags & TRACK_REPLAY_LAST) {
            // Whole further rounds at once: a long pause must not cost one pass each.
            const std::int64_t rounds = t / segment.totalDuration;
            // With t = 2500 left and a total of 1000, two rounds go at once and t becomes 500,
            // which ends the loop.
            t -= rounds * segment.totalDuration;
            state.start += static_cast<DWORD>(rounds * step);
        } else {
            return EndTrack(state);
        }
    }
    if (state.segment == nullptr) {
        state.active = 0;
        return 0;
    }
    const TrackSegment& segment = *state.segment;
    if (state.index < 0)
        state.index = 0;
    // Index and elapsed carry over from the previous call, so the search goes on from the last
    // keyframe shown. With durations of 100 each and t = 150, the first ends at 100 and is passed,
    // and the second ends at 200 and is shown.
    for (; segment.keyframes != nullptr && state.index < segment.keyframeCount; ++state.index) {
        const TrackKeyframe& keyframe = segment.keyframes[state.index];
        if (std::int64_t { state.elapsed } + keyframe.duration > t) {
            state.imageId = keyframe.imageId;
            state.word1 = keyframe.word1;
            state.word2 = keyframe.word2;
            state.segmentWord0 = segment.word0;
            state.segmentWord1 = segment.word1;
            return 1;
        }
        state.elapsed += keyframe.duration;
    }
    // Reached when the segment has no keyframes or they run out before t.
    state.active = 0;
    return 0;
}
