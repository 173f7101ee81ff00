/*
 * Prefixes each message and passes it to the installed writer, or to standard error without one.
 */
#include "platform/audio/AudioLog.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace platform::audio {

namespace {

std::atomic<AudioLogWriter> g_writer { nullptr };

} // namespace

void SetAudioLogWriter(AudioLogWriter writer)
{
    g_writer = writer;
}

void LogAudio(std::string_view text)
{
    const std::string line = "Audio: " + std::string(text);
    // Loaded once, so the pointer tested is the pointer called.
    if (AudioLogWriter writer = g_writer.load())
        writer(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace platform::audio
