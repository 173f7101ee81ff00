// Sound files for the sound suites, synthesized as the asset maker makes the
// program's own: WAV tones of a given length, an OGG piece, and the sample
// library copied into a program folder under the name the program looks for.
#pragma once

#include "tools/make-assets/ToneSynth.h"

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

inline void CopyLibraryInto(const std::string& builtLibrary, const std::string& folder, const std::string& name)
{
    std::filesystem::copy_file(builtLibrary, folder + name, std::filesystem::copy_options::overwrite_existing);
}

} // namespace testing_support
