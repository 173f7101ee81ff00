#include "platform/audio/MusicTrack.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioObserver.h"
#include "platform/audio/SoundChunk.h"
#include "platform/audio/WaveChunks.h"
#include "platform/base/Paths.h"

#include <SDL_mixer.h>
#include <optional>
#include <string>
#include <utility>

namespace platform::audio {

CMusicTrack::~CMusicTrack()
{
    Close();
}

int CMusicTrack::Open(std::string_view gbkPath)
{
    Close();
    std::string error;
    if (!EnsureAudioDevice(&error)) {
        LogAudio("Music: " + std::string(gbkPath) + " not opened: no audio device (" + error + ")");
        return kMusicNoDevice;
    }
    // The checks of the sound effects first: the size cap, and the mixer's
    // wave music loader, like its sound loader, reserves what a chunk claims
    // before it reads it. Other formats pass the chunk check as they are.
    const std::optional<std::string> bytes = ReadSoundFile(gbkPath, error);
    if (!bytes || !WaveChunksFit(AsBytes(*bytes), error)) {
        LogAudio("Music: " + std::string(gbkPath) + " not opened: " + error);
        return kMusicCannotOpen;
    }
    if (IsRiffWave(AsBytes(*bytes))) {
        // From memory, as the loader can read it safely; the bytes stay with
        // the track, since the music streams from them.
        std::optional<std::string> forLoader = WaveForMusicLoader(AsBytes(*bytes), error);
        if (!forLoader) {
            LogAudio("Music: " + std::string(gbkPath) + " not opened: " + error);
            return kMusicCannotOpen;
        }
        m_bytes = std::move(*forLoader);
        m_music = Mix_LoadMUSType_RW(SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size())), MUS_WAV, 1);
    } else {
        m_music = Mix_LoadMUS(ResolvePath(gbkPath).c_str());
    }
    if (!m_music) {
        m_bytes.clear();
        LogAudio("Music: " + std::string(gbkPath) + " not opened: " + Mix_GetError());
        return kMusicCannotOpen;
    }
    m_path = gbkPath;
    return kMusicOk;
}

unsigned CMusicTrack::LengthMs() const
{
    if (!m_music)
        return 0;
    const double seconds = Mix_MusicDuration(m_music);
    return seconds > 0 ? static_cast<unsigned>(seconds * 1000.0) : 0u;
}

int CMusicTrack::Play()
{
    if (!m_music)
        return kMusicNotOpen;
    if (m_started && Mix_PlayingMusic())
        return kMusicOk;
    if (Mix_PlayMusic(m_music, 1) != 0) {
        LogAudio("Music: " + m_path + " not played: " + Mix_GetError());
        return kMusicFailed;
    }
    m_started = true;
    NotifySoundStarted(m_path, LengthMs());
    return kMusicOk;
}

std::string CMusicTrack::Mode() const
{
    if (!m_music)
        return {};
    return m_started && Mix_PlayingMusic() ? "playing" : "stopped";
}

int CMusicTrack::SeekToStart()
{
    if (!m_music)
        return kMusicNotOpen;
    if (m_started)
        Mix_HaltMusic();
    m_started = false;
    return kMusicOk;
}

int CMusicTrack::Close()
{
    if (!m_music)
        return kMusicNotOpen;
    if (m_started)
        Mix_HaltMusic();
    Mix_FreeMusic(m_music);
    m_music = nullptr;
    m_bytes.clear();
    m_started = false;
    m_path.clear();
    return kMusicOk;
}

} // namespace platform::audio
