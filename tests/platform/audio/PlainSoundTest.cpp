// The plain calls on SDL's dummy driver: one channel, a sound still playing
// keeping it under the no-stop flag, a new one cutting it off otherwise,
// blocking play, and what is refused.
#include "platform/audio/PlainSound.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/SoundChunk.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace platform::audio;
using testing_support::AudioEvent;
using testing_support::PutLe32;
using testing_support::WithChunk;
using Clock = std::chrono::steady_clock;

namespace {

// Members go in reverse order, so the recorder is gone before the folder that holds the played
// files.
class PlainSoundTest : public testing::Test {
protected:
    // The returned path also names the sound in the recorder's story, so two sounds in one test
    // need different names. The pitch plays no part in the checks.
    std::string Write(const std::string& name, unsigned durationMs, unsigned frequencyHz = 660)
    {
        const std::string path = folder.File(name);
        testing_support::WriteFile(path, testing_support::ToneWave(durationMs, frequencyHz));
        return path;
    }

    testing_support::TempDir folder;
    testing_support::AudioRecorder recorder;
};

// The cast cuts fractions off: 249.9 ms counts as 249, which makes lower bounds slightly stricter
// and upper bounds slightly looser. With the arguments swapped the result is negative.
long MsBetween(Clock::time_point from, Clock::time_point to)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

TEST_F(PlainSoundTest, UnderNoStopASoundStillPlayingKeepsTheChannelAndOneAfterItPlays)
{
    const std::string first = Write("first.wav", 300);
    const std::string second = Write("second.wav", 100, 880);
    ASSERT_EQ(PlaySoundFile(first, SND_ASYNC | SND_NOSTOP), 1);
    // This call has to come while the 300 ms tone still sounds. The refusal is a return of 0 and a
    // "dropped" event, and the first sound goes on.
    EXPECT_EQ(PlaySoundFile(second, SND_ASYNC | SND_NOSTOP), 0);
    // The count is the total of ends in this test, not of new ones, which is why the wait after
    // the second sound asks for 2.
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 1));
    EXPECT_EQ(PlaySoundFile(second, SND_ASYNC | SND_NOSTOP), 1);
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 2));
    EXPECT_EQ(recorder.Story(),
        (std::vector<std::string> {
            "started " + first, "dropped " + second, "ended " + first, "started " + second, "ended " + second }));
    const std::vector<AudioEvent> events = recorder.Events();
    // Event 0 is the first sound's start, 1 the dropped call and 2 the first sound's end. The tone
    // lasts 300 ms, so 250 leaves 50 ms of slack for timing.
    EXPECT_GE(MsBetween(events[0].at, events[2].at), 250) << "the first played to its end";
}

TEST_F(PlainSoundTest, WithoutNoStopTheNewSoundCutsTheOldOneOff)
{
    const std::string longOne = Write("long.wav", 2000);
    const std::string shortOne = Write("short.wav", 100, 880);
    ASSERT_EQ(PlaySoundFile(longOne, SND_ASYNC), 1);
    // Lets the long sound run for a moment, so that the next call meets it in the middle of
    // playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(PlaySoundFile(shortOne, SND_ASYNC), 1);
    // A sound that is cut off reports an end like one that plays out, so two ends are due: the
    // long one's cut and the short one's finish.
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 2));
    EXPECT_EQ(recorder.Story(),
        (std::vector<std::string> {
            "started " + longOne, "ended " + longOne, "started " + shortOne, "ended " + shortOne }));
    const std::vector<AudioEvent> events = recorder.Events();
    // The cut is expected some 50 ms after the start. The limit of 1000 leaves room for a slow
    // machine and is still half of the sound's 2000 ms.
    EXPECT_LT(MsBetween(events[0].at, events[1].at), 1000) << "cut off long before its 2 s";
}

TEST_F(PlainSoundTest, BlockingPlayReturnsOnceTheSoundHasPlayed)
{
    const std::string tone = testing_support::ToneWave(250);
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(PlaySoundMemory(AsBytes(tone), SND_SYNC | SND_MEMORY), 1);
    // Taken before the wait for the end event, so that only the blocking call itself is measured.
    const long took = MsBetween(start, Clock::now());
    // The tone lasts 250 ms; 50 ms less is accepted, but a call that returned at once would fail
    // here.
    EXPECT_GE(took, 200);
    EXPECT_LT(took, 250 + static_cast<long>(kBlockingMarginMs));
    // The mixer's thread reports the end just after the waiting call is let go.
    ASSERT_TRUE(recorder.WaitFor(AudioEvent::kEnded, 1));
    // A sound from a memory block has no path, so the story calls it "memory".
    EXPECT_EQ(recorder.Story(), (std::vector<std::string> { "started memory", "ended memory" }));
    EXPECT_FALSE(IsPlainSoundPlaying());
}

TEST_F(PlainSoundTest, WhatCannotBePlayedIsLoggedAndNothingStarts)
{
    const std::string notSound = folder.File("notes.wav");
    testing_support::WriteFile(notSound, "RIFF and then nothing a wave file has");
    const std::string huge = folder.File("huge.wav");
    testing_support::WriteFile(huge, testing_support::ToneWave(10));
    // Growing the file leaves the valid 10 ms tone at its front and fills the rest with zeros. One
    // byte over the cap is the smallest size that must be refused.
    std::filesystem::resize_file(huge, kMaxSoundBytes + 1);
    const std::string garbage = "not a sound at all";
    const std::string shortGarbage = "not a wave"; // shorter than what the decoder reads first

    // The call is kept as a function so that it runs in the loop, after the log has been counted.
    // The lambdas hold references to the strings above, which must therefore outlive the table.
    struct Case {
        const char* what;
        std::function<int()> play;
    };
    const Case cases[] = {
        { "bytes that do not decode", [&] { return PlaySoundFile(notSound, SND_ASYNC); } },
        { "a memory block that does not decode", [&] { return PlaySoundMemory(AsBytes(garbage), SND_ASYNC); } },
        { "a short block that does not decode", [&] { return PlaySoundMemory(AsBytes(shortGarbage), SND_ASYNC); } },
        { "a file over the size cap", [&] { return PlaySoundFile(huge, SND_ASYNC); } },
        { "a missing file", [&] { return PlaySoundFile(folder.File("missing.wav"), SND_SYNC); } },
        { "an empty block", [&] { return PlaySoundMemory({}, SND_SYNC); } },
    };
    for (const Case& c : cases) {
        // Comparing with the count before the call shows that each refusal adds exactly one line,
        // whatever the earlier cases logged.
        const std::size_t logged = testing_support::AudioRecorder::Log().size();
        EXPECT_EQ(c.play(), 0) << c.what;
        EXPECT_EQ(testing_support::AudioRecorder::Log().size(), logged + 1) << c.what;
    }
    // A sound refused under the no-stop flag leaves a "dropped" event; these failures leave no
    // event of any kind.
    EXPECT_TRUE(recorder.Events().empty());
}

// The mixer's loader reserves what a chunk claims before it reads it; the
// chunks are read first, and a wave whose chunks claim more than its bytes
// hold never reaches the loader.
TEST_F(PlainSoundTest, AWaveWhoseChunksClaimMoreThanItHoldsIsRefusedWithALogLine)
{
    const std::string tone = testing_support::ToneWave(50);
    // 118 bytes: the tone's 44-byte head with a data chunk that claims
    // 0xC8000030 bytes and holds 74.
    std::string claimsGigabytes = tone.substr(0, 44) + std::string(74, '\0');
    // The RIFF size leaves out its own 8-byte head: 118 - 8 = 110. With this size correct, the
    // data chunk's claim is the only thing wrong.
    PutLe32(claimsGigabytes, 4, 110);
    // Bytes 40 to 43 are the last of the 44-byte head and hold the data chunk's size. 0xC8000030
    // is 3355443248, the number the refusal has to name.
    PutLe32(claimsGigabytes, 40, 0xC8000030u);
    ASSERT_EQ(claimsGigabytes.size(), 118u);
    std::string riffTooLong = tone;
    // The right value would be the file's size less 8, so writing the whole size claims 8 bytes
    // too many.
    PutLe32(riffTooLong, 4, static_cast<std::uint32_t>(tone.size()));
    std::string formatTooLong = tone;
    // The format chunk starts at byte 12 with its four-letter name, so its size is at 16.
    // 0x7FFFFFFF is 2147483647.
    PutLe32(formatTooLong, 16, 0x7FFFFFFFu);

    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal; // what the reason names; null: it plays
    };
    // Five damaged waves come first, then four inputs that must still decode. The unchanged tone
    // shows that the damage, not the tone, causes the refusals, and the last three keep the check
    // from growing too strict.
    const Case cases[] = {
        { "a data chunk of 3 GB in 118 bytes", claimsGigabytes, "chunk \"data\" claims 3355443248 bytes where 74" },
        { "a RIFF size past the end", riffTooLong, "RIFF chunk claims" },
        { "a format chunk past the end", formatTooLong, "chunk \"fmt \" claims 2147483647" },
        { "a chunk after the data that claims more", WithChunk(tone, "LIST", 1000, 10), "chunk \"LIST\" claims 1000" },
        { "a chunk's size that is the RIFF size itself", WithChunk(tone, "LIST", 0xFFFFFFF7u, 0), "chunk \"LIST\"" },
        { "the tone", tone, nullptr },
        { "a last chunk of odd size without its pad byte", WithChunk(tone, "junk", 3, 3), nullptr },
        { "a few bytes after the last chunk", tone + "abc", nullptr },
        { "no RIFF file", testing_support::ToneOgg(50), nullptr },
    };
    for (const Case& c : cases) {
        std::string error;
        const ChunkPtr chunk = DecodeSound(AsBytes(c.bytes), error);
        // Holds when exactly the cases with a refusal text give no chunk.
        EXPECT_EQ(chunk == nullptr, c.refusal != nullptr) << c.what << ": " << error;
        // Accepted inputs are only decoded, not played; otherwise the check for no events after
        // the loop would fail.
        if (c.refusal == nullptr)
            continue;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
        // The same bytes now go through the play call, which must refuse them and log the reason
        // that decoding gave.
        const std::size_t logged = testing_support::AudioRecorder::Log().size();
        EXPECT_EQ(PlaySoundMemory(AsBytes(c.bytes), SND_ASYNC), 0) << c.what;
        const std::vector<std::string> log = testing_support::AudioRecorder::Log();
        // Must stop the test on failure, since back() on an empty log is undefined.
        ASSERT_EQ(log.size(), logged + 1) << c.what;
        EXPECT_NE(log.back().find(c.refusal), std::string::npos) << log.back();
    }
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(PlainSoundTest, WithoutADeviceEveryCallFailsAtOnceWithOneLogLine)
{
    const std::string tone = Write("tone.wav", 500);
    {
        const testing_support::ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "no-such-driver");
        // Closing comes after the variable is set, so that the next play has to open a device
        // again and meets the unknown driver.
        CloseAudioDevice();

        const Clock::time_point start = Clock::now();
        EXPECT_EQ(PlaySoundFile(tone, SND_SYNC), 0);
        EXPECT_EQ(PlaySoundFile(tone, SND_ASYNC | SND_NOSTOP), 0);
        // The limit lies below the tone's 500 ms, so even one call that waited for the sound's
        // length would break it.
        EXPECT_LT(MsBetween(start, Clock::now()), 400) << "a blocking play of 500 ms did not wait";
        const std::vector<std::string> log = testing_support::AudioRecorder::Log();
        // Counts from zero, unlike the tests above: the log must be empty when the test starts,
        // and each of the two calls adds one line.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[0].find("no audio device"), std::string::npos) << log[0];
        EXPECT_TRUE(recorder.Events().empty());
    }
    // The inner scope has ended and the driver variable with it, so the next play can open the
    // dummy device.
    CloseAudioDevice();
    EXPECT_EQ(PlaySoundFile(tone, SND_ASYNC), 1) << "closing forgets the failure";
}

} // namespace
