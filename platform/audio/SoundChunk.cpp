#include "platform/audio/SoundChunk.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/WaveChunks.h"
#include "platform/base/Paths.h"

#include <SDL_mixer.h>
#include <filesystem>
#include <system_error>

namespace platform::audio {

void ChunkFree::operator()(Mix_Chunk* chunk) const
{
    Mix_FreeChunk(chunk);
}

ChunkPtr DecodeSound(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (bytes.empty()) {
        error = "an empty sound";
        return nullptr;
    }
    if (bytes.size() > kMaxSoundBytes) {
        error = "a sound of " + std::to_string(bytes.size()) + " bytes, over the cap";
        return nullptr;
    }
    // The cap counts the bytes given; the loader would reserve what the
    // chunks claim, so a file whose chunks claim more than it holds is refused.
    if (!WaveChunksFit(bytes, error))
        return nullptr;
    if (!EnsureAudioDevice(&error)) {
        error = "no audio device (" + error + ")";
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) {
        error = SDL_GetError();
        return nullptr;
    }
    // Closed here rather than by the decoder, which leaves it open on some
    // of its failures (a block shorter than the header it reads).
    ChunkPtr chunk(Mix_LoadWAV_RW(source, 0));
    SDL_RWclose(source);
    if (!chunk)
        error = std::string("does not decode (") + Mix_GetError() + ")";
    return chunk;
}

std::optional<std::string> ReadSoundFile(std::string_view gbkPath, std::string& error)
{
    const std::string path = ResolvePath(gbkPath);
    std::error_code failure;
    const auto size = std::filesystem::file_size(path, failure);
    if (failure || !std::filesystem::is_regular_file(path, failure)) {
        error = "no such file";
        return std::nullopt;
    }
    if (size > kMaxSoundBytes) {
        error = "a file of " + std::to_string(size) + " bytes, over the cap";
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadFileBytes(gbkPath);
    if (!bytes) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (bytes->size() > kMaxSoundBytes) { // grew since it was measured
        error = "over the cap";
        return std::nullopt;
    }
    return bytes;
}

unsigned ChunkLengthMs(const Mix_Chunk& chunk)
{
    return DeviceBytesToMs(chunk.alen);
}

} // namespace platform::audio
