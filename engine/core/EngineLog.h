// The engine's daily log: the same file as the network library's daily log
// ("Game%d%02d%02d.log" in the program folder), but lines of the engine's own
// layout: "yyyy/mm/dd     hh:mm:ss      message\r\n".
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Appends one line, formatted printf-style; a message longer than 1023
// bytes is cut (never inside a double-byte character). Nothing is written
// when the file cannot be opened.
void WriteGameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The file name for a local date, e.g. "Game20260305.log".
std::string EngineLogFileName(const std::tm& localTime);
// One whole line for a local time and a message, with its "\r\n".
std::string FormatEngineLogLine(const std::tm& localTime, std::string_view message);
