// One piece of background music (OGG, WAV, ...) streamed from its file, a
// wave from its bytes held in memory: open, length, play, mode, seek to the
// start, close. Only one piece plays at a time in the process. Each play is
// reported to the audio observer as a start.
#pragma once

#include <string>
#include <string_view>

struct _Mix_Music;

namespace platform::audio {

enum MusicResult : int {
    kMusicOk = 0,
    kMusicNoDevice = 1,
    kMusicCannotOpen = 2,
    kMusicNotOpen = 3, // nothing plays through a track that failed to open
    kMusicFailed = 4,
};

class CMusicTrack {
public:
    CMusicTrack() = default;
    CMusicTrack(const CMusicTrack&) = delete;
    CMusicTrack& operator=(const CMusicTrack&) = delete;
    ~CMusicTrack();

    // Closes what was open first. A file over the sound size cap, or a wave
    // whose chunks claim more than it holds, is refused before the loader
    // sees it; a wave goes to it from memory without its tag chunks. A
    // failure is logged and leaves the track without music.
    int Open(std::string_view gbkPath);
    bool IsOpen() const { return m_music != nullptr; }
    // 0 when nothing is open or the length is unknown.
    unsigned LengthMs() const;
    // From the start, or on from where it is when it already plays.
    int Play();
    // "playing" or "stopped"; empty when nothing is open.
    std::string Mode() const;
    // Stops and goes back to the start.
    int SeekToStart();
    int Close();

private:
    _Mix_Music* m_music = nullptr;
    std::string m_bytes; // a wave piece streams from these
    std::string m_path;
    bool m_started = false;
};

} // namespace platform::audio
