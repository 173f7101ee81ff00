// A sound decoded for the mixer (WAV, OGG, ...), and reading one from a file
// or a memory block with the size cap of AudioFormat.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace platform::audio {

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// The decoded sound, or null with the reason in error: no device, a block
// over the cap, a WAV whose chunks claim more than the block holds, bytes
// that do not decode. The bytes are copied: the caller
// may free them at once.
ChunkPtr DecodeSound(std::span<const std::uint8_t> bytes, std::string& error);
// A whole file (a GBK path, looked up as the path layer does), or nullopt
// with the reason: missing, unreadable, over the cap.
std::optional<std::string> ReadSoundFile(std::string_view gbkPath, std::string& error);

// The play time of a decoded sound.
unsigned ChunkLengthMs(const Mix_Chunk& chunk);

inline std::span<const std::uint8_t> AsBytes(std::string_view bytes)
{
    return { reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size() };
}

} // namespace platform::audio
