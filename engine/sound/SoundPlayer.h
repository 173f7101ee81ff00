// The engine's sound player: one piece of background music that plays again
// whenever it has stopped, and sound effects from the sound folder, from full
// paths and from the program's sound resources, through the optional sample
// library once enabled, else through the plain one-channel calls.
#pragma once

#include "engine/sound/SampleBank.h"
#include "platform/audio/MusicTrack.h"

#include <cstdint>
#include <functional>
#include <string>

class CSoundPlayer {
public:
    static constexpr int kDefaultVolume = 50;
    static constexpr int kPollInterval = 100; // dispatch passes between looks at the music
    static constexpr std::size_t kPathChars = 259;

    explicit CSoundPlayer(CSampleBank& bank);
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;
    ~CSoundPlayer();

    // The prefix put before music and effect names; its length + 1.
    int SetSoundDir(const std::string& folder);
    const std::string& GetSoundDir() const { return m_soundDir; }

    // Closes the music that is open, then opens sound folder + file.
    void SetMusic(const std::string& file);
    // 1 when already open, else the music's length in ms (0 when it cannot
    // be opened; it still counts as open, and nothing plays through it).
    int OpenMusic();
    int PlayMusic();
    int CloseMusic();
    int RewindMusic();
    // Once per event-dispatch pass: every kPollInterval passes, music that
    // has stopped is rewound and played again.
    void PollMusic();
    // How many more polls until the music is looked at (the poll that looks
    // counted), or 0 while no music plays on in a loop: then no poll does anything.
    int PollsToNextLook() const;
    // Called when music starts to play, so that the polls can start again.
    void SetMusicStartedHook(std::function<void()> hook) { m_musicStarted = std::move(hook); }

    // The library's handle or null; on success effects go through it.
    void* EnableBass();
    void DisableBass();
    void Close();

    void PlayFile(const std::string& path);
    // A file of the sound folder; a name with a ".." part, or an absolute
    // one, plays nothing.
    void PlayRelative(const std::string& name);
    void PlayResource(int id, const std::string& type);
    void PlaySample(CSampleBank::Sample sample);
    CSampleBank::Sample FindOrLoadSample(const std::string& path);
    // The sample of a program resource, cached under "系统音效<id><type>.sound".
    CSampleBank::Sample PlaySystemSound(int id, const std::string& type);

    bool IsMusicOpen() const { return m_musicOpen != 0; }
    bool IsMusicPlaying() const { return m_musicPlaying != 0; }
    bool IsBassOn() const { return m_bass != 0; }
    const std::string& GetMusicPath() const { return m_musicPath; }
    // What the music answered last ("playing", "stopped", a length).
    const std::string& GetMusicReply() const { return m_musicReply; }
    int GetLastMusicResult() const { return m_lastResult; }

private:
    CSampleBank& m_bank;
    platform::audio::CMusicTrack m_music;
    std::string m_musicReply;
    int m_musicOpen = 0;
    int m_musicPlaying = 0;
    int m_looping = 0;
    int m_volume = kDefaultVolume;
    int m_pollInterval = kPollInterval;
    int m_pollCountdown = 0;
    int m_lastResult = 0;
    int m_muted = 0; // while set no effect plays; nothing sets it
    std::string m_musicPath;
    std::string m_soundDir;
    int m_bass = 0;
    std::function<void()> m_musicStarted;
};
