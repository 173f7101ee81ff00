// The entry points of the optional sample library, by the names and in the
// two interfaces the program binds to: the older one has a play-ex entry and
// a 32-bit file offset; the newer one hands out a channel per playback.
// The program's own library (library/) exports them; the loader
// (SampleLibrary.h) looks them up.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstdint>

namespace platform::audio::samples {

using QWORD = std::uint64_t;
using HSAMPLE = DWORD;
using HCHANNEL = DWORD;
using HSTREAM = DWORD;

// A sample's playbacks beyond its maximum replace the one that has played
// longest.
inline constexpr DWORD kSampleOverPosition = 0x20000;
// Channel activity.
inline constexpr DWORD kChannelStopped = 0;
inline constexpr DWORD kChannelPlaying = 1;
inline constexpr DWORD kChannelPaused = 3;
// The channel attribute of the volume, 0 to 1.
inline constexpr DWORD kAttributeVolume = 2;
// The older play-ex call's "the sample's own" values.
inline constexpr int kOwnFrequency = -1;
inline constexpr int kOwnPan = -101;
inline constexpr int kOwnLoop = -1;
// The device and rate the program opens the library with.
inline constexpr int kDefaultDevice = -1;
inline constexpr DWORD kInitFrequency = 44100;

extern "C" {
// Both interfaces.
using StartFn = BOOL (*)();
using StopFn = BOOL (*)();
using FreeFn = BOOL (*)();
using SampleFreeFn = BOOL (*)(HSAMPLE sample);

// The older interface.
using OlderInitFn = BOOL (*)(int device, DWORD frequency, DWORD flags, void* window);
using OlderSampleLoadFn
    = HSAMPLE (*)(BOOL inMemory, const void* file, DWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags);
using SamplePlayExFn = HCHANNEL (*)(HSAMPLE sample, DWORD start, int frequency, int volume, int pan, int loop);

// The newer interface.
using GetVersionFn = DWORD (*)();
using InitFn = BOOL (*)(int device, DWORD frequency, DWORD flags, void* window, const void* deviceId);
using SampleLoadFn
    = HSAMPLE (*)(BOOL inMemory, const void* file, QWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags);
using SampleGetChannelFn = HCHANNEL (*)(HSAMPLE sample, BOOL onlyNew);
using StreamCreateFileFn = HSTREAM (*)(BOOL inMemory, const void* file, QWORD offset, QWORD length, DWORD flags);
using StreamFreeFn = BOOL (*)(HSTREAM stream);
using ChannelGetInfoFn = BOOL (*)(DWORD handle, void* info);
using ChannelFlagsFn = DWORD (*)(DWORD handle, DWORD flags, DWORD mask);
using ChannelSetAttributeFn = BOOL (*)(DWORD handle, DWORD attribute, float value);
using ChannelGetAttributeFn = BOOL (*)(DWORD handle, DWORD attribute, float* value);
using ChannelIsSlidingFn = BOOL (*)(DWORD handle, DWORD attribute);
using ChannelGetDataFn = DWORD (*)(DWORD handle, void* buffer, DWORD length);
using ChannelPlayFn = BOOL (*)(DWORD handle, BOOL restart);
using ChannelPauseFn = BOOL (*)(DWORD handle);
using ChannelStopFn = BOOL (*)(DWORD handle);
using ChannelIsActiveFn = DWORD (*)(DWORD handle);
using ChannelGetLengthFn = QWORD (*)(DWORD handle, DWORD mode);
using ChannelGetPositionFn = QWORD (*)(DWORD handle, DWORD mode);
using ChannelSetPositionFn = BOOL (*)(DWORD handle, QWORD position, DWORD mode);
using ChannelSeconds2BytesFn = QWORD (*)(DWORD handle, double seconds);
using ChannelBytes2SecondsFn = double (*)(DWORD handle, QWORD bytes);
}

} // namespace platform::audio::samples
