// The asset maker's sounds: every wave resource the program looks up and
// every voice of the voice folders is made, each different, audible, short
// and decodable by the mixer; the sound folder's effects and music decode;
// bad sound lines are refused with the line named.
#include "platform/audio/MusicTrack.h"
#include "platform/audio/SoundChunk.h"
#include "resources/ResourceFiles.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/SharedAssetTree.h"
#include "tests/support/TempDir.h"
#include "tests/tools/make-assets/AssetSources.h"
#include "tools/make-assets/AssetMaker.h"
#include "tools/make-assets/ToneSynth.h"

#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <span>

namespace fs = std::filesystem;
using assets_test::kAssets;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// What the mixer made of one sound. Callers test error first, because the length and peak keep
// their zero defaults when decoding fails.
struct DecodedSound {
    std::string error; // empty when the mixer decoded it
    unsigned lengthMs = 0;
    int peak = 0; // the loudest sample, 0 to 32767
};

// Through the mixer, as the program plays it; the device gives 16-bit samples.
DecodedSound Decode(const std::string& bytes)
{
    DecodedSound sound;
    const platform::audio::ChunkPtr chunk = platform::audio::DecodeSound(platform::audio::AsBytes(bytes), sound.error);
    if (!chunk)
        return sound;
    sound.lengthMs = platform::audio::ChunkLengthMs(*chunk);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Mix_QuerySpec returns 0 when no device is open. The buffer may be read as 16-bit samples
    // only if the device has that format in the machine's byte order; in any other format the peak
    // would be nonsense.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        sound.error = "the mixer's device is not 16-bit";
        return sound;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    // alen counts bytes, so there are half as many samples. The channels are interleaved and all
    // are scanned, which makes the peak that of the loudest channel.
    for (Uint32 i = 0; i < chunk->alen / 2; ++i)
        sound.peak = std::max(sound.peak, std::abs(static_cast<int>(samples[i])));
    return sound;
}

// The fixture is built anew for each test: tree is the folder of the shared asset tree, and File
// turns a name relative to it into a full path. Decode needs an open mixer device, and the
// recorder sees to it that one test's device does not stay open for the next.
class SoundAssetsTest : public testing::Test {
protected:
    std::string File(const std::string& name) const { return (tree / name).string(); }

    const fs::path tree = testing_support::SharedAssetTree(kAssets);
    testing_support::AudioRecorder recorder; // closes the device after each test
};

TEST_F(SoundAssetsTest, EveryWaveResourceIsADistinctAudibleSoundTheMixerDecodes)
{
    std::map<std::string, int> seen; // bytes -> id
    int made = 0;
    // Most numbers in this range may have no file name and are skipped; the count after the loop
    // is what shows that none was lost or added.
    for (int id = 28990; id < 29120; ++id) {
        const std::optional<std::string> name = resources::ResourceFileName(resources::kSoundResourceType, id);
        if (!name)
            continue;
        ++made;
        const std::string path = File(*name);
        ASSERT_TRUE(fs::exists(path)) << *name;
        const std::string bytes = ReadFile(path);
        // emplace refuses bytes that are already a key, and the message then looks up the earlier
        // id under them. The message is built only on failure, so the lookup finds an entry that
        // exists.
        EXPECT_TRUE(seen.emplace(bytes, id).second) << id << " sounds like " << seen[bytes];
        const DecodedSound sound = Decode(bytes);
        // Ends the test here, because the limits on length and loudness below say nothing about a
        // sound that was not decoded.
        ASSERT_TRUE(sound.error.empty()) << id << ": " << sound.error;
        EXPECT_GE(sound.lengthMs, 50u) << id;
        EXPECT_LT(sound.lengthMs, 1500u) << id;
        // 3000 is about a tenth of the 16-bit full scale, so a file that decodes well but holds
        // next to nothing still fails.
        EXPECT_GT(sound.peak, 3000) << id << " is silent";
    }
    EXPECT_EQ(made, 21 + 9);
    // The table waits for these to end before it goes on.
    for (const int blocking : { 29102, 29103, 29106 }) {
        // The name is used without a check, so an id added to this list must have a resource file.
        // A failed decode would give length 0 and pass the limit, but the loop above has already
        // required a clean decode of each named resource in its range, these ids included.
        const std::string bytes = ReadFile(File(*resources::ResourceFileName("sound", blocking)));
        EXPECT_LE(Decode(bytes).lengthMs, 200u) << blocking;
    }
}

TEST_F(SoundAssetsTest, EveryVoiceFolderSpeaksEveryTileShapeAndAction)
{
    std::vector<std::string> stems;
    // Only the first pair needs its type spelled out; the others take it over. Both ends count, so
    // the ranges give 9 + 9 + 9 + 7 + 8 + 8 = 50 shapes, and the 12 actions below bring the stems
    // to 62.
    for (const auto& [first, last] : { std::pair { 1, 9 }, { 11, 19 }, { 21, 29 }, { 31, 37 }, { 41, 48 }, { 51, 58 } })
        for (int shape = first; shape <= last; ++shape)
            stems.push_back(std::to_string(shape));
    for (const char* action :
        { "peng0", "peng1", "gang0", "gang1", "gang2", "chi0", "chi1", "hu0", "hu1", "hua0", "hua1", "dice" })
        stems.push_back(action);
    ASSERT_EQ(stems.size(), 62u);
    // Declared outside the folder loop on purpose: all 4 * 62 = 248 files share one map, so the
    // same word spoken alike in two folders fails as well.
    std::map<std::string, std::string> seen; // bytes -> file: no two files alike, in a folder or across
    for (const char* folder : { "00", "01", "10", "11" }) {
        for (const std::string& stem : stems) {
            const std::string name = std::string("sound/") + folder + "/" + stem + ".wav";
            ASSERT_TRUE(fs::exists(File(name))) << name;
            const std::string bytes = ReadFile(File(name));
            EXPECT_TRUE(seen.emplace(bytes, name).second) << name << " sounds like " << seen[bytes];
            const DecodedSound sound = Decode(bytes);
            ASSERT_TRUE(sound.error.empty()) << name << ": " << sound.error;
            EXPECT_GE(sound.lengthMs, 100u) << name;
            EXPECT_LT(sound.lengthMs, 1500u) << name;
            EXPECT_GT(sound.peak, 3000) << name << " is silent";
        }
    }
    // The seat plates pick among the folders beginning with '0' and with '1':
    // no other folder may begin so.
    int voiceFolders = 0;
    // Plain files such as click.wav and folders such as Classic do not count. The loop above has
    // already found files in 00, 01, 10 and 11, so a count of 4 leaves no room for a fifth.
    for (const auto& entry : fs::directory_iterator(File("sound")))
        if (entry.is_directory()
            && (entry.path().filename().string()[0] == '0' || entry.path().filename().string()[0] == '1'))
            ++voiceFolders;
    EXPECT_EQ(voiceFolders, 4);
}

TEST_F(SoundAssetsTest, TheSoundFolderHasEffectsAndMusic)
{
    for (const char* effect : { "sound/click.wav", "sound/chime.wav" }) {
        std::string error;
        EXPECT_NE(platform::audio::DecodeSound(platform::audio::AsBytes(ReadFile(File(effect))), error), nullptr)
            << effect << ": " << error;
    }
    platform::audio::CMusicTrack music;
    // The length is asked for only after the track has opened. It may lie 60 ms to either side of
    // 1850, from 1790 to 1910.
    ASSERT_EQ(music.Open(File("sound/music.ogg")), platform::audio::kMusicOk);
    EXPECT_NEAR(static_cast<int>(music.LengthMs()), 1850, 60);
    // Each table style's background music, a loop of some seconds in MP3.
    std::string styles[2];
    for (int i = 0; i < 2; ++i) {
        const std::string file = File(i == 0 ? "sound/Classic/default.mp3" : "sound/Jade/default.mp3");
        platform::audio::CMusicTrack style;
        ASSERT_EQ(style.Open(file), platform::audio::kMusicOk) << file;
        EXPECT_GT(style.LengthMs(), 10000u) << file;
        EXPECT_LT(style.LengthMs(), 60000u) << file;
        styles[i] = ReadFile(file);
    }
    // Different sizes are enough to prove different files, and a failure prints two numbers
    // instead of two whole tracks. The two tracks must therefore differ in size, not just in
    // content.
    EXPECT_NE(styles[0].size(), styles[1].size());
}

TEST(SoundWriters, BadSoundLinesAreRefusedWithTheLineNamed)
{
    struct Case {
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        { "wave a.wav\n    note 440\n", "one.asset:2:" },
        { "wave a.wav\n    note 440 100\n    rest\n", "one.asset:3:" },
        { "wave a.wav\n    chirp 440 100\n", "one.asset:2:" },
        { "wave a.wav\n    note 440 100 7\n", "one.asset:2:" },
        { "wave a.wav\n    note 0 100\n", "one.asset:2:" },
        { "ogg a.ogg\n    note 12000 100\n", "one.asset:2:" },
        { "wave a.wav\n    note 440 0\n", "one.asset:2:" },
        { "wave a.wav\n    note 440 60001\n", "one.asset:2:" },
        { "wave a.wav\n", "one.asset:1:" },
        { "wave a.wav\n    knock 440\n", "one.asset:2:" },
        { "wave a.wav\n    bell 0 100\n", "one.asset:2:" },
        { "wave a.wav\n    knock 11025 100\n", "one.asset:2:" },
        // Spoken sounds: a voice espeak-ng lacks fails with the file's name.
        { "speech a.wav\n    voice no-such-voice\n    say a\n", "a.wav: espeak-ng has no voice no-such-voice" },
        { "speech a.wav\n    voice yue\n", "one.asset:1:" },
        { "speech a.wav\n    voice yue\n    pitch 100\n    say a\n", "one.asset:3:" },
        { "speech a.wav\n    voice yue\n    say\n", "one.asset:3:" },
        { "voices v\n    voice yue\n    word 1 yat1\n", "one.asset:1:" },
        { "voices v\n    voice yue\n    folder ../up m3 50 170\n    word 1 yat1\n", "one.asset:3:" },
        { "voices v\n    voice yue\n    folder 00 m3 50 170\n    word ../1 yat1\n", "one.asset:4:" },
        { "voices v\n    voice yue\n    folder 00 m3 50 170\n    word 1 ...\n", "00/1.wav: espeak-ng said nothing" },
        { "voices v\n    voice yue\n    folder 00 m3 50 20\n    word 1 yat1\n", "one.asset:3:" },
        // Folders are said by children of their own, at once: the fault named is
        // the first in the block's order.
        { "voices v\n    voice yue\n    folder 00 m3 50 170\n    folder 01 f2 50 170\n    word 1 yat1\n"
          "    word 2 ...\n",
            "one.asset:6: 00/2.wav: espeak-ng said nothing" },
        { "voices v\n    voice yue\n    folder . m3 50 170\n    word 7 ...\n", "one.asset:4: 7.wav: espeak-ng said" },
    };
    for (const Case& c : cases) {
        // New folders for each case, so that no file of an earlier case can change the outcome of
        // this one.
        TempDir in;
        TempDir out;
        WriteFile(in.File("one.asset"), c.description);
        AssetMakerReport report;
        std::string error;
        // EXPECT and not ASSERT, so one description wrongly accepted does not hide the results of
        // the cases after it.
        EXPECT_FALSE(MakeAssets(in.Path(), out.Path(), report, error)) << c.description;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.description << " -> " << error;
    }
}

TEST(SoundWriters, AWaveFileHoldsTheNotesAsTheyAreWritten)
{
    // A frequency of 0 is a rest to the synthesizer, although a description must not write it as a
    // note: "note 0 100" is among the refused lines above.
    const ToneNote notes[] = { { 440, 100 }, { 0, 50 } };
    const std::vector<std::int16_t> samples = SynthesizeTones(notes);
    // The lengths of the notes add up, 100 + 50 = 150 ms, with no gap or overlap between them.
    ASSERT_EQ(samples.size(), kToneSampleRate * 150 / 1000);
    EXPECT_EQ(samples.front(), 0) << "a note rises from silence";
    // A tenth of the sample rate is 100 ms, the first sample after the note. Nothing of the note
    // may ring on into the rest, and ASSERT stops at the first sample that does instead of
    // reporting thousands.
    for (std::size_t i = kToneSampleRate / 10; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0) << "the rest is silent at " << i;
    const std::string wave = MakePcmWave(samples);
    // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the head of
    // the data chunk, which therefore starts at 36. Each sample then takes two bytes.
    ASSERT_EQ(wave.size(), 44 + samples.size() * 2);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wave.substr(36, 4), "data");
}

// The power of one frequency in the samples (Goertzel).
double PowerAt(std::span<const std::int16_t> samples, double frequencyHz)
{
    // The coefficient depends on the ratio of the frequency to the sample rate alone. At a quarter
    // of the rate it is 0, and the samples 1, 0, -1, 0 leave before = 0 and beforeThat = -2, which
    // gives a power of 4.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequencyHz / kToneSampleRate);
    double before = 0, beforeThat = 0;
    for (const std::int16_t sample : samples) {
        const double value = sample + coefficient * before - beforeThat;
        beforeThat = before;
        before = value;
    }
    // The squared magnitude, not divided by the number of samples, so results can be compared only
    // between spans of the same length.
    return before * before + beforeThat * beforeThat - coefficient * before * beforeThat;
}

// The sum of the squared samples, kept in double because two samples of -32768 already add up to
// 2147483648, one more than a 32-bit int holds. It is not divided by the length either, so the
// spans compared must be equally long.
double EnergyOf(std::span<const std::int16_t> samples)
{
    double energy = 0;
    for (const std::int16_t sample : samples)
        energy += static_cast<double>(sample) * sample;
    return energy;
}

TEST(SoundWriters, KnocksAndBellsRingAtTheirPitchRiseFromSilenceAndDieAway)
{
    const ToneNote cases[] = {
        { 1000, 80, ToneKind::Knock },
        { 3000, 60, ToneKind::Knock },
        { 600, 150, ToneKind::Knock },
        { 880, 400, ToneKind::Bell },
        { 2093, 200, ToneKind::Bell },
    };
    for (const ToneNote& note : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(note.kind) << " " << note.frequencyHz);
        // A span over the one note in place, without copying it into an array.
        const std::vector<std::int16_t> samples = SynthesizeTones({ &note, 1 });
        ASSERT_EQ(samples.size(), kToneSampleRate * note.durationMs / 1000);
        EXPECT_EQ(samples.front(), 0);
        // The sound must end at zero as well as start there, since a jump to or from silence is
        // heard as a click.
        EXPECT_EQ(samples.back(), 0);
        int peak = 0;
        for (const std::int16_t sample : samples)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_GT(peak, 10000);
        const std::span<const std::int16_t> all(samples);
        const std::size_t quarter = samples.size() / 4;
        // A hundredfold energy is a tenfold amplitude. For the knock of 80 ms this compares its
        // first 20 ms with its last 20.
        EXPECT_GT(EnergyOf(all.first(quarter)), 100 * EnergyOf(all.last(quarter))) << "it dies away";
        const double atPitch = PowerAt(all, note.frequencyHz);
        // Measured well to either side of the pitch and away from its whole multiples, where
        // overtones may lie: for 1000 Hz at 600 and 1600. Plain noise would have no such peak at
        // the pitch.
        for (const double other : { 0.6, 1.6 })
            EXPECT_GT(atPitch, 4 * PowerAt(all, note.frequencyHz * other)) << "rings at its pitch, not at " << other;
        // Made a second time from the same note, so noise seeded from the clock or carried over
        // from an earlier call would fail here.
        EXPECT_EQ(SynthesizeTones({ &note, 1 }), samples) << "the same on every run";
    }
}

TEST(SoundWriters, TheKnocksOfOneSoundEachTakeNoiseOfTheirOwn)
{
    // A rattle of like knocks must not be one knock repeated.
    const ToneNote knock { 1800, 40, ToneKind::Knock };
    const ToneNote twice[] = { knock, knock };
    const std::vector<std::int16_t> samples = SynthesizeTones(twice);
    // Two like knocks have the same length, so an odd number of samples would mean that the halves
    // below are not one knock each.
    ASSERT_EQ(samples.size() % 2, 0u);
    const std::size_t half = samples.size() / 2;
    EXPECT_FALSE(std::equal(samples.begin(), samples.begin() + half, samples.begin() + half));
    // The first knock is the knock made alone: the noise starts from the same seed.
    const std::vector<std::int16_t> alone = SynthesizeTones({ &knock, 1 });
    // Together with the check above this fixes how the noise runs: it goes on from knock to knock
    // within one call and starts over with each call. A knock added at the end thus leaves the
    // samples before it as they were.
    EXPECT_TRUE(std::equal(alone.begin(), alone.end(), samples.begin()));
}

} // namespace
