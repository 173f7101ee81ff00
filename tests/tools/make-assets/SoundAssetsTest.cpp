// The asset maker's sounds: every wave resource the program looks up is made,
// each different and decodable by the mixer; the sound folder's effects and
// music decode; bad sound lines are refused with the line named.
#include "platform/audio/MusicTrack.h"
#include "platform/audio/SoundChunk.h"
#include "resources/ResourceFiles.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/TempDir.h"
#include "tools/make-assets/AssetMaker.h"
#include "tools/make-assets/ToneSynth.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

const fs::path kAssets = MJ_ASSETS_FOLDER;

class SoundAssetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        AssetMakerReport report;
        std::string error;
        ASSERT_TRUE(MakeAssets(kAssets, out.Path(), report, error)) << error;
    }

    TempDir out;
    testing_support::AudioRecorder recorder; // closes the device after each test
};

TEST_F(SoundAssetsTest, EveryWaveResourceIsADistinctSoundTheMixerDecodes)
{
    std::map<std::string, int> seen; // bytes -> id
    int made = 0;
    for (int id = 28990; id < 29120; ++id) {
        const std::optional<std::string> name = resources::ResourceFileName(resources::kSoundResourceType, id);
        if (!name)
            continue;
        ++made;
        const std::string path = out.File(*name);
        ASSERT_TRUE(fs::exists(path)) << *name;
        const std::string bytes = ReadFile(path);
        EXPECT_TRUE(seen.emplace(bytes, id).second) << id << " sounds like " << seen[bytes];
        std::string error;
        const platform::audio::ChunkPtr chunk = platform::audio::DecodeSound(platform::audio::AsBytes(bytes), error);
        ASSERT_NE(chunk, nullptr) << id << ": " << error;
        const unsigned lengthMs = platform::audio::ChunkLengthMs(*chunk);
        EXPECT_GE(lengthMs, 150u) << id;
        EXPECT_LE(lengthMs, 600u) << id;
    }
    EXPECT_EQ(made, 21 + 9);
}

TEST_F(SoundAssetsTest, TheSoundFolderHasEffectsAndMusic)
{
    for (const char* effect : { "sound/click.wav", "sound/chime.wav" }) {
        std::string error;
        EXPECT_NE(platform::audio::DecodeSound(platform::audio::AsBytes(ReadFile(out.File(effect))), error), nullptr)
            << effect << ": " << error;
    }
    platform::audio::CMusicTrack music;
    ASSERT_EQ(music.Open(out.File("sound/music.ogg")), platform::audio::kMusicOk);
    EXPECT_NEAR(static_cast<int>(music.LengthMs()), 1850, 60);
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
    };
    for (const Case& c : cases) {
        TempDir in;
        TempDir out;
        WriteFile(in.File("one.asset"), c.description);
        AssetMakerReport report;
        std::string error;
        EXPECT_FALSE(MakeAssets(in.Path(), out.Path(), report, error)) << c.description;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.description << " -> " << error;
    }
}

TEST(SoundWriters, AWaveFileHoldsTheNotesAsTheyAreWritten)
{
    const ToneNote notes[] = { { 440, 100 }, { 0, 50 } };
    const std::vector<std::int16_t> samples = SynthesizeTones(notes);
    ASSERT_EQ(samples.size(), kToneSampleRate * 150 / 1000);
    EXPECT_EQ(samples.front(), 0) << "a note rises from silence";
    for (std::size_t i = kToneSampleRate / 10; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0) << "the rest is silent at " << i;
    const std::string wave = MakePcmWave(samples);
    ASSERT_EQ(wave.size(), 44 + samples.size() * 2);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wave.substr(36, 4), "data");
}

} // namespace
