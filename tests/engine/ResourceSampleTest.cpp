// The resource manager's samples: the library loaded from the program folder,
// sounds without a file of their own taken from the registered ".sound"
// resources, and everything let go with the manager's resources.
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundPlayer.h"
#include "tests/engine/SoundTestFolder.h"
#include "tests/support/AudioRecorder.h"

#include <gtest/gtest.h>

namespace {

class ResourceSampleTest : public testing::Test {
protected:
    ResourceSampleTest()
    {
        manager.SetBasePath(folder.Path());
        testing_support::CopyLibraryInto(
            MJ_SAMPLE_LIBRARY_NEWER, folder.Path(), std::string(platform::audio::kSampleLibraryFile));
        folder.WriteTone("res/bell.wav", 80);
        testing_support::WriteFile(folder.File("res/notes.txt"), "not a sound at all");
        folder.WriteTone("sound/chime.sound", 80, 880);
        manager.RegisterResource("res/bell.wav", "bell", ".sound", false, 1);
        manager.RegisterResource("res/notes.txt", "notes", ".sound", false, 1);
    }

    SoundTestFolder folder;
    testing_support::AudioRecorder recorder;
    ResourceManager manager;
};

TEST_F(ResourceSampleTest, SoundsWithoutAFileComeFromTheRegisteredResourceOfTheirStem)
{
    ASSERT_NE(manager.InitBass(), nullptr);
    struct Case {
        const char* name;
        bool loads;
        bool logged;
    };
    const Case cases[] = {
        { "sound/bell", true, false }, // no extension: the resource "bell.sound"
        { "sound/bell.sound", true, false }, // no such file: the resource too
        { "sound/chime.sound", true, false }, // its own file
        { "sound/chime", false, true }, // no resource "chime.sound"
        { "sound/notes", false, true }, // the resource does not decode
        { "sound/bell.doc", false, true }, // not a sound, whatever is registered
    };
    for (const Case& c : cases) {
        const std::string path = folder.File(c.name);
        const int lines = folder.LogLines();
        const CSampleBank::Sample sample = manager.LoadSampleFile(path);
        EXPECT_EQ(sample != 0, c.loads) << c.name;
        EXPECT_EQ(manager.FindSample(path), sample) << c.name << " is cached under its path";
        EXPECT_EQ(folder.LogLines() > lines, c.logged) << c.name;
    }
    EXPECT_EQ(manager.GetSampleCount(), 3);
    EXPECT_EQ(manager.GetResourceCount(), 2) << "the resources stay registered";

    manager.UnloadAll();
    EXPECT_EQ(manager.GetBassState(), 0u);
    EXPECT_EQ(manager.GetSampleCount(), 0);
    EXPECT_EQ(manager.FindSample(folder.File("sound/bell")), 0u);
}

TEST_F(ResourceSampleTest, AnEffectWithoutAnExtensionPlaysTheRegisteredResourceOnce)
{
    CSoundPlayer player { manager.SampleBank() };
    player.SetSoundDir(folder.File("sound/"));
    ASSERT_NE(player.EnableBass(), nullptr);
    player.PlayRelative("bell");
    const CSampleBank::Sample sample = manager.FindSample(folder.File("sound/bell"));
    ASSERT_NE(sample, 0u);
    EXPECT_EQ(player.FindOrLoadSample(folder.File("sound/bell")), sample);
    EXPECT_EQ(manager.GetSampleCount(), 1);
    EXPECT_TRUE(recorder.Events().empty()) << "the library played it, not the plain calls";
}

} // namespace
