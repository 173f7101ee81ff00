// The optional sample library, loaded at run time from one file named by its
// absolute path, in whichever of its two interfaces it offers: the older one
// when it has the play-ex entry point, else the newer one. Every entry point
// of the chosen interface must be there, or the library is not used.
#pragma once

#include "platform/audio/SampleLibraryApi.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::audio {

// The library's file name in the program folder.
inline constexpr std::string_view kSampleLibraryFile = MJ_SAMPLE_LIBRARY_FILE;

class CSampleLibrary {
public:
    static constexpr unsigned kStateLoaded = 1;
    static constexpr unsigned kStateOlderInterface = 2;
    // What every sample is loaded with: three playbacks at most, a fourth
    // replacing the one that has played longest.
    static constexpr DWORD kMaxPlaybacks = 3;
    static constexpr DWORD kLoadFlags = samples::kSampleOverPosition;

    CSampleLibrary() = default;
    CSampleLibrary(const CSampleLibrary&) = delete;
    CSampleLibrary& operator=(const CSampleLibrary&) = delete;
    ~CSampleLibrary();

    // Opens the file (a GBK path that must be absolute: the loader's search
    // path is never used), binds an interface, initialises the default device
    // at 44100 Hz and starts it. False, with one log line, when the path is
    // not absolute, the file does not load, an entry point is missing or the
    // library cannot start.
    bool Load(std::string_view gbkAbsolutePath, std::uintptr_t window);
    // Stops and frees the library and unloads it; nothing when not loaded.
    void Unload();

    unsigned State() const { return m_state; }
    bool IsLoaded() const { return m_module != nullptr; }
    void* Handle() const { return m_module; }

    // A sample, or 0.
    samples::HSAMPLE LoadSampleMemory(std::span<const std::uint8_t> bytes);
    samples::HSAMPLE LoadSampleFile(std::string_view gbkPath);
    void FreeSample(samples::HSAMPLE sample);
    // Plays the sample with its own rate, pan and loop (the older interface
    // at the given volume, 0 to 100); the channel, or 0.
    samples::HCHANNEL PlaySample(samples::HSAMPLE sample, int volume);

private:
    bool Bind(std::string& missing);

    void* m_module = nullptr;
    unsigned m_state = 0;
    samples::StartFn m_start = nullptr;
    samples::StopFn m_stop = nullptr;
    samples::FreeFn m_free = nullptr;
    samples::SampleFreeFn m_sampleFree = nullptr;
    samples::OlderInitFn m_olderInit = nullptr;
    samples::OlderSampleLoadFn m_olderLoad = nullptr;
    samples::SamplePlayExFn m_playEx = nullptr;
    samples::InitFn m_init = nullptr;
    samples::SampleLoadFn m_load = nullptr;
    samples::SampleGetChannelFn m_getChannel = nullptr;
    samples::ChannelPlayFn m_channelPlay = nullptr;
};

} // namespace platform::audio
