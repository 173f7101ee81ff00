// Music from a file: open, length, play, mode, seek and close, and a track
// that failed to open, through which nothing plays.
#include "platform/audio/MusicTrack.h"

#include "tests/support/AudioRecorder.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace platform::audio;
using testing_support::AudioEvent;

namespace {

class MusicTrackTest : public testing::Test {
protected:
    testing_support::TempDir folder;
    testing_support::AudioRecorder recorder;
};

bool WaitForMode(const CMusicTrack& track, const std::string& mode, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (track.Mode() == mode)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(MusicTrackTest, AnOggPiecePlaysToItsEndAndAgainFromTheStart)
{
    const std::string path = folder.File("piece.ogg");
    testing_support::WriteFile(path, testing_support::ToneOgg(300));
    CMusicTrack track;
    ASSERT_EQ(track.Open(path), kMusicOk);
    EXPECT_NEAR(static_cast<int>(track.LengthMs()), 300, 30);
    EXPECT_EQ(track.Mode(), "stopped");
    ASSERT_EQ(track.Play(), kMusicOk);
    EXPECT_EQ(track.Mode(), "playing");
    EXPECT_EQ(track.Play(), kMusicOk) << "playing on";
    EXPECT_EQ(recorder.Count(AudioEvent::kStarted), 1);
    ASSERT_TRUE(WaitForMode(track, "stopped"));
    EXPECT_EQ(track.SeekToStart(), kMusicOk);
    ASSERT_EQ(track.Play(), kMusicOk);
    EXPECT_EQ(track.Mode(), "playing");
    EXPECT_EQ(recorder.Count(AudioEvent::kStarted), 2);
    EXPECT_EQ(track.Close(), kMusicOk);
    EXPECT_EQ(track.Mode(), "");
}

TEST_F(MusicTrackTest, ATrackThatFailedToOpenPlaysNothing)
{
    testing_support::WriteFile(folder.File("broken.ogg"), "OggS but nothing more");
    for (const std::string name : { "missing.ogg", "broken.ogg" }) {
        CMusicTrack track;
        EXPECT_EQ(track.Open(folder.File(name)), kMusicCannotOpen) << name;
        EXPECT_FALSE(track.IsOpen());
        EXPECT_EQ(track.LengthMs(), 0u);
        EXPECT_EQ(track.Play(), kMusicNotOpen);
        EXPECT_EQ(track.SeekToStart(), kMusicNotOpen);
        EXPECT_EQ(track.Mode(), "");
    }
    EXPECT_EQ(testing_support::AudioRecorder::Log().size(), 2u);
    EXPECT_TRUE(recorder.Events().empty());
}

} // namespace
