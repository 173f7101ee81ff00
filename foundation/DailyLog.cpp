/*
 * Formats an entry, stamps it with the local time and appends it to the file of that day. WriteLog
 * holds the one process-wide lock from formatting until the file is closed again, which keeps
 * entries whole. InitLog and the test clock change the same state under that lock, so a change
 * takes effect between entries. Text is cut first to the format buffer and then to the room left
 * beside the stamp and line end, both times at a GBK character boundary.
 */
#include "foundation/DailyLog.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kBufferSize = 4096;
constexpr std::size_t kPrefixSize = 260;

struct LogState {
    std::mutex lock;
    char prefix[kPrefixSize] = "YLTLog";
    DWORD flags = LOG_CRLF | LOG_FILE;
    LogTimeSource now = nullptr;
};

LogState& State()
{
    // Built on first use, so logging works before InitLog, even from another static object's
    // constructor.
    static LogState state;
    return state;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Keeps whole GBK characters when an entry is cut to fit the line buffer.
std::size_t FitText(const char* text, std::size_t maxBytes)
{
    return platform::GbkFitLength(std::string_view(text, std::strlen(text)), maxBytes);
}

void WriteLogLine(LogState& state, const char* text)
{
    // Runs with state.lock held by WriteLog; a clock function that logged would lock the same
    // non-recursive mutex again.
    const std::time_t now = state.now ? state.now() : std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);

    char line[kBufferSize];
    const int stampLength = std::snprintf(line, sizeof line, "%04d/%02d/%02d  %02d:%02d:%02d  ", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    if (stampLength <= 0)
        return;
    std::size_t length = static_cast<std::size_t>(stampLength);
    const bool crlf = (state.flags & LOG_CRLF) != 0;
    // With a 22-byte stamp and CR LF, 4096 - 1 - 22 - 2 leaves 4071 bytes for the text.
    const std::size_t room = sizeof line - 1 - length - (crlf ? 2 : 0);
    const std::size_t textLength = FitText(text, room);
    std::memcpy(line + length, text, textLength);
    length += textLength;
    if (crlf) {
        line[length++] = '\r';
        line[length++] = '\n';
    }
    if (!(state.flags & LOG_FILE))
        return;

    char name[64];
    // Taken from the same time value as the stamp, so an entry near midnight lands in the file of
    // the day it shows.
    std::snprintf(name, sizeof name, "%04d%02d%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::string path = platform::ResolvePath(platform::GetProgramFolder() + state.prefix + name);
    // Binary append: the explicit CR LF must reach the file unchanged.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "ab"));
    if (!file)
        return;
    std::fwrite(line, 1, length, file.get());
}

} // namespace

void InitLog(const char* prefix, DWORD flags)
{
    LogState& state = State();
    std::lock_guard guard(state.lock);
    if (prefix) {
        const std::size_t n = FitText(prefix, kPrefixSize - 1);
        std::memcpy(state.prefix, prefix, n);
        state.prefix[n] = '\0';
    }
    // The new flags replace the old set whole: passing LOG_CRLF alone stops writing to the file.
    if (flags)
        state.flags = flags;
}

void CloseLog()
{
    // The lock lives for the whole process, so a late entry is still safe;
    // nothing is held open between entries.
}

void WriteLog(const char* format, ...)
{
    if (!format)
        return;
    LogState& state = State();
    std::lock_guard guard(state.lock);
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf may have cut a double-byte character in two at the end.
    text[FitText(text, sizeof text - 1)] = '\0';
    WriteLogLine(state, text);
}

LogTimeSource SetLogTimeSourceForTesting(LogTimeSource now)
{
    LogState& state = State();
    std::lock_guard guard(state.lock);
    return std::exchange(state.now, now);
}
