/*
 * Opens, closes and measures the process's one audio output. A single mutex-guarded state
 * remembers whether the device is open or has failed, so concurrent first users cause one open
 * attempt and a later call gets the stored failure text. Both closing calls go through one helper
 * and differ only in whether playback is halted first.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioFormat.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mutex>

namespace platform::audio {

namespace {

struct DeviceState {
    std::mutex lock;
    bool open = false;
    bool failed = false;
    std::string failure;
};

DeviceState& Device()
{
    static DeviceState state;
    return state;
}

} // namespace

bool EnsureAudioDevice(std::string* error)
{
    DeviceState& device = Device();
    std::lock_guard lock(device.lock);
    if (device.open)
        return true;
    if (!device.failed) {
        // SDL counts subsystem starts, so when the mixer then fails to open, this start has to be
        // given back before the failure is recorded.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            device.failure = SDL_GetError();
        } else if (Mix_OpenAudio(kDeviceFrequency, MIX_DEFAULT_FORMAT, kDeviceChannels, kDeviceChunkFrames) != 0) {
            device.failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            device.open = true;
            return true;
        }
        device.failed = true;
        if (device.failure.empty())
            device.failure = "no audio driver";
    }
    if (error)
        *error = device.failure;
    return false;
}

bool IsAudioDeviceOpen()
{
    DeviceState& device = Device();
    std::lock_guard lock(device.lock);
    return device.open;
}

namespace {

void Close(bool haltAll)
{
    DeviceState& device = Device();
    std::lock_guard lock(device.lock);
    if (device.open) {
        if (haltAll) {
            Mix_HaltMusic();
            Mix_HaltChannel(-1);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Reset even when nothing was open: clearing the failure is what lets the next
    // EnsureAudioDevice try again.
    device.open = false;
    device.failed = false;
    device.failure.clear();
}

} // namespace

void CloseAudioDevice()
{
    Close(true);
}

void ReleaseAudioDevice()
{
    Close(false);
}

std::uint64_t DeviceBytesPerSecond()
{
    int frequency = kDeviceFrequency;
    Uint16 format = MIX_DEFAULT_FORMAT;
    int channels = kDeviceChannels;
    if (IsAudioDeviceOpen())
        Mix_QuerySpec(&frequency, &format, &channels);
    // With 16-bit samples, 44100 * 2 channels * 2 bytes = 176400 bytes per second, so 88200 bytes
    // last 500 ms.
    return static_cast<std::uint64_t>(frequency) * static_cast<std::uint64_t>(channels)
        * (SDL_AUDIO_BITSIZE(format) / 8u);
}

unsigned DeviceBytesToMs(std::uint64_t bytes)
{
    const std::uint64_t perSecond = DeviceBytesPerSecond();
    return perSecond == 0 ? 0u : static_cast<unsigned>(bytes * 1000u / perSecond);
}

} // namespace platform::audio
