// The one output format of the process's audio device, and how its mixing
// channels are shared. The program's plain sound calls and the optional
// sample library both open the device with these values, so whichever comes
// first opens it and the other shares it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::audio {

inline constexpr int kDeviceFrequency = 44100;
inline constexpr int kDeviceChannels = 2; // stereo
inline constexpr int kDeviceChunkFrames = 1024;

// The plain calls play on mixing channel 0, the only one they use; the
// sample library takes the channels from 1 up.
inline constexpr int kPlainChannel = 0;
inline constexpr int kFirstSampleChannel = 1;

// The largest sound (file or memory block, before decoding) that is loaded:
// the program's sounds are short effects and a few minutes of music.
inline constexpr std::size_t kMaxSoundBytes = 32u << 20;

} // namespace platform::audio
