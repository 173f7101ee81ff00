#include "platform/audio/PlainSound.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioObserver.h"
#include "platform/audio/SoundChunk.h"

#include <SDL_mixer.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace platform::audio {

namespace {

constexpr std::string_view kMemoryLabel = "memory";

// What the plain channel plays. The mixer reports a channel's end on its
// own thread while it holds the device's lock, so this lock is never held
// across a mixer call: the two would wait for each other.
struct PlainChannel {
    std::mutex lock;
    std::condition_variable ended;
    std::string label;
    bool playing = false;
    // A sound short enough to end before its start was reported has its end
    // reported after the start, so observers always hear them in order.
    bool startReported = false;
    bool endPending = false;
    std::uint64_t serial = 0; // one per sound started
    // Kept until the next sound replaces it. Last, so that at exit it goes
    // first, while the end it may report still finds the rest.
    ChunkPtr current;
};

PlainChannel& Channel()
{
    static PlainChannel channel;
    return channel;
}

void OnChannelFinished(int channelNumber)
{
    if (channelNumber != kPlainChannel)
        return; // a sample library's channel
    PlainChannel& channel = Channel();
    std::string label;
    bool report = false;
    {
        std::lock_guard lock(channel.lock);
        if (!channel.playing)
            return;
        channel.playing = false;
        label = channel.label;
        report = channel.startReported;
        channel.endPending = !report;
    }
    channel.ended.notify_all();
    if (report)
        NotifySoundEnded(label);
}

bool OpenForPlay(std::string_view label)
{
    std::string error;
    if (!EnsureAudioDevice(&error)) {
        LogAudio("PlaySound: " + std::string(label) + " not played: no audio device (" + error + ")");
        return false;
    }
    // After every open: closing the device forgets the hook.
    Mix_ChannelFinished(OnChannelFinished);
    return true;
}

int Play(std::span<const std::uint8_t> bytes, std::string_view label, unsigned flags)
{
    if ((flags & SND_NOSTOP) && Mix_Playing(kPlainChannel)) {
        NotifySoundDropped(label);
        return 0;
    }
    std::string error;
    ChunkPtr chunk = DecodeSound(bytes, error);
    if (!chunk) {
        LogAudio("PlaySound: " + std::string(label) + " not played: " + error);
        return 0;
    }
    const unsigned lengthMs = ChunkLengthMs(*chunk);
    Mix_Chunk* toPlay = chunk.get();

    Mix_HaltChannel(kPlainChannel); // reports the old sound's end at once
    PlainChannel& channel = Channel();
    ChunkPtr previous;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(channel.lock);
        previous = std::move(channel.current);
        channel.current = std::move(chunk);
        channel.label = label;
        channel.playing = true;
        channel.startReported = false;
        channel.endPending = false;
        serial = ++channel.serial;
    }
    previous.reset();
    if (Mix_PlayChannel(kPlainChannel, toPlay, 0) < 0) {
        {
            std::lock_guard lock(channel.lock);
            channel.playing = false;
        }
        LogAudio("PlaySound: " + std::string(label) + " not played: " + Mix_GetError());
        return 0;
    }
    NotifySoundStarted(label, lengthMs);
    bool endedMeanwhile = false;
    {
        std::lock_guard lock(channel.lock);
        if (channel.serial == serial) {
            channel.startReported = true;
            endedMeanwhile = channel.endPending;
            channel.endPending = false;
        }
    }
    if (endedMeanwhile)
        NotifySoundEnded(label);

    if (!(flags & SND_ASYNC)) {
        std::unique_lock lock(channel.lock);
        const bool done = channel.ended.wait_for(lock, std::chrono::milliseconds(lengthMs + kBlockingMarginMs),
            [&] { return channel.serial != serial || !channel.playing; });
        lock.unlock();
        if (!done) {
            LogAudio("PlaySound: " + std::string(label) + " did not end in time; stopped");
            Mix_HaltChannel(kPlainChannel);
        }
    }
    return 1;
}

} // namespace

int PlaySoundMemory(std::span<const std::uint8_t> bytes, unsigned flags)
{
    if (!OpenForPlay(kMemoryLabel))
        return 0;
    return Play(bytes, kMemoryLabel, flags);
}

int PlaySoundFile(std::string_view gbkPath, unsigned flags)
{
    if (!OpenForPlay(gbkPath))
        return 0;
    if ((flags & SND_NOSTOP) && Mix_Playing(kPlainChannel)) {
        NotifySoundDropped(gbkPath); // before reading a file it would not play
        return 0;
    }
    std::string error;
    const std::optional<std::string> bytes = ReadSoundFile(gbkPath, error);
    if (!bytes) {
        LogAudio("PlaySound: " + std::string(gbkPath) + " not played: " + error);
        return 0;
    }
    return Play(AsBytes(*bytes), gbkPath, flags);
}

bool IsPlainSoundPlaying()
{
    return IsAudioDeviceOpen() && Mix_Playing(kPlainChannel) != 0;
}

} // namespace platform::audio
