#include "platform/audio/AudioObserver.h"

#include <mutex>

namespace platform::audio {

namespace {

// Held while an observer runs, so that removing one waits for a report that
// the audio thread is giving it.
std::mutex g_lock;
AudioObserver* g_observer = nullptr;

} // namespace

void SetAudioObserver(AudioObserver* observer)
{
    std::lock_guard lock(g_lock);
    g_observer = observer;
}

void NotifySoundStarted(std::string_view label, unsigned lengthMs)
{
    std::lock_guard lock(g_lock);
    if (g_observer)
        g_observer->OnSoundStarted(label, lengthMs);
}

void NotifySoundDropped(std::string_view label)
{
    std::lock_guard lock(g_lock);
    if (g_observer)
        g_observer->OnSoundDropped(label);
}

void NotifySoundEnded(std::string_view label)
{
    std::lock_guard lock(g_lock);
    if (g_observer)
        g_observer->OnSoundEnded(label);
}

} // namespace platform::audio
