// The program's wave resources: played by the plain calls from their files
// beside the program, and skipped by the application's sound operation while
// the Silence setting is on.
#include "client/app/SoundResources.h"
#include "client/generic/GenericGameApp.h"
#include "platform/audio/PlainSound.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform::audio;
using testing_support::AudioEvent;

namespace {

class SoundResourceTest : public testing::Test {
protected:
    SoundResourceTest()
    {
        std::filesystem::create_directories(folder.File("res/sound"));
        // The first sound lasts long enough that the second surely comes while it plays.
        testing_support::WriteFile(resourceFile(29014), testing_support::ToneWave(600, 780));
        testing_support::WriteFile(resourceFile(29012), testing_support::ToneWave(150, 740));
    }

    std::string resourceFile(int id) const { return folder.File("res/sound/" + std::to_string(id) + ".wav"); }

    testing_support::TempDir folder;
    testing_support::ScopedProgramFolder programFolder { folder.Path() };
    testing_support::ScopedEnvironmentVariable systemFolder { "GAMEHALL_SYSTEM_DIR", folder.Path() + "no-hall/" };
    testing_support::AudioRecorder recorder;
};

TEST_F(SoundResourceTest, AResourcePlaysWithoutCuttingOffOneStillPlaying)
{
    PlaySoundResource(29014);
    PlaySoundResource(29012);
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 1));
    EXPECT_EQ(PlaySoundResourceEx(29012, SND_SYNC), 1) << "played to its end";
    // The mixer's thread reports the end just after the waiting call is let go.
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 2));
    EXPECT_EQ(recorder.Story(),
        (std::vector<std::string> { "started " + resourceFile(29014), "dropped " + resourceFile(29012),
            "ended " + resourceFile(29014), "started " + resourceFile(29012), "ended " + resourceFile(29012) }));
    EXPECT_EQ(PlaySoundResourceEx(29013, SND_ASYNC), 0) << "its file is not there";
    EXPECT_EQ(PlaySoundResourceEx(5, SND_ASYNC), 0) << "no such resource";
}

TEST_F(SoundResourceTest, TheApplicationPlaysItsSoundsUnlessSilenceIsOn)
{
    for (const int silence : { 1, 0 }) {
        ASSERT_TRUE(WritePrivateProfileString(
            "GAMESET", "Silence", std::to_string(silence).c_str(), (folder.Path() + "Korvo.ini").c_str()));
        CGenericGameApp app;
        EXPECT_EQ(app.GetSilence(), silence);
        app.PlaySoundRes(29014, SND_SYNC);
        EXPECT_EQ(recorder.Count(AudioEvent::kStarted), silence ? 0 : 1) << "Silence=" << silence;
    }
}

} // namespace
