/*
 * Puts a prefix before each report and passes it to the writer set, or to qWarning while there is
 * none.
 */
#include "platform/hall/HallLog.h"

#include <QtGlobal>
#include <atomic>
#include <string>

namespace platform {

namespace {

// Atomic because a link's threads log too.
std::atomic<HallLogWriter> g_writer { nullptr };

} // namespace

void SetHallLogWriter(HallLogWriter writer)
{
    g_writer = writer;
}

void LogHallLink(std::string_view text)
{
    const std::string line = "HallLink: " + std::string(text);
    if (HallLogWriter writer = g_writer.load())
        writer(line.c_str());
    else
        qWarning("%s", line.c_str());
}

} // namespace platform
