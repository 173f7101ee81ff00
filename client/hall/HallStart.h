// The programs the client starts: the hall (when it was not started by
// one) and itself again, always by path and argument vector, never through
// a shell.
#pragma once

#include "client/hall/HallCommandLine.h"

#include <cstdint>
#include <string>

// Starts the program ExePath of the hall's "hqnw.ini" names, with an empty
// command line, when it is an executable regular file; false (logged) else.
bool StartHall();

// The command line the client relaunches itself with: fields 0 to 7, the
// looker-on flag 0, the relaunched flag 1, the title, the port and the room's
// flag, option and word, the whole line in double quotes.
std::string BuildRelaunchCommandLine(
    const HallCommandLine& launch, std::int32_t roomFlags, std::int32_t roomOptions, std::int32_t roomWord);

// The program's own file (GBK), empty when it cannot be told.
std::string OwnProgramPath();
// Starts the program's own file with one argument text; the path, a blank
// and the text make at most 1023 characters, as the system's command line.
bool StartOwnProgram(const std::string& argumentText);
