// The sound player's effects: by the plain calls without the sample library,
// through it (either interface) once enabled, with its samples cached by
// path and by resource key; names that leave the sound folder, and files that
// are not sounds, play nothing.
#include "engine/sound/SoundPlayer.h"
#include "tests/engine/SoundTestFolder.h"
#include "tests/support/AudioRecorder.h"

#include <gtest/gtest.h>

using testing_support::AudioEvent;

namespace {

// Members are destroyed in reverse order, so the player goes before the bank it was built on, and
// the folder with its files goes last. Keep the bank declared above the player.
class SoundPlayerEffectsTest : public testing::Test {
protected:
    SoundPlayerEffectsTest()
    {
        player.SetSoundDir(folder.File("sound/"));
        hit = folder.WriteTone("sound/hit.wav", 80);
        resource = folder.WriteTone("res/sound/29001.wav", 80, 990);
    }

    // Has to run before EnableBass: without the copied file EnableBass returns null, as the first
    // test shows. Either build is copied under the one file name given by kSampleLibraryFile.
    void InstallLibrary(const char* built)
    {
        testing_support::CopyLibraryInto(built, folder.Path(), std::string(platform::audio::kSampleLibraryFile));
    }

    SoundTestFolder folder;
    testing_support::AudioRecorder recorder;
    CSampleBank bank;
    CSoundPlayer player { bank };
    std::string hit;
    std::string resource;
};

TEST_F(SoundPlayerEffectsTest, WithoutTheLibraryEffectsTakeThePlainCalls)
{
    EXPECT_EQ(player.EnableBass(), nullptr);
    EXPECT_FALSE(player.IsBassOn());
    EXPECT_EQ(bank.GetBassState(), 0u);

    player.PlayRelative("hit.wav");
    // Each sound is awaited to its end before the next starts; overlapping sounds could mix their
    // events and the story below would have no fixed order.
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 1));
    player.PlayResource(29001, "sound");
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 2));
    player.PlayFile(hit);
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 3));
    EXPECT_EQ(recorder.Story(),
        (std::vector<std::string> { "started " + hit, "ended " + hit, "started " + resource, "ended " + resource,
            "started " + hit, "ended " + hit }));
    EXPECT_EQ(player.FindOrLoadSample(hit), 0u);
    EXPECT_EQ(player.PlaySystemSound(29001, "sound"), 0u);
}

TEST_F(SoundPlayerEffectsTest, NamesThatLeaveTheirFolderPlayNothingAndAreLogged)
{
    // The file really exists, so silence below means the name was refused and not that nothing was
    // found there.
    folder.WriteTone("outside.wav", 80);
    // Parent steps with either slash, one hidden behind a subfolder, then absolute, rooted and
    // drive-letter paths.
    const std::string names[] = { "../outside.wav", "..\\outside.wav", "sub/../../outside.wav",
        folder.File("outside.wav"), "\\outside.wav", "C:\\outside.wav" };
    for (const std::string& name : names) {
        const int lines = folder.LogLines();
        player.PlayRelative(name);
        EXPECT_EQ(folder.LogLines(), lines + 1) << name;
    }
    const int lines = folder.LogLines();
    player.PlayResource(5, "sound");
    EXPECT_EQ(folder.LogLines(), lines + 1) << "the program has no sound 5";
    EXPECT_TRUE(recorder.Events().empty());
}

// Runs each TEST_P once per library build; the parameter is the path of the build to install.
class SoundPlayerLibraryTest : public SoundPlayerEffectsTest, public testing::WithParamInterface<const char*> { };

TEST_P(SoundPlayerLibraryTest, EffectsGoThroughTheLibraryAndItsSamplesAreLoadedOnce)
{
    InstallLibrary(GetParam());
    ASSERT_NE(player.EnableBass(), nullptr);
    EXPECT_TRUE(player.IsBassOn());
    EXPECT_TRUE(bank.GetBassState() & CSampleBank::kBassLoaded);
    // The older-interface bit must be set for the older library and clear for the newer, so both
    // sides are reduced to bool before comparing.
    EXPECT_EQ((bank.GetBassState() & CSampleBank::kBassOlderInterface) != 0,
        std::string(GetParam()) == MJ_SAMPLE_LIBRARY_OLDER);

    player.PlayRelative("hit.wav");
    // Played by its relative name, yet cached under the full path, so PlayFile and PlayRelative
    // share one sample.
    const CSampleBank::Sample sample = bank.FindSample(hit);
    ASSERT_NE(sample, 0u) << "cached under its path";
    EXPECT_EQ(player.FindOrLoadSample(hit), sample) << "not loaded a second time";
    player.PlayFile(hit);

    player.PlayResource(29001, "sound");
    // Resource sounds are cached under a made-up key, holding a prefix, the number and the type
    // name, and not under their file's path.
    const CSampleBank::Sample system = bank.FindSample("系统音效29001sound.sound");
    ASSERT_NE(system, 0u);
    EXPECT_EQ(player.PlaySystemSound(29001, "sound"), system);
    EXPECT_TRUE(recorder.Events().empty()) << "nothing took the plain calls";

    // Turning the library off sends effects back to the plain calls. FreeBass below goes further:
    // it clears the bank's state and forgets both cached samples.
    player.DisableBass();
    player.PlayFile(hit);
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kStarted, 1)) << "off again, the plain calls serve";

    bank.FreeBass();
    EXPECT_EQ(bank.GetBassState(), 0u);
    EXPECT_EQ(bank.FindSample(hit), 0u);
    EXPECT_EQ(bank.FindSample("系统音效29001sound.sound"), 0u);
}

TEST_P(SoundPlayerLibraryTest, WhatIsNotASoundPlaysNothingAndIsLogged)
{
    InstallLibrary(GetParam());
    ASSERT_NE(player.EnableBass(), nullptr);
    // This file holds good sound data under a name that is not a sound's, while broken.wav is the
    // reverse and missing.ogg does not exist. Each must add exactly one log line and leave nothing
    // cached.
    testing_support::WriteFile(folder.File("sound/notes.doc"), testing_support::ToneWave(80));
    testing_support::WriteFile(folder.File("sound/broken.wav"), "not a wave");
    for (const char* name : { "notes.doc", "broken.wav", "missing.ogg" }) {
        const int lines = folder.LogLines();
        player.PlayRelative(name);
        EXPECT_EQ(bank.FindSample(folder.File("sound/") + name), 0u) << name;
        EXPECT_EQ(folder.LogLines(), lines + 1) << name;
    }
    const int lines = folder.LogLines();
    EXPECT_EQ(player.PlaySystemSound(29002, "sound"), 0u) << "its file is not there";
    EXPECT_EQ(player.PlaySystemSound(29001, "wave"), 0u) << "no resources of that type";
    EXPECT_EQ(folder.LogLines(), lines + 2);
    EXPECT_TRUE(recorder.Events().empty());
}

// The suffix is picked by index, so "Newer" must stay first in the list of values for the test
// names to be right.
INSTANTIATE_TEST_SUITE_P(BothInterfaces, SoundPlayerLibraryTest,
    testing::Values(MJ_SAMPLE_LIBRARY_NEWER, MJ_SAMPLE_LIBRARY_OLDER),
    [](const testing::TestParamInfo<const char*>& info) { return info.index == 0 ? "Newer" : "Older"; });

} // namespace
