// Writes the sounds' seeds into the corpus folder given (wave): tones as the
// asset maker writes the effects, as PCM wave files (one with an extra chunk
// and a pad byte before its data) and as Ogg Vorbis.
#include "tests/fuzz/SeedFolder.h"
#include "tools/make-assets/ToneSynth.h"

#include <cstdint>
#include <string>

int main(int argc, char** argv)
{
    fuzz_seeds::SeedFolder corpus;
    if (!corpus.Open(argc, argv))
        return 2;
    const ToneNote notes[] = { { 880, 20, ToneKind::Sine }, { 0, 5 }, { 440, 15, ToneKind::Bell } };
    const std::vector<std::int16_t> samples = SynthesizeTones(notes, 8000);
    const std::string wave = MakePcmWave(samples, 8000);
    corpus.Write("wave", "pcm", wave);
    // RIFF head (12 bytes) and format chunk (24), then a LIST chunk of odd size with its pad byte.
    std::string listed = wave.substr(0, 36) + std::string("LIST\x03\0\0\0abc\0", 12) + wave.substr(36);
    const std::uint32_t riffSize = static_cast<std::uint32_t>(listed.size() - 8);
    for (int i = 0; i < 4; ++i)
        listed[4 + static_cast<std::size_t>(i)] = static_cast<char>(riffSize >> (8 * i));
    corpus.Write("wave", "listed", listed);
    std::string ogg;
    if (MakeOggVorbis(samples, 8000, ogg))
        corpus.Write("wave", "ogg", ogg);
    return 0;
}
