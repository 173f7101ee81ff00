/*
 * Loads sounds as decoded chunks and plays them on mixer channels reserved one per playback. A
 * sample must be added while the pool is open; GetChannel then reserves a mixer channel and
 * returns a handle, and Play starts the sound on it. The later calls look that handle up again
 * through Find, so it works only until its playback is stopped, pruned, replaced or freed with its
 * sample. A start order of 0 marks a playback that has not begun, and much of the code turns on
 * it. Reservations live in m_channelInUse and are given back through Release.
 */
#include "platform/audio/library/SamplePool.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioLog.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <limits>

namespace platform::audio::samples {

namespace {

constexpr DWORD kMostPlaybacks = 65535;
constexpr QWORD kUnknown = std::numeric_limits<QWORD>::max();

} // namespace

CSamplePool& Pool()
{
    static CSamplePool pool;
    return pool;
}

CSamplePool::~CSamplePool()
{
    Close();
}

bool CSamplePool::Open()
{
    // The short circuit asks for the device only while closed, so repeated opens are matched by
    // the single release in Close.
    m_open = m_open || EnsureAudioDevice();
    return m_open;
}

void CSamplePool::Close()
{
    if (!m_open)
        return;
    // Playbacks are halted before their chunks are freed, and the device is let go last, while no
    // chunk is left.
    StopAll();
    m_samples.clear();
    m_channelInUse.clear();
    m_open = false;
    ReleaseAudioDevice();
}

// Release only frees the mixer channel, so the records are cleared separately.
void CSamplePool::StopAll()
{
    for (auto& [handle, sample] : m_samples) {
        for (const Playback& playback : sample.playbacks)
            Release(playback);
        sample.playbacks.clear();
    }
}

HSAMPLE CSamplePool::Add(std::span<const std::uint8_t> bytes, DWORD maxPlaybacks, DWORD flags)
{
    if (!m_open || maxPlaybacks == 0)
        return 0;
    std::string error;
    ChunkPtr chunk = DecodeSound(bytes, error);
    if (!chunk) {
        LogAudio("BASS_SampleLoad: not loaded: " + error);
        return 0;
    }
    // Taken only after decoding succeeds. Samples and channels draw on this one counter, so their
    // handles do not collide, and as it starts at 1, 0 can mean failure.
    const HSAMPLE handle = m_nextHandle++;
    Sample& sample = m_samples[handle];
    sample.chunk = std::move(chunk);
    sample.maxPlaybacks = std::min(maxPlaybacks, kMostPlaybacks);
    sample.flags = flags;
    return handle;
}

HSAMPLE CSamplePool::LoadMemory(std::span<const std::uint8_t> bytes, DWORD maxPlaybacks, DWORD flags)
{
    // DecodeSound has the same cap, but there the refusal would be logged.
    if (bytes.size() > kMaxSoundBytes)
        return 0;
    return Add(bytes, maxPlaybacks, flags);
}

HSAMPLE CSamplePool::LoadFile(const char* gbkPath, QWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags)
{
    if (!m_open || !gbkPath)
        return 0;
    std::string error;
    const std::optional<std::string> bytes = ReadSoundFile(gbkPath, error);
    // Refusing an offset at or past the end also refuses an empty file and keeps the subtraction
    // below from wrapping.
    if (!bytes || offset >= bytes->size())
        return 0;
    const std::span<const std::uint8_t> whole = AsBytes(*bytes);
    const std::size_t available = whole.size() - static_cast<std::size_t>(offset);
    // From a 1000-byte file with offset 200, length 0 takes the remaining 800 bytes, and length
    // 900 is cut to 800 as well.
    const std::size_t taken = length == 0 ? available : std::min<std::size_t>(length, available);
    return Add(whole.subspan(static_cast<std::size_t>(offset), taken), maxPlaybacks, flags);
}

HSAMPLE CSamplePool::Load(bool inMemory, const void* file, QWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags)
{
    if (!file)
        return 0;
    // The caller must own offset + length bytes at file; nothing here can check it. Unlike for a
    // file, length 0 does not mean the rest: it gives an empty span, which DecodeSound refuses.
    if (inMemory)
        return LoadMemory({ static_cast<const std::uint8_t*>(file) + offset, length }, maxPlaybacks, flags);
    return LoadFile(static_cast<const char*>(file), offset, length, maxPlaybacks, flags);
}

bool CSamplePool::FreeSample(HSAMPLE handle)
{
    const auto found = m_samples.find(handle);
    if (found == m_samples.end())
        return false;
    // Without this the mixer channels would stay marked as in use after the records are gone.
    for (const Playback& playback : found->second.playbacks)
        Release(playback);
    m_samples.erase(found);
    return true;
}

void CSamplePool::Prune(Sample& sample)
{
    std::erase_if(sample.playbacks, [this](const Playback& playback) {
        // A playback not yet started is silent but belongs to whoever asked for it, so it is kept.
        // A paused one is kept too, since Mix_Playing counts paused channels as playing.
        if (playback.startOrder == 0 || Mix_Playing(playback.mixChannel))
            return false;
        Release(playback);
        return true;
    });
}

// Reserves the lowest unused channel, adding one when all are taken: with the first and third of
// three in use, it returns kFirstSampleChannel + 1.
int CSamplePool::FreeMixChannel()
{
    auto unused = std::find(m_channelInUse.begin(), m_channelInUse.end(), false);
    if (unused == m_channelInUse.end()) {
        m_channelInUse.push_back(false);
        // push_back may move the storage, so the iterator is taken afresh.
        unused = m_channelInUse.end() - 1;
    }
    *unused = true;
    const int channel = kFirstSampleChannel + static_cast<int>(unused - m_channelInUse.begin());
    // An argument of -1 only asks for the current channel count.
    if (Mix_AllocateChannels(-1) <= channel)
        Mix_AllocateChannels(channel + 1); // growing keeps what the other channels play
    return channel;
}

void CSamplePool::Release(const Playback& playback)
{
    if (playback.startOrder != 0)
        Mix_HaltChannel(playback.mixChannel);
    // A channel below kFirstSampleChannel wraps to a huge index here and fails the range test.
    const auto index = static_cast<std::size_t>(playback.mixChannel - kFirstSampleChannel);
    if (index < m_channelInUse.size())
        m_channelInUse[index] = false;
}

HCHANNEL CSamplePool::GetChannel(HSAMPLE handle)
{
    const auto found = m_samples.find(handle);
    if (found == m_samples.end())
        return 0;
    Sample& sample = found->second;
    // Done first so that sounds that have ended do not count against the maximum.
    Prune(sample);
    Playback playback;
    if (sample.playbacks.size() < sample.maxPlaybacks) {
        playback.mixChannel = FreeMixChannel();
    } else if (sample.flags & kSampleOverPosition) {
        // The one that has played longest: the earliest started; one that
        // has not started yet has played least.
        const auto longest = std::min_element(
            sample.playbacks.begin(), sample.playbacks.end(), [](const Playback& a, const Playback& b) {
                // Order 0 is ranked last: of orders 5 and 3 the 3 is replaced, of 0 and 7 the 7.
                // If none has started, the one handed out first goes.
                const std::uint64_t aOrder = a.startOrder ? a.startOrder : std::numeric_limits<std::uint64_t>::max();
                const std::uint64_t bOrder = b.startOrder ? b.startOrder : std::numeric_limits<std::uint64_t>::max();
                return aOrder < bOrder;
            });
        if (longest->startOrder != 0)
            Mix_HaltChannel(longest->mixChannel);
        playback.mixChannel = longest->mixChannel; // stays in use
        // From here the replaced playback's handle is unknown to Find, and the new one starts at
        // full volume.
        sample.playbacks.erase(longest);
    } else {
        return 0;
    }
    playback.handle = m_nextHandle++;
    sample.playbacks.push_back(playback);
    return playback.handle;
}

// Searches every sample's playbacks. The pointers hold only until that sample's playbacks are
// added to or erased.
std::pair<CSamplePool::Sample*, CSamplePool::Playback*> CSamplePool::Find(HCHANNEL channel)
{
    for (auto& [handle, sample] : m_samples) {
        for (Playback& playback : sample.playbacks) {
            if (playback.handle == channel)
                return { &sample, &playback };
        }
    }
    return { nullptr, nullptr };
}

bool CSamplePool::Play(HCHANNEL channel, bool restart)
{
    auto [sample, playback] = Find(channel);
    if (!playback)
        return false;
    // Without restart, a sound still under way is resumed where it paused. One that has ended but
    // was not yet pruned falls through and plays again from its beginning.
    if (playback->startOrder != 0 && Mix_Playing(playback->mixChannel) && !restart) {
        Mix_Resume(playback->mixChannel);
        return true;
    }
    // The mixer channel may still carry an earlier playback's level, so the volume is set before
    // each start: 0.5 becomes 64 of 128.
    Mix_Volume(playback->mixChannel, static_cast<int>(playback->volume * MIX_MAX_VOLUME));
    if (Mix_PlayChannel(playback->mixChannel, sample->chunk.get(), 0) < 0)
        return false;
    // A restart takes a new place in line, so the playback counts as the youngest when GetChannel
    // looks for one to replace.
    playback->startOrder = m_nextStart++;
    playback->startTicks = SDL_GetTicks64();
    return true;
}

bool CSamplePool::Pause(HCHANNEL channel)
{
    auto [sample, playback] = Find(channel);
    if (!playback || playback->startOrder == 0)
        return false;
    Mix_Pause(playback->mixChannel);
    return true;
}

bool CSamplePool::Stop(HCHANNEL channel)
{
    auto [sample, playback] = Find(channel);
    if (!playback)
        return false;
    // Release comes before the erase, which would leave the reference dangling.
    Release(*playback);
    std::erase_if(sample->playbacks, [channel](const Playback& p) { return p.handle == channel; });
    return true;
}

DWORD CSamplePool::Activity(HCHANNEL channel)
{
    auto [sample, playback] = Find(channel);
    // Mix_Playing is true for a paused channel as well, so the paused state is asked for only
    // after it.
    if (!playback || playback->startOrder == 0 || !Mix_Playing(playback->mixChannel))
        return kChannelStopped;
    return Mix_Paused(playback->mixChannel) ? kChannelPaused : kChannelPlaying;
}

bool CSamplePool::SetVolume(HCHANNEL channel, float volume)
{
    auto [sample, playback] = Find(channel);
    // The negated range also refuses NaN.
    if (!playback || !(volume >= 0.0f && volume <= 1.0f))
        return false;
    playback->volume = volume;
    // Before the start the value is only stored; Play applies it.
    if (playback->startOrder != 0)
        Mix_Volume(playback->mixChannel, static_cast<int>(volume * MIX_MAX_VOLUME));
    return true;
}

bool CSamplePool::GetVolume(HCHANNEL channel, float& volume)
{
    auto [sample, playback] = Find(channel);
    if (!playback)
        return false;
    // The stored value, not the mixer's rounded level: 0.3 reads back as 0.3 though the mixer was
    // given 38.
    volume = playback->volume;
    return true;
}

QWORD CSamplePool::Length(DWORD handle)
{
    if (const auto found = m_samples.find(handle); found != m_samples.end())
        return found->second.chunk->alen;
    auto [sample, playback] = Find(handle);
    return sample ? sample->chunk->alen : kUnknown;
}

QWORD CSamplePool::Position(HCHANNEL channel)
{
    auto [sample, playback] = Find(channel);
    if (!playback)
        return kUnknown;
    if (playback->startOrder == 0)
        return 0;
    // Worked out from the clock since Play, not asked of the mixer. Multiplying before dividing
    // keeps parts of a second: 250 ms at 176400 bytes a second is 44100. The cap holds it at the
    // sound's length once that time has passed.
    const QWORD played = (SDL_GetTicks64() - playback->startTicks) * DeviceBytesPerSecond() / 1000u;
    return std::min<QWORD>(played, sample->chunk->alen);
}

} // namespace platform::audio::samples
