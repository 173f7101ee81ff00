#include "engine/core/EngineHostHooks.h"

#include "engine/core/EngineLog.h"
#include "platform/base/GbkText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

MessageBoxHandler& BoxHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

MainWindowVisibleQuery& VisibleQuery()
{
    static MainWindowVisibleQuery query;
    return query;
}

} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    BoxHandler() = std::move(handler);
}

void SetMainWindowVisibleQuery(MainWindowVisibleQuery query)
{
    VisibleQuery() = std::move(query);
}

void ShowEngineErrorBox(std::string_view text, std::string_view caption)
{
    if (BoxHandler()) {
        BoxHandler()(text, caption);
        return;
    }
    const std::string message(text);
    WriteGameLog("%s", message.c_str());
    std::fprintf(stderr, "%s: %s\n", platform::GbkToUtf8(caption).c_str(), platform::GbkToUtf8(text).c_str());
}

void ShowSystemError(std::string_view what)
{
    const int error = errno;
    char systemText[256];
    // The system's text is ASCII in the C locale; iconv keeps it as it is.
    const std::string reason = platform::Utf8ToGbk(strerror_r(error, systemText, sizeof systemText));
    std::string text(what);
    text += " 由于以下错误而失败: ";
    text += reason;
    ShowEngineErrorBox(text, "错误");
}

int IsMainWindowVisible()
{
    return VisibleQuery() && VisibleQuery()() ? 1 : 0;
}
