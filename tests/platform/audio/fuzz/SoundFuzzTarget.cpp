// libFuzzer target of the sounds' readers (built by tests/fuzz/run-fuzz.sh
// with clang; SDL_AUDIODRIVER=dummy): the chunk check of a wave file and the
// mixer's loader behind it, as every effect and wave resource is read, and
// the same bytes as a music file, as the background music is opened.
#include "platform/audio/MusicTrack.h"
#include "platform/audio/SoundChunk.h"
#include "platform/audio/WaveChunks.h"
#include "tests/fuzz/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string musicFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const std::string scratch = fuzz_files::MakeScratchFolder("wave"); !scratch.empty())
        musicFile = scratch + "/music";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const bool fits = platform::audio::WaveChunksFit(bytes, error);
    const platform::audio::ChunkPtr chunk = platform::audio::DecodeSound(bytes, error);
    if (chunk && !fits)
        std::abort(); // the loader met a file the chunk check refuses
    if (chunk)
        (void)platform::audio::ChunkLengthMs(*chunk);
    if (musicFile.empty())
        return 0;
    std::ofstream(musicFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::audio::CMusicTrack music;
    if (music.Open(musicFile) == platform::audio::kMusicOk)
        (void)music.LengthMs();
    music.Close();
    return 0;
}
