// The entry points both interfaces share, and those of the newer interface
// that keep one form in both. Streams and channel data are not offered: the
// program plays its music without the library.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/library/SampleLibraryExport.h"
#include "platform/audio/library/SamplePool.h"

#include <limits>

using namespace platform::audio::samples;

namespace {

constexpr DWORD kLibraryVersion = 0x01000000;
// The failure value where a DWORD of flags or a byte count is returned: all bits set, so it cannot
// be mistaken for an empty result of 0.
constexpr DWORD kFailedCount = std::numeric_limits<DWORD>::max();

} // namespace

// Starts nothing: it reports whether BASS_Init has opened the pool.
SAMPLE_LIBRARY_EXPORT BOOL BASS_Start()
{
    return Pool().IsOpen();
}

// Samples stay loaded, but StopAll forgets their playbacks, so channel handles handed out earlier
// are no longer found.
SAMPLE_LIBRARY_EXPORT BOOL BASS_Stop()
{
    Pool().StopAll();
    return Pool().IsOpen();
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_Free()
{
    // Read before Close, which clears the flag; a second call in a row returns FALSE.
    const bool wasOpen = Pool().IsOpen();
    Pool().Close();
    return wasOpen;
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_SampleFree(HSAMPLE sample)
{
    return Pool().FreeSample(sample);
}

SAMPLE_LIBRARY_EXPORT DWORD BASS_GetVersion()
{
    return kLibraryVersion;
}

// The ignored argument is onlyNew: the pool decides by the sample's maximum and flags alone.
SAMPLE_LIBRARY_EXPORT HCHANNEL BASS_SampleGetChannel(HSAMPLE sample, BOOL)
{
    return Pool().GetChannel(sample);
}

SAMPLE_LIBRARY_EXPORT HSTREAM BASS_StreamCreateFile(BOOL, const void*, QWORD, QWORD, DWORD)
{
    return 0;
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_StreamFree(HSTREAM)
{
    return FALSE;
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelGetInfo(DWORD, void*)
{
    return FALSE;
}

SAMPLE_LIBRARY_EXPORT DWORD BASS_ChannelFlags(DWORD, DWORD, DWORD)
{
    return kFailedCount;
}

// Volume is the one attribute known; for others the pool is not asked.
SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attribute, float value)
{
    return attribute == kAttributeVolume && Pool().SetVolume(handle, value);
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attribute, float* value)
{
    // The null test must stand before the call, which binds *value to a reference.
    return attribute == kAttributeVolume && value && Pool().GetVolume(handle, *value);
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelIsSliding(DWORD, DWORD)
{
    return FALSE;
}

SAMPLE_LIBRARY_EXPORT DWORD BASS_ChannelGetData(DWORD, void*, DWORD)
{
    return kFailedCount;
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    return Pool().Play(handle, restart != FALSE);
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelPause(DWORD handle)
{
    return Pool().Pause(handle);
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelStop(DWORD handle)
{
    return Pool().Stop(handle);
}

SAMPLE_LIBRARY_EXPORT DWORD BASS_ChannelIsActive(DWORD handle)
{
    return Pool().Activity(handle);
}

// The mode is ignored: the length is in decoded bytes whatever is asked.
SAMPLE_LIBRARY_EXPORT QWORD BASS_ChannelGetLength(DWORD handle, DWORD)
{
    return Pool().Length(handle);
}

SAMPLE_LIBRARY_EXPORT QWORD BASS_ChannelGetPosition(DWORD handle, DWORD)
{
    return Pool().Position(handle);
}

SAMPLE_LIBRARY_EXPORT BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD)
{
    return FALSE;
}

SAMPLE_LIBRARY_EXPORT QWORD BASS_ChannelSeconds2Bytes(DWORD, double seconds)
{
    // Written as a negation so that NaN, which fails every comparison, gives 0 like a negative
    // time does.
    if (!(seconds >= 0))
        return 0;
    // The handle does not matter, since decoded sounds share the device's format. At 176400 bytes
    // a second, 0.5 gives 88200; a fraction of a byte is cut off.
    return static_cast<QWORD>(seconds * static_cast<double>(platform::audio::DeviceBytesPerSecond()));
}

SAMPLE_LIBRARY_EXPORT double BASS_ChannelBytes2Seconds(DWORD, QWORD bytes)
{
    return static_cast<double>(bytes) / static_cast<double>(platform::audio::DeviceBytesPerSecond());
}
