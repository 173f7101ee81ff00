// The optional sample library as the engine uses it: loaded from the program
// folder when it is there, with the cache of its samples by name (a sound
// path, or a key standing for one of the program's sound resources). One per
// process, beside the other resources the engine keeps.
#pragma once

#include "platform/audio/SampleLibrary.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class CSampleBank {
public:
    static constexpr unsigned kBassLoaded = platform::audio::CSampleLibrary::kStateLoaded;
    static constexpr unsigned kBassOlderInterface = platform::audio::CSampleLibrary::kStateOlderInterface;

    using Sample = platform::audio::samples::HSAMPLE;
    // The bytes of the registered resource of a key ("<stem>.sound"), or
    // nullopt when there is none; the owner of the registry supplies it.
    using RegisteredSounds = std::function<std::optional<std::string>(const std::string& key)>;

    CSampleBank() = default;
    CSampleBank(const CSampleBank&) = delete;
    CSampleBank& operator=(const CSampleBank&) = delete;
    ~CSampleBank() { FreeBass(); }

    // The library's handle, or null when its file is not in the program
    // folder or it cannot be used. Loaded once; later calls give the same.
    void* InitBass(std::uintptr_t window = 0);
    // Frees every cached sample, then stops and unloads the library.
    void FreeBass();
    unsigned GetBassState() const { return m_library.State(); }
    int SampleCount() const { return static_cast<int>(m_samples.size()); }

    // 0 when the library is not loaded or the name is not cached.
    Sample FindSample(const std::string& name) const;
    // A sound file (".wav", ".mp3", ".ogg", ".sound") loaded and cached under
    // its path. A ".sound" file that does not load, and a path without an
    // extension, take the registered resource of the stem + ".sound". 0,
    // logged, for any other name or a sound that does not load.
    Sample LoadSampleFile(const std::string& path);
    void SetRegisteredSounds(RegisteredSounds source) { m_registered = std::move(source); }
    // The program's resource of that id and type, cached under name.
    Sample LoadSampleFromModule(int id, const std::string& name, const std::string& type);

    // Plays a sample (the older interface at the given volume, 0 to 100).
    void PlaySample(Sample sample, int volume);

private:
    Sample Cache(const std::string& name, Sample sample);
    Sample LoadRegisteredSound(const std::string& path);

    platform::audio::CSampleLibrary m_library;
    std::map<std::string, Sample> m_samples;
    RegisteredSounds m_registered;
};
