/*
 * Loads sounds through an optional sample library and keeps their handles by name. InitBass must
 * have succeeded first: until then lookups and loads answer 0. A load takes its bytes from a sound
 * file, from the registered resources reached through a callback, or from a resource file found by
 * type and id, and Cache records what succeeded. The loaders don't consult the cache themselves,
 * so a caller who wants to reuse a sample asks FindSample first.
 */
#include "engine/sound/SampleBank.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "platform/audio/SoundChunk.h"
#include "platform/base/GbkText.h"
#include "resources/ResourceFiles.h"

namespace {

constexpr std::size_t kLoggedPathBytes = 200;

// Keeps overlong names from filling the log; the full text is still used for loading.
std::string Shown(const std::string& text)
{
    return platform::GbkTruncate(text, kLoggedPathBytes);
}

} // namespace

// A missing library file gives null without a log entry, since the library is optional. The window
// matters only to the call that really loads; a failed load is tried again next time.
void* CSampleBank::InitBass(std::uintptr_t window)
{
    if (m_library.IsLoaded())
        return m_library.Handle();
    if (!ExeFileExists(platform::audio::kSampleLibraryFile))
        return nullptr;
    if (!m_library.Load(MakeExePath(platform::audio::kSampleLibraryFile), window))
        return nullptr;
    return m_library.Handle();
}

// Samples are freed while the library is still loaded, because their handles belong to it. The
// emptied map keeps the destructor from freeing them again after an explicit call.
void CSampleBank::FreeBass()
{
    for (const auto& [name, sample] : m_samples)
        m_library.FreeSample(sample);
    m_samples.clear();
    m_library.Unload();
}

CSampleBank::Sample CSampleBank::FindSample(const std::string& name) const
{
    if (!(GetBassState() & kBassLoaded))
        return 0;
    const auto found = m_samples.find(name);
    return found == m_samples.end() ? 0 : found->second;
}

// A 0 is passed through but not stored, so a failed sound is tried again on the next request.
CSampleBank::Sample CSampleBank::Cache(const std::string& name, Sample sample)
{
    if (sample)
        m_samples[name] = sample;
    return sample;
}

// The name is cached exactly as given: "hit" loads the resource "hit.sound" but is found again
// only as "hit".
CSampleBank::Sample CSampleBank::LoadSampleFile(const std::string& path)
{
    if (!(GetBassState() & kBassLoaded))
        return 0;
    const std::string extension = GetExtensionLower(path);
    if (extension.empty())
        return Cache(path, LoadRegisteredSound(path));
    if (extension != ".wav" && extension != ".mp3" && extension != ".ogg" && extension != ".sound") {
        WriteGameLog("SampleBank::LoadSampleFile %s: not a sound file", Shown(path).c_str());
        return 0;
    }
    Sample sample = m_library.LoadSampleFile(path);
    // For ".sound" the file comes first and the registered resource second. LoadRegisteredSound
    // logs its own failures, so this path returns before the message below.
    if (!sample && extension == ".sound")
        return Cache(path, LoadRegisteredSound(path));
    if (!sample)
        WriteGameLog("SampleBank::LoadSampleFile %s: not loaded", Shown(path).c_str());
    return Cache(path, sample);
}

CSampleBank::Sample CSampleBank::LoadRegisteredSound(const std::string& path)
{
    const std::string key = GetFileStem(path) + ".sound";
    // With no callback set, the result is the same as for an unknown key.
    const std::optional<std::string> bytes = m_registered ? m_registered(key) : std::nullopt;
    if (!bytes) {
        WriteGameLog(
            "SampleBank::LoadSampleFile %s: no file and no resource %s", Shown(path).c_str(), Shown(key).c_str());
        return 0;
    }
    const Sample sample = m_library.LoadSampleMemory(platform::audio::AsBytes(*bytes));
    if (!sample)
        WriteGameLog(
            "SampleBank::LoadSampleFile %s: the resource %s does not decode", Shown(path).c_str(), Shown(key).c_str());
    return sample;
}

CSampleBank::Sample CSampleBank::LoadSampleFromModule(int id, const std::string& name, const std::string& type)
{
    if (!(GetBassState() & kBassLoaded))
        return 0;
    const std::optional<std::string> file = resources::FindResourceFile(type, id);
    if (!file) {
        WriteGameLog("SampleBank::LoadSampleFromModule %d %s: no such resource", id, Shown(type).c_str());
        return 0;
    }
    std::string error;
    const std::optional<std::string> bytes = platform::audio::ReadSoundFile(*file, error);
    // Two different failures end in 0 here: the file can't be read, which leaves its reason in
    // error, or the library can't decode the bytes. The log line tells them apart by whether bytes
    // is set.
    const Sample sample = bytes ? m_library.LoadSampleMemory(platform::audio::AsBytes(*bytes)) : 0;
    if (!sample)
        WriteGameLog("SampleBank::LoadSampleFromModule %d: %s", id, bytes ? "does not decode" : error.c_str());
    return Cache(name, sample);
}

// No name is looked up here, so the caller gets the handle from FindSample or a loader beforehand.
void CSampleBank::PlaySample(Sample sample, int volume)
{
    m_library.PlaySample(sample, volume);
}
