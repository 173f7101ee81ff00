// The newer interface's forms of the device and sample-load entry points.
#include "platform/audio/library/SampleLibraryExport.h"
#include "platform/audio/library/SamplePool.h"

using namespace platform::audio::samples;

SAMPLE_LIBRARY_EXPORT BOOL BASS_Init(int, DWORD, DWORD, void*, const void*)
{
    return Pool().Open();
}

SAMPLE_LIBRARY_EXPORT HSAMPLE BASS_SampleLoad(
    BOOL inMemory, const void* file, QWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags)
{
    return Pool().Load(inMemory != FALSE, file, offset, length, maxPlaybacks, flags);
}
