// An audio observer for the sound suites: records every start, drop and end
// the plain calls and the music report, and lets a test wait for one. Also
// gathers the audio layer's log lines.
#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioObserver.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

struct AudioEvent {
    enum Kind { kStarted, kDropped, kEnded } kind;
    std::string label;
    std::chrono::steady_clock::time_point at;
};

class AudioRecorder : public platform::audio::AudioObserver {
public:
    AudioRecorder()
    {
        platform::audio::SetAudioObserver(this);
        platform::audio::SetAudioLogWriter(&AudioRecorder::TakeLogLine);
        std::lock_guard lock(LogLock());
        LogLines().clear();
    }
    ~AudioRecorder() override
    {
        platform::audio::SetAudioObserver(nullptr);
        platform::audio::SetAudioLogWriter(nullptr);
        // Each test starts with the device closed, as a fresh program does.
        platform::audio::CloseAudioDevice();
    }

    void OnSoundStarted(std::string_view label, unsigned) override { Add(AudioEvent::kStarted, label); }
    void OnSoundDropped(std::string_view label) override { Add(AudioEvent::kDropped, label); }
    void OnSoundEnded(std::string_view label) override { Add(AudioEvent::kEnded, label); }

    std::vector<AudioEvent> Events()
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    // The events as "started A", "dropped B", "ended A".
    std::vector<std::string> Story()
    {
        std::vector<std::string> story;
        for (const AudioEvent& event : Events()) {
            static const char* const kNames[] = { "started ", "dropped ", "ended " };
            story.push_back(kNames[event.kind] + event.label);
        }
        return story;
    }
    int Count(AudioEvent::Kind kind)
    {
        int count = 0;
        for (const AudioEvent& event : Events())
            count += event.kind == kind ? 1 : 0;
        return count;
    }
    // Waits until so many events of a kind have come; whether they did.
    bool WaitFor(AudioEvent::Kind kind, int count, int timeoutMs = 5000)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            int seen = 0;
            for (const AudioEvent& event : m_events)
                seen += event.kind == kind ? 1 : 0;
            return seen >= count;
        });
    }

    static std::vector<std::string> Log()
    {
        std::lock_guard lock(LogLock());
        return LogLines();
    }

private:
    void Add(AudioEvent::Kind kind, std::string_view label)
    {
        {
            std::lock_guard lock(m_lock);
            m_events.push_back({ kind, std::string(label), std::chrono::steady_clock::now() });
        }
        m_changed.notify_all();
    }
    static std::mutex& LogLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& LogLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void TakeLogLine(const char* text)
    {
        std::lock_guard lock(LogLock());
        LogLines().emplace_back(text);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<AudioEvent> m_events;
};

} // namespace testing_support
