#include "engine/core/EngineLog.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

constexpr std::size_t kMessageBufferSize = 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// What the writers share: the sink, and the message last written with the
// number of its repeats since it (or since their last report).
struct LogState {
    std::mutex lock;
    GameLogSink sink;
    std::string lastMessage;
    bool hasLast = false;
    std::uint32_t repeats = 0;
    // The file the last message went to, as named before its case is
    // resolved ("" for the sink): a message bound for another one (the next
    // day's, another program folder) is no repeat.
    std::string lastFile;
};

LogState& State()
{
    static LogState state;
    return state;
}

std::string RepeatLine(const std::tm& localTime, std::uint32_t repeats)
{
    char text[96];
    std::snprintf(text, sizeof text, "(the line before repeated %u more times)", repeats);
    return FormatEngineLogLine(localTime, text);
}

void AppendLines(const std::string& fileName, const std::string* lines, std::size_t count)
{
    const std::string path = platform::ResolvePath(fileName);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "ab"));
    if (!file)
        return;
    for (std::size_t i = 0; i < count; ++i)
        std::fwrite(lines[i].data(), 1, lines[i].size(), file.get());
}

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

} // namespace

std::string EngineLogFileName(const std::tm& localTime)
{
    char name[64];
    std::snprintf(
        name, sizeof name, "Game%d%02d%02d.log", localTime.tm_year + 1900, localTime.tm_mon + 1, localTime.tm_mday);
    return name;
}

std::string FormatEngineLogLine(const std::tm& localTime, std::string_view message)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d     %02d:%02d:%02d      ", localTime.tm_year + 1900,
        localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    std::string line(stamp);
    line.append(message);
    line.append("\r\n");
    return line;
}

void WriteGameLog(const char* format, ...)
{
    if (format == nullptr)
        return;
    // One byte more than is kept, so that the cut can see whether it would
    // split a double-byte character.
    char buffer[kMessageBufferSize + 1];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0)
        return;
    std::string_view message(buffer, std::min<std::size_t>(static_cast<std::size_t>(written), kMessageBufferSize));
    message = message.substr(0, platform::GbkFitLength(message, kMessageBufferSize - 1));

    const std::tm local = LocalNow();
    LogState& state = State();
    // Both writers of the file append whole lines; one lock keeps the engine's own lines whole.
    std::lock_guard guard(state.lock);
    // Named, not resolved: a repeat that is only counted touches no folder.
    const std::string fileName = state.sink ? std::string() : platform::GetProgramFolder() + EngineLogFileName(local);
    if (state.hasLast && fileName != state.lastFile) {
        // The repeats are told in the file that holds their line, and the
        // new file gets the message whatever the old one last had.
        if (state.repeats > 0 && !state.lastFile.empty()) {
            const std::string report = RepeatLine(local, state.repeats);
            AppendLines(state.lastFile, &report, 1);
        }
        state.hasLast = false;
        state.repeats = 0;
    }
    std::string lines[2]; // a report of repeats, then the message
    if (state.hasLast && message == state.lastMessage) {
        if (++state.repeats < kGameLogRepeatReport)
            return;
        lines[0] = RepeatLine(local, state.repeats);
        state.repeats = 0;
    } else {
        if (state.repeats > 0)
            lines[0] = RepeatLine(local, state.repeats);
        lines[1] = FormatEngineLogLine(local, message);
        state.lastMessage.assign(message);
        state.hasLast = true;
        state.repeats = 0;
        state.lastFile = fileName;
    }
    if (state.sink) {
        for (const std::string& line : lines)
            if (!line.empty())
                state.sink(line);
        return;
    }
    AppendLines(fileName, lines, std::size(lines));
}

void SetGameLogSink(GameLogSink sink)
{
    LogState& state = State();
    std::lock_guard guard(state.lock);
    state.sink = std::move(sink);
    // The new place starts afresh: its first line is written whatever came before.
    state.hasLast = false;
    state.repeats = 0;
}
