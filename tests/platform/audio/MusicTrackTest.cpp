// Music from a file: open, length, play, mode, seek and close, a track that
// failed to open, through which nothing plays, and the files refused before
// the loader sees them.
#include "platform/audio/MusicTrack.h"

#include "platform/audio/AudioFormat.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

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

// A wave file whose chunk claims gigabytes it does not hold is refused
// before the mixer's loader reserves them; a whole wave file opens.
TEST_F(MusicTrackTest, AWaveWhoseChunkClaimsMoreThanTheFileHoldsIsRefused)
{
    const std::string wave = testing_support::ToneWave(50);
    // The RIFF head (12 bytes) and the format chunk (24), then a LIST chunk.
    const auto withList = [&](std::string_view listSize) {
        std::string bytes
            = wave.substr(0, 36) + "LIST" + std::string(listSize) + "abc" + std::string(1, '\0') + wave.substr(36);
        const std::uint32_t riffSize = static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i)
            bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>(riffSize >> (8 * i));
        return bytes;
    };
    testing_support::WriteFile(folder.File("claims.wav"), withList(std::string("\x03\x00\xFF\xFF", 4)));
    testing_support::WriteFile(folder.File("whole.wav"), wave);
    CMusicTrack refused;
    EXPECT_EQ(refused.Open(folder.File("claims.wav")), kMusicCannotOpen);
    EXPECT_FALSE(refused.IsOpen());
    ASSERT_EQ(testing_support::AudioRecorder::Log().size(), 1u);
    EXPECT_NE(testing_support::AudioRecorder::Log()[0].find("claims.wav not opened"), std::string::npos);
    CMusicTrack whole;
    ASSERT_EQ(whole.Open(folder.File("whole.wav")), kMusicOk);
    EXPECT_NEAR(static_cast<int>(whole.LengthMs()), 50, 10);
}

// The sound effects' size checks come before the mixer's loader: a file over
// the cap, or a wave whose chunks claim more than it holds (the loader would
// reserve what they claim), opens nothing and says why; each of them the
// loader itself would take.
TEST_F(MusicTrackTest, AFileOverTheCapOrAWaveWhoseChunksClaimMoreIsRefusedBeforeTheLoader)
{
    const std::string tone = testing_support::ToneWave(50);
    std::string claimsGigabytes = tone;
    testing_support::PutLe32(claimsGigabytes, 40, 0xC8000030u);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t padTo; // 0: as it stands
        const char* refusal; // what the log line names; null: it opens
    };
    const Case cases[] = {
        { "a wave grown past the cap", tone, kMaxSoundBytes + 1, "over the cap" },
        { "a data chunk of 3 GB", claimsGigabytes, 0, "chunk \"data\" claims 3355443248" },
        { "a chunk after the data that claims more", testing_support::WithChunk(tone, "LIST", 1000, 10), 0,
            "chunk \"LIST\" claims 1000" },
        { "the tone", tone, 0, nullptr },
        { "a wave at the cap", tone, kMaxSoundBytes, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("piece.wav");
        testing_support::WriteFile(path, c.bytes);
        if (c.padTo != 0)
            std::filesystem::resize_file(path, c.padTo);
        const std::size_t logged = testing_support::AudioRecorder::Log().size();
        CMusicTrack track;
        EXPECT_EQ(track.Open(path), c.refusal ? kMusicCannotOpen : kMusicOk);
        EXPECT_EQ(track.IsOpen(), c.refusal == nullptr);
        const std::vector<std::string> log = testing_support::AudioRecorder::Log();
        if (c.refusal == nullptr) {
            EXPECT_EQ(log.size(), logged);
            continue;
        }
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_NE(log.back().find(c.refusal), std::string::npos) << log.back();
        EXPECT_EQ(track.Play(), kMusicNotOpen);
    }
    EXPECT_TRUE(recorder.Events().empty());
}

// The mixer's wave music loader reads a tag chunk's texts past the chunk's
// end and a sampler chunk's loops as far as its count says: a piece is given
// to it without its tag chunks and with its sampler chunk checked, so a
// short or unterminated tag opens the piece and a sampler chunk that claims
// loops it lacks is refused. Under the address sanitizer the first rows
// read past the loader's buffer before the mend.
TEST_F(MusicTrackTest, AWavePieceOpensWithoutItsTagsAndItsSamplerChunkChecked)
{
    using testing_support::WithChunk;
    using namespace std::string_literals;
    const std::string tone = testing_support::ToneWave(50);
    const auto withBytes = [](std::string wave, const char* id, const std::string& body) {
        wave = WithChunk(wave, id, static_cast<std::uint32_t>(body.size()), 0) + body;
        testing_support::PutLe32(wave, 4, static_cast<std::uint32_t>(wave.size() - 8));
        return wave;
    };
    std::string oneLoop(36 + 24, '\0');
    oneLoop[28] = 1;
    // The tone's format chunk gives its channels at byte 22 of the file, its rate at 24.
    const auto channels = [&](std::uint16_t count) {
        std::string wave = tone;
        wave[22] = static_cast<char>(count & 0xFF);
        wave[23] = static_cast<char>(count >> 8);
        return wave;
    };
    const auto rate = [&](std::uint32_t hz) {
        std::string wave = tone;
        testing_support::PutLe32(wave, 24, hz);
        return wave;
    };
    std::string manyLoops(36, '\0');
    testing_support::PutLe32(manyLoops, 28, 1000);
    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal; // what the log line names; null: it opens
    };
    const Case cases[] = {
        { "a list chunk of three bytes", withBytes(tone, "LIST", "INF"), nullptr },
        { "a title running to the chunk's end", withBytes(tone, "LIST", "INFOINAM\x08\0\0\0abcdefgh"s), nullptr },
        { "a title whose length field is cut", withBytes(tone, "LIST", "INFOINAM\x02"), nullptr },
        { "an id3 chunk of one byte", withBytes(tone, "id3 ", "I"), nullptr },
        { "an odd chunk with its pad byte, then a tag", withBytes(withBytes(tone, "junk", "abc") + '\0', "LIST", "IN"),
            nullptr },
        { "a sampler chunk with its one loop", withBytes(tone, "smpl", oneLoop), nullptr },
        { "a sampler chunk of ten bytes", withBytes(tone, "smpl", std::string(10, '\0')), "sampler chunk of 10 bytes" },
        { "a sampler chunk claiming 1000 loops", withBytes(tone, "smpl", manyLoops), "claims 1000 loops" },
        { "256 channels", channels(256), "gives 256 channels at" },
        { "no channel", channels(0), "gives 0 channels at" },
        { "a rate of 14 MHz", rate(14688064), "at 14688064 Hz" },
        { "no rate", rate(0), "at 0 Hz" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("piece.wav");
        testing_support::WriteFile(path, c.bytes);
        const std::size_t logged = testing_support::AudioRecorder::Log().size();
        CMusicTrack track;
        EXPECT_EQ(track.Open(path), c.refusal ? kMusicCannotOpen : kMusicOk);
        const std::vector<std::string> log = testing_support::AudioRecorder::Log();
        if (c.refusal == nullptr) {
            EXPECT_EQ(log.size(), logged) << log.back();
            EXPECT_NEAR(static_cast<int>(track.LengthMs()), 50, 10);
            continue;
        }
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_NE(log.back().find(c.refusal), std::string::npos) << log.back();
    }
}

} // namespace
