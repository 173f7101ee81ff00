// Key-frame tracks: chains of segments of pictures with durations, and the
// advance of a track's state through them by time.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>

// {image id, word 1, word 2, duration in ms}; the words are the picture's
// source x and y in the image.
struct TrackKeyframe {
    std::int32_t imageId = 0;
    LONG word1 = 0;
    LONG word2 = 0;
    LONG duration = 0;
};

// Its two words are the pictures' width and height. The keyframe array is
// a block of the resource manager's memory.
struct TrackSegment {
    LONG word0 = 0;
    LONG word1 = 0;
    TrackKeyframe* keyframes = nullptr;
    LONG keyframeCount = 0;
    LONG totalDuration = 0; // SumTrackDurations
    LONG reserved = 0;
    TrackSegment* next = nullptr; // null: the last
};

// Track flags.
inline constexpr LONG TRACK_PLAYING = 0x1;
inline constexpr LONG TRACK_STEP_ON_DRAW = 0x2;
inline constexpr LONG TRACK_REPLAY_LAST = 0x8;
inline constexpr LONG TRACK_OWNED = 0x10; // the entity frees the attached segment and its keyframes
inline constexpr LONG TRACK_REPORT_END = 0x20;
inline constexpr LONG TRACK_REWIND = 0x40;

// AdvanceTrack's answer when a rewinding track that reports its end ends.
inline constexpr int TRACK_END_REPORTED = 4096;

struct TrackState {
    LONG active = 0;
    TrackSegment* segment = nullptr; // the current one
    DWORD start = 0; // ms; 0: taken from the next advance
    LONG index = 0; // current keyframe
    LONG elapsed = 0; // durations of the keyframes passed in the segment
    LONG repeats = 0; // further rounds of the segment
    std::int32_t imageId = 0; // the current picture; 0 = nothing to draw
    LONG word1 = 0;
    LONG word2 = 0;
    LONG segmentWord0 = 0;
    LONG segmentWord1 = 0;
    LONG reserved = 0;
    double speed = 1.0;
    LONG flags = 0;
    TrackSegment* attached = nullptr; // the segment given to the entity
};

// Advances the state to now: 2 while paused, 1 while a keyframe shows, 0
// when the track ended or has nothing to show, 4096 when a rewinding track
// that reports its end ends (else 1 for it).
int AdvanceTrack(TrackState& state, DWORD now);
// Total duration = the sum of the keyframe durations.
void SumTrackDurations(TrackSegment& segment);
// n keyframes of one image side by side: keyframe i = {image, step * i, 0,
// duration}; the segment's words become step and secondWord. The old array
// is freed; n below 1 leaves the segment without keyframes. 1, or 0 when
// the array cannot be had.
int BuildUniformTrack(TrackSegment& segment, LONG n, std::int32_t imageId, LONG step, LONG secondWord, LONG duration);
