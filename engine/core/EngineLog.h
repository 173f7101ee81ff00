// The engine's daily log: the same file as the network library's daily log
// ("Game%d%02d%02d.log" in the program folder), but lines of the engine's own
// layout: "yyyy/mm/dd     hh:mm:ss      message\r\n".
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

// Appends one line, formatted printf-style; a message longer than 1023
// bytes is cut (never inside a double-byte character). Nothing is written
// when the file cannot be opened.
//
// A message that repeats the one before it is not written again: the
// repeats are counted, and one line tells their number when another message
// comes, and every kGameLogRepeatReport repeats while the same one goes on.
// The repeats are told in the file of their line; the next day's file starts
// with its own first line, whatever the last one was.
// Bad input that is retried without end cannot fill the disk.
void WriteGameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline constexpr std::uint32_t kGameLogRepeatReport = 10000;

// Where the lines go instead of the daily file (each whole line with its
// "\r\n"); an empty sink writes to the file again. A run that feeds the
// readers bad input by the million (a fuzzing run) logs to a sink of its own.
using GameLogSink = std::function<void(std::string_view line)>;
void SetGameLogSink(GameLogSink sink);

// The file name for a local date, e.g. "Game20260305.log".
std::string EngineLogFileName(const std::tm& localTime);
// One whole line for a local time and a message, with its "\r\n".
std::string FormatEngineLogLine(const std::tm& localTime, std::string_view message);
