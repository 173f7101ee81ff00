// The optional sample library: loaded only by absolute path, the interface
// chosen by its entry points, refused when one is missing; and our library's
// samples, at most three playbacks each, a fourth replacing the one that has
// played longest, in both interfaces.
#include "platform/audio/SampleLibrary.h"

#include "platform/audio/PlainSound.h"
#include "platform/audio/SoundChunk.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace platform::audio;
using namespace platform::audio::samples;

namespace {

class SampleLibraryTest : public testing::Test {
protected:
    // The built library as the program folder's file.
    std::string Install(const char* built)
    {
        // Each build is installed under the same file name, so a second Install in one test takes
        // the first one's place.
        testing_support::CopyLibraryInto(built, folder.Path(), std::string(kSampleLibraryFile));
        return folder.File(std::string(kSampleLibraryFile));
    }

    testing_support::TempDir folder;
    testing_support::AudioRecorder recorder;
};

TEST_F(SampleLibraryTest, TheInterfaceFollowsThePlayExEntryPoint)
{
    struct Case {
        const char* built;
        unsigned state;
    };
    // The states are compared whole: the newer build must show the loaded bit alone, the older one
    // that bit and the older-interface bit.
    for (const Case c : { Case { MJ_SAMPLE_LIBRARY_NEWER, CSampleLibrary::kStateLoaded },
             Case { MJ_SAMPLE_LIBRARY_OLDER, CSampleLibrary::kStateLoaded | CSampleLibrary::kStateOlderInterface } }) {
        CSampleLibrary library;
        ASSERT_TRUE(library.Load(Install(c.built), 0)) << c.built;
        EXPECT_EQ(library.State(), c.state) << c.built;
        EXPECT_NE(library.Handle(), nullptr);
        // The next round puts the other build at the same path, so this one is let go first.
        library.Unload();
        EXPECT_EQ(library.State(), 0u);
        EXPECT_EQ(library.Handle(), nullptr);
    }
}

TEST_F(SampleLibraryTest, AMissingEntryPointOrARelativePathMeansTheLibraryIsNotUsed)
{
    struct Case {
        std::string path;
        const char* logged;
    };
    const std::string installed = Install(MJ_SAMPLE_LIBRARY_INCOMPLETE);
    // The first path is absolute and its file exists, but an entry point is missing. The next two
    // are refused for their form, as a leading "./" does not make a path absolute. The last is
    // absolute but names no file.
    const Case cases[] = {
        { installed, "lacks BASS_Init" },
        { std::string(kSampleLibraryFile), "not an absolute path" },
        { "./" + std::string(kSampleLibraryFile), "not an absolute path" },
        { folder.File("absent.so"), "not loaded" },
    };
    for (const Case& c : cases) {
        CSampleLibrary library;
        const std::size_t logged = testing_support::AudioRecorder::Log().size();
        EXPECT_FALSE(library.Load(c.path, 0)) << c.path;
        EXPECT_EQ(library.State(), 0u);
        EXPECT_EQ(library.Handle(), nullptr);
        // With no library loaded the call answers 0 and logs nothing: the count below still
        // expects only the line from Load.
        EXPECT_EQ(library.LoadSampleFile(folder.File("any.wav")), 0u);
        const std::vector<std::string> log = testing_support::AudioRecorder::Log();
        ASSERT_EQ(log.size(), logged + 1) << c.path;
        EXPECT_NE(log.back().find(c.logged), std::string::npos) << log.back();
    }
}

// Runs each test once per library build; the parameter is the path of the built file. The library
// is a member of this derived class, so it is destroyed before the base's recorder and folder.
class SampleInterfaceTest : public SampleLibraryTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // loaded library.
        ASSERT_TRUE(library.Load(Install(GetParam()), 0));
        // Asks the loaded library directly, so a channel's state does not depend on what
        // CSampleLibrary reports. The pointer is good only while the library stays loaded.
        isActive = reinterpret_cast<ChannelIsActiveFn>(::dlsym(library.Handle(), "BASS_ChannelIsActive"));
        ASSERT_NE(isActive, nullptr);
    }

    CSampleLibrary library;
    ChannelIsActiveFn isActive = nullptr;
};

TEST_P(SampleInterfaceTest, AFourthPlaybackReplacesTheOneThatHasPlayedLongest)
{
    // Three seconds is long enough that no playback should end by itself during the checks, so a
    // stopped channel means one that was cut off.
    const std::string tone = testing_support::ToneWave(3000);
    const HSAMPLE sample = library.LoadSampleMemory(AsBytes(tone));
    ASSERT_NE(sample, 0u);
    std::vector<HCHANNEL> channels;
    for (int i = 0; i < 4; ++i) {
        channels.push_back(library.PlaySample(sample, 50));
        ASSERT_NE(channels.back(), 0u) << "playback " << i + 1;
    }
    EXPECT_EQ(isActive(channels[0]), kChannelStopped) << "the first was cut off";
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(isActive(channels[i]), kChannelPlaying) << "playback " << i + 1;
    // Playbacks 2, 3 and 4 are now running and the second is the oldest, so it gives way. That
    // leaves channels[2], channels[3] and the fifth.
    const HCHANNEL fifth = library.PlaySample(sample, 50);
    EXPECT_EQ(isActive(channels[1]), kChannelStopped) << "then the second";
    EXPECT_EQ(isActive(fifth), kChannelPlaying);

    // Another sample has playbacks of its own, and the plain channel is apart.
    const HSAMPLE other = library.LoadSampleMemory(AsBytes(testing_support::ToneWave(3000, 880)));
    ASSERT_NE(other, 0u);
    const HCHANNEL otherChannel = library.PlaySample(other, 50);
    // Without the no-stop flag this would cut off another plain sound; the four sample playbacks
    // must go on all the same.
    ASSERT_EQ(PlaySoundMemory(AsBytes(tone), SND_ASYNC), 1);
    EXPECT_EQ(isActive(otherChannel), kChannelPlaying);
    for (const HCHANNEL channel : { channels[2], channels[3], fifth })
        EXPECT_EQ(isActive(channel), kChannelPlaying);
    EXPECT_TRUE(IsPlainSoundPlaying());

    library.FreeSample(sample);
    EXPECT_EQ(isActive(fifth), kChannelStopped) << "freeing a sample stops its playbacks";
    // The freed handle is no longer accepted, and 0 is the answer for no channel.
    EXPECT_EQ(library.PlaySample(sample, 50), 0u);
}

TEST_P(SampleInterfaceTest, SamplesComeFromFilesAndMemoryAndWhatDoesNotDecodeIsRefused)
{
    const std::string path = folder.File("tone.wav");
    testing_support::WriteFile(path, testing_support::ToneWave(100));
    const HSAMPLE fromFile = library.LoadSampleFile(path);
    ASSERT_NE(fromFile, 0u);
    const HCHANNEL channel = library.PlaySample(fromFile, 50);
    EXPECT_EQ(isActive(channel), kChannelPlaying);

    // The same bytes are tried as a file and as a memory block, since both ways in must refuse
    // them.
    const std::string garbage = "no sound in here";
    testing_support::WriteFile(folder.File("garbage.wav"), garbage);
    EXPECT_EQ(library.LoadSampleFile(folder.File("garbage.wav")), 0u);
    EXPECT_EQ(library.LoadSampleFile(folder.File("missing.wav")), 0u);
    EXPECT_EQ(library.LoadSampleMemory(AsBytes(garbage)), 0u);
    EXPECT_EQ(library.LoadSampleMemory({}), 0u);
    // 0 is what a failed load returns, so passing it on unchecked gives no channel.
    EXPECT_EQ(library.PlaySample(0, 50), 0u);
}

// The names follow the position in Values, so the newer build must stay first. A third value would
// also be called "Older", and gtest does not accept duplicate names.
INSTANTIATE_TEST_SUITE_P(BothInterfaces, SampleInterfaceTest,
    testing::Values(MJ_SAMPLE_LIBRARY_NEWER, MJ_SAMPLE_LIBRARY_OLDER),
    [](const testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "Newer" : "Older"; });

} // namespace
