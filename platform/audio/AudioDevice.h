// The process's audio output: opened on first use with the one format of
// AudioFormat.h, kept open until CloseAudioDevice.
#pragma once

#include <cstdint>
#include <string>

namespace platform::audio {

// True while the device is open; opens it when it is not. A device that
// failed to open is not tried again until CloseAudioDevice, so a machine
// without sound costs one attempt, not one per sound. On failure error (when
// given) says why.
bool EnsureAudioDevice(std::string* error = nullptr);
bool IsAudioDeviceOpen();
// Halts everything, closes the device and forgets a failure.
void CloseAudioDevice();
// Lets go of this user's hold on the device without halting anything: a
// library that shares the device with the program closes only its own hold.
void ReleaseAudioDevice();

// The play time of so many bytes of decoded sound in the device's format.
unsigned DeviceBytesToMs(std::uint64_t bytes);
std::uint64_t DeviceBytesPerSecond();

} // namespace platform::audio
