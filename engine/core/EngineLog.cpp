#include "engine/core/EngineLog.h"

#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr std::size_t kMessageBufferSize = 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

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
    const std::string line = FormatEngineLogLine(local, message);
    const std::string path = platform::ResolvePath(platform::GetProgramFolder() + EngineLogFileName(local));

    // Both writers of the file append whole lines; one lock keeps the engine's own lines whole.
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "ab"));
    if (!file)
        return;
    std::fwrite(line.data(), 1, line.size(), file.get());
}
