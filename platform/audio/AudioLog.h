// Where the audio layer reports what fails. The application points it at its
// daily log; until then the lines go to the standard error stream.
#pragma once

#include <string_view>

namespace platform::audio {

using AudioLogWriter = void (*)(const char* text);
void SetAudioLogWriter(AudioLogWriter writer);
// One line, prefixed "Audio: ".
void LogAudio(std::string_view text);

} // namespace platform::audio
