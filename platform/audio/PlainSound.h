// The plain sound calls: one sound at a time on one channel, from a file or a
// memory block, played asynchronously or to its end. Flags keep their Windows
// values; of them only asynchronous and no-stop change what happens here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::audio {

inline constexpr unsigned SND_SYNC = 0x0000;
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;
inline constexpr unsigned SND_MEMORY = 0x0004;
inline constexpr unsigned SND_NOSTOP = 0x0010;
inline constexpr unsigned SND_FILENAME = 0x00020000;
inline constexpr unsigned SND_RESOURCE = 0x00040004;

// How much longer than the sound a play to its end may wait for the device,
// so that a stalled device never holds the caller for good.
inline constexpr unsigned kBlockingMarginMs = 1000;

// 1 when the sound started (with SND_ASYNC clear: and played to its end).
// With SND_NOSTOP a sound still playing keeps the channel and the new one is
// dropped (0); without it the new one cuts the old one off. 0 with one log
// line when there is no device or the sound does not decode.
int PlaySoundMemory(std::span<const std::uint8_t> bytes, unsigned flags);
int PlaySoundFile(std::string_view gbkPath, unsigned flags);

// Whether the plain channel is playing now.
bool IsPlainSoundPlaying();

} // namespace platform::audio
