// The process-wide diagnostic log: one line per entry, stamped with the
// local date and time, appended to a file per calendar day in the program's
// folder ("<prefix>YYYYMMDD.log"). Every thread may write; entries never
// interleave. A failing write is lost quietly and never stops the caller.
#pragma once

#include "platform/base/Win32Types.h"

#include <ctime>

inline constexpr DWORD LOG_CRLF = 0x8; // end each entry with CR LF
inline constexpr DWORD LOG_FILE = 0x80000; // append each entry to the daily file

// A null prefix keeps the current one (at most 259 bytes are kept); flags 0
// keep the current flags. Defaults: "YLTLog", LOG_CRLF | LOG_FILE.
void InitLog(const char* prefix, DWORD flags);
void CloseLog();
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// For tests: the clock the stamps and file names are taken from (null: the
// real one). Answers the clock set before, for the caller to put back.
using LogTimeSource = std::time_t (*)();
LogTimeSource SetLogTimeSourceForTesting(LogTimeSource now);
