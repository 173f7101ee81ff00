// Who hears what the plain sound calls do: each sound started, dropped (a
// sound still playing kept its place) and ended (played out or cut off by the
// next one). Tests install one; nothing does otherwise. Ends are reported from
// the audio thread, so an observer must be safe to call from any thread.
#pragma once

#include <string_view>

namespace platform::audio {

class AudioObserver {
public:
    virtual ~AudioObserver() = default;
    // label: the file's path, or "memory" for a block.
    virtual void OnSoundStarted(std::string_view label, unsigned lengthMs) = 0;
    virtual void OnSoundDropped(std::string_view label) = 0;
    virtual void OnSoundEnded(std::string_view label) = 0;
};

// Null removes it. The observer must outlive its installation.
void SetAudioObserver(AudioObserver* observer);

// For the sound calls: tell the installed observer, if any.
void NotifySoundStarted(std::string_view label, unsigned lengthMs);
void NotifySoundDropped(std::string_view label);
void NotifySoundEnded(std::string_view label);

} // namespace platform::audio
