/*
 * Loads the sample library at run time and plays samples through function pointers looked up in
 * it. Load opens the module, Bind fills the pointers and picks the interface, then the library is
 * initialised and started; only after that is the loaded bit set in m_state. The sample calls test
 * that bit before touching a pointer and return 0 or do nothing without it, while the
 * older-interface bit selects which signature they use. Unload undoes whatever part of this was
 * reached.
 */
#include "platform/audio/SampleLibrary.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioLog.h"
#include "platform/base/Paths.h"

#include <array>
#include <dlfcn.h>

namespace platform::audio {

namespace {

using namespace samples;

// The newer interface's entry points that the program looks up but never
// calls: a library without one of them is not the interface it expects.
constexpr std::array kNewerLookedUpOnly = {
    "BASS_GetVersion",
    "BASS_StreamCreateFile",
    "BASS_StreamFree",
    "BASS_ChannelGetInfo",
    "BASS_ChannelFlags",
    "BASS_ChannelSetAttribute",
    "BASS_ChannelGetAttribute",
    "BASS_ChannelIsSliding",
    "BASS_ChannelGetData",
    "BASS_ChannelPause",
    "BASS_ChannelStop",
    "BASS_ChannelIsActive",
    "BASS_ChannelGetLength",
    "BASS_ChannelGetPosition",
    "BASS_ChannelSetPosition",
    "BASS_ChannelSeconds2Bytes",
    "BASS_ChannelBytes2Seconds",
};

// Looks up one entry point and casts it to the type of out. On failure out stays as it was, and
// missing keeps the first name not found, so later failures don't overwrite the one that gets
// logged.
template <class Function> bool Find(void* module, const char* name, Function& out, std::string& missing)
{
    void* address = ::dlsym(module, name);
    if (!address) {
        if (missing.empty())
            missing = name;
        return false;
    }
    out = reinterpret_cast<Function>(address);
    return true;
}

} // namespace

CSampleLibrary::~CSampleLibrary()
{
    Unload();
}

// Joins the results with &= rather than &&, so a failed lookup doesn't stop the ones after it.
// True only if every entry point of the chosen interface was found.
bool CSampleLibrary::Bind(std::string& missing)
{
    bool found = Find(m_module, "BASS_Start", m_start, missing);
    found &= Find(m_module, "BASS_Stop", m_stop, missing);
    found &= Find(m_module, "BASS_Free", m_free, missing);
    found &= Find(m_module, "BASS_SampleFree", m_sampleFree, missing);
    // The two interfaces share the names BASS_Init and BASS_SampleLoad but not their signatures,
    // so this entry point decides which pointer type those addresses are stored as. Load reads the
    // bit set here to choose the matching init call.
    if (::dlsym(m_module, "BASS_SamplePlayEx")) {
        m_state |= kStateOlderInterface;
        found &= Find(m_module, "BASS_SamplePlayEx", m_playEx, missing);
        found &= Find(m_module, "BASS_Init", m_olderInit, missing);
        found &= Find(m_module, "BASS_SampleLoad", m_olderLoad, missing);
        return found;
    }
    found &= Find(m_module, "BASS_Init", m_init, missing);
    found &= Find(m_module, "BASS_SampleLoad", m_load, missing);
    found &= Find(m_module, "BASS_SampleGetChannel", m_getChannel, missing);
    found &= Find(m_module, "BASS_ChannelPlay", m_channelPlay, missing);
    for (const char* name : kNewerLookedUpOnly) {
        // The address is discarded; only its presence counts.
        void* unused = nullptr;
        found &= Find(m_module, name, unused, missing);
    }
    return found;
}

bool CSampleLibrary::Load(std::string_view gbkAbsolutePath, std::uintptr_t window)
{
    Unload();
    const std::string shown(gbkAbsolutePath);
    // The empty test has to come first, as front() on an empty string is undefined.
    if (gbkAbsolutePath.empty() || ToSlashes(gbkAbsolutePath).front() != '/') {
        LogAudio("SampleLibrary: " + shown + " is not an absolute path; not loaded");
        return false;
    }
    const std::string path = ResolvePath(gbkAbsolutePath);
    // RTLD_NOW makes unresolved functions fail here instead of at a first call; RTLD_LOCAL keeps
    // the library's symbols from resolving references in modules loaded later.
    m_module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        const char* error = ::dlerror();
        LogAudio("SampleLibrary: " + shown + " not loaded: " + (error ? error : "unknown error"));
        return false;
    }
    std::string missing;
    if (!Bind(missing)) {
        LogAudio("SampleLibrary: " + shown + " lacks " + missing + "; not used");
        // The loaded bit is still clear, so this closes the module without calling stop or free,
        // whose pointers may be null after a partial bind.
        Unload();
        return false;
    }
    void* windowHandle = reinterpret_cast<void*>(window);
    const BOOL started = (m_state & kStateOlderInterface)
        ? m_olderInit(kDefaultDevice, kInitFrequency, 0, windowHandle)
        : m_init(kDefaultDevice, kInitFrequency, 0, windowHandle, nullptr);
    if (!started) {
        LogAudio("SampleLibrary: " + shown + " cannot open the audio device; not used");
        Unload();
        return false;
    }
    m_start();
    m_state |= kStateLoaded;
    return true;
}

void CSampleLibrary::Unload()
{
    if (!m_module)
        return;
    // Stop and free are code inside the module, so they must run before dlclose.
    if (m_state & kStateLoaded) {
        m_stop();
        m_free();
    }
    ::dlclose(m_module);
    m_module = nullptr;
    // Bind only ever adds the older-interface bit, so it must be cleared here or a newer library
    // loaded next would be called with the older signatures.
    m_state = 0;
    m_start = nullptr;
    m_stop = nullptr;
    m_free = nullptr;
    m_sampleFree = nullptr;
    m_olderInit = nullptr;
    m_olderLoad = nullptr;
    m_playEx = nullptr;
    m_init = nullptr;
    m_load = nullptr;
    m_getChannel = nullptr;
    m_channelPlay = nullptr;
}

HSAMPLE CSampleLibrary::LoadSampleMemory(std::span<const std::uint8_t> bytes)
{
    // The size cap of 32 MiB also keeps the cast to DWORD below from losing bits.
    if (!(m_state & kStateLoaded) || bytes.empty() || bytes.size() > kMaxSoundBytes)
        return 0;
    const auto length = static_cast<DWORD>(bytes.size());
    return (m_state & kStateOlderInterface) ? m_olderLoad(TRUE, bytes.data(), 0, length, kMaxPlaybacks, kLoadFlags)
                                            : m_load(TRUE, bytes.data(), 0, length, kMaxPlaybacks, kLoadFlags);
}

HSAMPLE CSampleLibrary::LoadSampleFile(std::string_view gbkPath)
{
    if (!(m_state & kStateLoaded))
        return 0;
    const std::string path(gbkPath);
    return (m_state & kStateOlderInterface) ? m_olderLoad(FALSE, path.c_str(), 0, 0, kMaxPlaybacks, kLoadFlags)
                                            : m_load(FALSE, path.c_str(), 0, 0, kMaxPlaybacks, kLoadFlags);
}

void CSampleLibrary::FreeSample(HSAMPLE sample)
{
    if ((m_state & kStateLoaded) && sample)
        m_sampleFree(sample);
}

HCHANNEL CSampleLibrary::PlaySample(HSAMPLE sample, int volume)
{
    if (!(m_state & kStateLoaded) || !sample)
        return 0;
    // The older interface picks a channel, plays and takes the volume in one call. The newer one
    // needs a channel first and then a play call, and volume isn't used on that path.
    if (m_state & kStateOlderInterface)
        return m_playEx(sample, 0, kOwnFrequency, volume, kOwnPan, kOwnLoop);
    const HCHANNEL channel = m_getChannel(sample, FALSE);
    // TRUE restarts the channel from its beginning; a failed play is reported as 0, just like a
    // missing channel.
    return channel && m_channelPlay(channel, TRUE) ? channel : 0;
}

} // namespace platform::audio
