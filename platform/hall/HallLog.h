// Where the hall link reports what it refuses or drops. The application
// points it at its daily log; until then it goes to Qt's warning output.
#pragma once

#include <string_view>

namespace platform {

using HallLogWriter = void (*)(const char* text);
void SetHallLogWriter(HallLogWriter writer);
void LogHallLink(std::string_view text);

} // namespace platform
