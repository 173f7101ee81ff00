// The sound player's music: opened from the sound folder, played, and played
// again from the start once a poll finds it stopped; music that cannot be
// opened keeps its flags and plays nothing.
#include "engine/sound/SoundPlayer.h"
#include "platform/audio/MusicTrack.h"
#include "tests/engine/SoundTestFolder.h"
#include "tests/support/AudioRecorder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using testing_support::AudioEvent;

namespace {

class SoundPlayerMusicTest : public testing::Test {
protected:
    SoundTestFolder folder;
    testing_support::AudioRecorder recorder;
    CSampleBank bank;
    CSoundPlayer player { bank };
};

TEST_F(SoundPlayerMusicTest, StoppedMusicIsRewoundAndPlayedAgainAtTheNextLook)
{
    std::filesystem::create_directories(folder.File("music"));
    testing_support::WriteFile(folder.File("music/loop.ogg"), testing_support::ToneOgg(200));
    // The return value is the length of the path plus one.
    EXPECT_EQ(player.SetSoundDir(folder.File("music/")), static_cast<int>(folder.File("music/").size()) + 1);
    player.SetMusic("loop.ogg");
    EXPECT_EQ(player.GetMusicPath(), folder.File("music/loop.ogg"));
    ASSERT_TRUE(player.IsMusicOpen());
    // The reply holds the length after opening. A later poll that looks at the track overwrites it
    // with the state, "stopped" or "playing".
    EXPECT_NEAR(std::stoi(player.GetMusicReply()), 200, 30) << "the length, in ms";
    EXPECT_EQ(player.OpenMusic(), 1) << "already open";

    ASSERT_EQ(player.PlayMusic(), platform::audio::kMusicOk);
    EXPECT_TRUE(player.IsMusicPlaying());
    // The wait must be clearly longer than the 200 ms track, or the look below could still find it
    // playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // it has played out
    // The first kPollInterval polls just count down; the one after them looks at the track. A full
    // round is therefore kPollInterval + 1 calls, which is why the later loop uses <=.
    for (int pass = 0; pass < CSoundPlayer::kPollInterval; ++pass)
        player.PollMusic();
    EXPECT_EQ(recorder.Count(AudioEvent::kStarted), 1) << "the countdown is not over yet";
    player.PollMusic();
    EXPECT_EQ(player.GetMusicReply(), "stopped");
    EXPECT_EQ(recorder.Count(AudioEvent::kStarted), 2) << "played again";
    EXPECT_TRUE(player.IsMusicPlaying());

    // Still playing at the next look: nothing happens.
    for (int pass = 0; pass <= CSoundPlayer::kPollInterval; ++pass)
        player.PollMusic();
    EXPECT_EQ(player.GetMusicReply(), "playing");
    EXPECT_EQ(recorder.Count(AudioEvent::kStarted), 2);

    player.Close();
    EXPECT_FALSE(player.IsMusicOpen());
    EXPECT_FALSE(player.IsMusicPlaying());
}

TEST_F(SoundPlayerMusicTest, MusicThatCannotBeOpenedCountsAsOpenWithLengthZeroAndPlaysNothing)
{
    player.SetSoundDir(folder.Path());
    player.SetMusic("missing.ogg");
    // A failed open still sets the open flag and leaves the reply empty, so IsMusicOpen does not
    // prove there is a track.
    EXPECT_TRUE(player.IsMusicOpen());
    EXPECT_EQ(player.GetMusicReply(), "");
    EXPECT_NE(player.PlayMusic(), platform::audio::kMusicOk);
    EXPECT_TRUE(player.IsMusicPlaying()) << "the flags as if it played";
    // Enough polls for the countdown to run out at least once, so a look at the missing track is
    // covered too.
    for (int pass = 0; pass < 3 * CSoundPlayer::kPollInterval; ++pass)
        player.PollMusic();
    EXPECT_TRUE(recorder.Events().empty());
    // Closing reports that no track was open, yet it still clears the open flag.
    EXPECT_EQ(player.CloseMusic(), platform::audio::kMusicNotOpen);
    EXPECT_FALSE(player.IsMusicOpen());
}

} // namespace
