// The older interface's forms of the device and sample-load entry points, and
// its one-call play.
#include "platform/audio/library/SampleLibraryExport.h"
#include "platform/audio/library/SamplePool.h"

using namespace platform::audio::samples;

SAMPLE_LIBRARY_EXPORT BOOL BASS_Init(int, DWORD, DWORD, void*)
{
    return Pool().Open();
}

SAMPLE_LIBRARY_EXPORT HSAMPLE BASS_SampleLoad(
    BOOL inMemory, const void* file, DWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags)
{
    return Pool().Load(inMemory != FALSE, file, offset, length, maxPlaybacks, flags);
}

// volume 0 to 100, or negative for the sample's own; frequency, pan and loop
// are always the sample's own here.
SAMPLE_LIBRARY_EXPORT HCHANNEL BASS_SamplePlayEx(HSAMPLE sample, DWORD, int, int volume, int, int)
{
    const HCHANNEL channel = Pool().GetChannel(sample);
    if (!channel)
        return 0;
    if (volume >= 0)
        Pool().SetVolume(channel, static_cast<float>(volume > 100 ? 100 : volume) / 100.0f);
    return Pool().Play(channel, true) ? channel : 0;
}
