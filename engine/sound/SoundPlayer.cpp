/*
 * Runs one looping music track and starts sound effects by one of two routes. SetMusic closes the
 * old track and opens the new one, PlayMusic starts it and loads a countdown, and PollMusic runs
 * that countdown down and restarts a track that has stopped. Effects go through the sample bank
 * while m_bass is set, and otherwise through the plain sound call. SetSoundDir has to come before
 * SetMusic and PlayRelative, because both read the folder at the moment they are called.
 */
#include "engine/sound/SoundPlayer.h"

#include "engine/core/EngineLog.h"
#include "platform/audio/PlainSound.h"
#include "platform/base/GbkText.h"
#include "resources/ResourceFiles.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace platform::audio;

// Keeps the low 16 bits of an id, so 65537 is looked up as 1.
constexpr int kResourceIdMask = 0xFFFF;

// A name that stays inside the folder it is put under: not absolute (no
// leading separator, no drive) and no ".." part.
bool StaysInsideFolder(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    std::size_t start = 0;
    // The bound is inclusive so that the part after the last separator is checked too. "a/../b"
    // fails at its second part, while "a..b" passes because a part is compared as a whole. Without
    // a further separator, end becomes the size, and start then passes it and ends the loop.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

CSoundPlayer::CSoundPlayer(CSampleBank& bank)
    : m_bank(bank)
{
}

CSoundPlayer::~CSoundPlayer()
{
    Close();
}

int CSoundPlayer::SetSoundDir(const std::string& folder)
{
    m_soundDir = platform::GbkTruncate(folder, kPathChars);
    return static_cast<int>(m_soundDir.size()) + 1;
}

void CSoundPlayer::SetMusic(const std::string& file)
{
    CloseMusic();
    // Folder and file are joined with nothing between them, so the folder has to bring its own
    // trailing separator. The limit applies to the joined path.
    m_musicPath = platform::GbkTruncate(m_soundDir + file, kPathChars);
    OpenMusic();
}

int CSoundPlayer::OpenMusic()
{
    if (m_musicOpen)
        return 1;
    m_lastResult = m_music.Open(m_musicPath);
    m_musicReply = m_music.IsOpen() ? std::to_string(m_music.LengthMs()) : std::string();
    m_musicOpen = 1;
    return static_cast<int>(std::strtol(m_musicReply.c_str(), nullptr, 10));
}

int CSoundPlayer::PlayMusic()
{
    if (!m_musicOpen)
        return 0;
    m_lastResult = m_music.Play();
    m_musicPlaying = 1;
    m_looping = 1;
    // The countdown is loaded before the hook runs, so a hook that asks PollsToNextLook already
    // gets the new value.
    m_pollCountdown = m_pollInterval;
    if (m_musicStarted)
        m_musicStarted();
    return m_lastResult;
}

// A second call finds the open flag cleared and answers 0, so SetMusic, Close and the destructor
// can call this in any state.
int CSoundPlayer::CloseMusic()
{
    if (!m_musicOpen)
        return 0;
    m_lastResult = m_music.Close();
    m_musicPlaying = 0;
    m_musicOpen = 0;
    m_looping = 0;
    return m_lastResult;
}

int CSoundPlayer::RewindMusic()
{
    m_lastResult = m_music.SeekToStart();
    return m_lastResult;
}

void CSoundPlayer::PollMusic()
{
    if (!m_musicPlaying || !m_looping)
        return;
    // With the countdown at 100, a hundred polls merely count down and the next one asks the track
    // for its mode.
    if (m_pollCountdown > 0) {
        --m_pollCountdown;
        return;
    }
    m_pollCountdown = m_pollInterval;
    m_musicReply = m_music.Mode();
    if (m_musicReply == "stopped") {
        m_musicPlaying = 0;
        // Rewinding comes first so that the track plays from its start. PlayMusic then sets the
        // playing flag again, reloads the countdown, calls the hook and replaces the rewind's
        // result in m_lastResult.
        RewindMusic();
        PlayMusic();
    }
}

int CSoundPlayer::PollsToNextLook() const
{
    if (!m_musicPlaying || !m_looping)
        return 0;
    // The extra one is the poll that looks, which finds the countdown already at 0.
    return m_pollCountdown + 1;
}

void* CSoundPlayer::EnableBass()
{
    void* library = m_bank.InitBass();
    // A null handle leaves the flag as it was.
    if (library)
        m_bass = 1;
    return library;
}

void CSoundPlayer::DisableBass()
{
    m_bass = 0;
}

void CSoundPlayer::Close()
{
    CloseMusic();
    DisableBass();
}

void CSoundPlayer::PlayFile(const std::string& path)
{
    if (m_muted)
        return;
    if (m_bass) {
        if (const CSampleBank::Sample sample = FindOrLoadSample(path))
            PlaySample(sample);
        // While the bank is in use there is no falling back to the plain call: a file without a
        // sample stays silent.
        return;
    }
    PlaySoundFile(path, SND_FILENAME | SND_NOSTOP | SND_ASYNC);
}

void CSoundPlayer::PlayRelative(const std::string& name)
{
    if (!StaysInsideFolder(name)) {
        WriteGameLog(
            "SoundPlayer::PlayRelative %s: outside the sound folder", platform::GbkTruncate(name, 200).c_str());
        return;
    }
    PlayFile(m_soundDir + name);
}

void CSoundPlayer::PlayResource(int id, const std::string& type)
{
    if (m_muted)
        return;
    if (m_bass) {
        if (const CSampleBank::Sample sample = PlaySystemSound(id, type))
            PlaySample(sample);
        return;
    }
    const std::optional<std::string> file
        = resources::FindResourceFile(resources::kSoundResourceType, id & kResourceIdMask);
    if (!file) {
        WriteGameLog("SoundPlayer::PlayResource %d: no such sound", id & kResourceIdMask);
        return;
    }
    PlaySoundFile(*file, SND_RESOURCE | SND_NOSTOP | SND_ASYNC);
}

void CSoundPlayer::PlaySample(CSampleBank::Sample sample)
{
    m_bank.PlaySample(sample, m_volume);
}

CSampleBank::Sample CSoundPlayer::FindOrLoadSample(const std::string& path)
{
    if (!m_bass)
        return 0;
    if (const CSampleBank::Sample sample = m_bank.FindSample(path))
        return sample;
    return m_bank.LoadSampleFile(path);
}

CSampleBank::Sample CSoundPlayer::PlaySystemSound(int id, const std::string& type)
{
    // Finds or loads the sample but does not play it; PlayResource does that with the answer.
    if (!m_bass)
        return 0;
    char key[300];
    // The type is cut to 200 bytes so that prefix, number and suffix still fit into the 300. Id 7
    // with type "WAVE" gives "系统音效7WAVE.sound".
    std::snprintf(key, sizeof key, "系统音效%d%s%s", id, platform::GbkTruncate(type, 200).c_str(), ".sound");
    if (const CSampleBank::Sample sample = m_bank.FindSample(key))
        return sample;
    return m_bank.LoadSampleFromModule(id, key, type);
}
