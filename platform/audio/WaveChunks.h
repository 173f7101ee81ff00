// The chunk sizes of a RIFF WAVE file, read before the file goes to the
// mixer's loader, which reserves what a chunk claims before it reads it: a
// few bytes that claim gigabytes would have it reserve them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::audio {

// True for bytes that are no RIFF WAVE file (the loader tells other
// formats by their own headers) and for one whose every chunk lies within
// the bytes; false, with the reason, for one whose RIFF size or a chunk's
// size claims more than the bytes hold. A last chunk may go without its pad
// byte, and fewer than 8 bytes after the last chunk are ignored.
bool WaveChunksFit(std::span<const std::uint8_t> bytes, std::string& error);

bool IsRiffWave(std::span<const std::uint8_t> bytes);

// What the mixer's wave music loader is given of a RIFF WAVE file that
// WaveChunksFit took: its chunks one after another without pad bytes (that
// loader steps from chunk to chunk by the size alone), without the tag chunks
// "LIST" and "id3 " (it reads their texts past the chunk's end, and nothing
// here shows a piece's tags). A "smpl" chunk whose loop table runs past its
// end, which it would read as far as the table says, and a format chunk
// without 1 to 8 channels and a rate of 1 to 384000 Hz, which its stream
// divides by and resamples from, give nullopt and the reason.
std::optional<std::string> WaveForMusicLoader(std::span<const std::uint8_t> bytes, std::string& error);

} // namespace platform::audio
