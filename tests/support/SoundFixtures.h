// Sound files for the sound suites, synthesized as the asset maker makes the
// program's own: WAV tones of a given length, an OGG piece, a wave with a
// chunk added, and the sample library copied into a program folder under the
// name the program looks for.
#pragma once

#include "tools/make-assets/ToneSynth.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// One tone of that length (a distinct pitch per frequency).
inline std::string ToneWave(unsigned durationMs, unsigned frequencyHz = 660)
{
    const ToneNote note { frequencyHz, durationMs };
    return MakePcmWave(SynthesizeTones({ &note, 1 }));
}

inline std::string ToneOgg(unsigned durationMs, unsigned frequencyHz = 440)
{
    const ToneNote note { frequencyHz, durationMs };
    std::string bytes;
    MakeOggVorbis(SynthesizeTones({ &note, 1 }), kToneSampleRate, bytes);
    return bytes;
}

// A little-endian 32-bit word written over the bytes at the offset.
inline void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A chunk appended to a wave, claiming that many bytes and holding that
// many; the RIFF size grown to take it in.
inline std::string WithChunk(std::string wave, const char* id, std::uint32_t claimed, std::size_t held)
{
    wave += id;
    wave += std::string(4, '\0');
    PutLe32(wave, wave.size() - 4, claimed);
    wave += std::string(held, '\x11');
    PutLe32(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
    return wave;
}

inline void CopyLibraryInto(const std::string& builtLibrary, const std::string& folder, const std::string& name)
{
    std::filesystem::copy_file(builtLibrary, folder + name, std::filesystem::copy_options::overwrite_existing);
}

} // namespace testing_support
