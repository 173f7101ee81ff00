// The server's log lines of each request's arrival and of its reply's going
// out, stamped with the milliseconds of the steady clock, so that a test can
// read from the log whether a client sent anything while it waited.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace exchange_log {

inline long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

inline std::string ArrivalLine(std::int32_t code, std::int32_t serial, bool waits)
{
    return "request " + std::to_string(code) + " serial " + std::to_string(serial) + (waits ? " waits" : " sends")
        + " at " + std::to_string(NowMs()) + " ms";
}

// Written just before the reply's bytes go, so that nothing the client sends
// after it has the reply can be logged before this line.
inline std::string ReplyLine(std::int32_t serial)
{
    return "reply to serial " + std::to_string(serial) + " goes at " + std::to_string(NowMs()) + " ms";
}

// A request the table would not take (refused, or not understood), so that
// a test can tell from the log that its client asked nothing out of turn.
inline std::string RefusalLine(std::int32_t code, std::int32_t serial)
{
    return "request " + std::to_string(code) + " serial " + std::to_string(serial) + " refused";
}

inline bool IsRefusalLine(const std::string& line)
{
    static const std::string kEnd = " refused";
    return line.rfind("request ", 0) == 0 && line.find(" serial ") != std::string::npos && line.size() > kEnd.size()
        && line.compare(line.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
}

inline std::string DroppedLine(std::int32_t serial)
{
    return "reply to serial " + std::to_string(serial) + " dropped at " + std::to_string(NowMs()) + " ms";
}

} // namespace exchange_log
