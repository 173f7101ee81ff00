/*
 * Keeps one replaceable callback for each service the engine needs from its host and forwards
 * calls to it. A setter overwrites its slot, and an empty function clears it again. The calling
 * functions test the slot first, because invoking an empty std::function throws. No lock guards
 * the slots, so a setter must not run while another thread may be calling through them.
 */
#include "engine/core/EngineHostHooks.h"

#include "engine/core/EngineLog.h"
#include "platform/base/GbkText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The static inside the function is built on first use, so a hook can be installed even while
// another file's globals are being initialised. The accessors below work the same way.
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

EngineTimerKiller& TimerKiller()
{
    static EngineTimerKiller killer;
    return killer;
}

CursorPlacer& Placer()
{
    static CursorPlacer placer;
    return placer;
}

ChatTextSink& ChatSink()
{
    static ChatTextSink sink;
    return sink;
}

MainWindowQuitter& Quitter()
{
    static MainWindowQuitter quitter;
    return quitter;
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

void SetEngineTimerKiller(EngineTimerKiller killer)
{
    TimerKiller() = std::move(killer);
}

void SetCursorPlacer(CursorPlacer placer)
{
    Placer() = std::move(placer);
}

void SetChatTextSink(ChatTextSink sink)
{
    ChatSink() = std::move(sink);
}

void SetMainWindowQuitter(MainWindowQuitter quitter)
{
    Quitter() = std::move(quitter);
}

void ShowEngineErrorBox(std::string_view text, std::string_view caption)
{
    if (BoxHandler()) {
        BoxHandler()(text, caption);
        return;
    }
    // Copied because a string_view need not end in 0. It is passed as an argument to "%s" so that
    // percent signs in the text are not read as formats. The log gets the text alone, standard
    // error the caption too.
    const std::string message(text);
    WriteGameLog("%s", message.c_str());
    std::fprintf(stderr, "%s: %s\n", platform::GbkToUtf8(caption).c_str(), platform::GbkToUtf8(text).c_str());
}

void ShowSystemError(std::string_view what)
{
    // Read before anything else, since the library calls below may change errno.
    const int error = errno;
    // The pointer strerror_r returns is what counts: its GNU form may return a fixed string and
    // leave this buffer unused.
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

void KillMainTableViewTimers()
{
    if (TimerKiller())
        TimerKiller()();
}

void PlaceCursor(int screenX, int screenY)
{
    if (Placer())
        Placer()(screenX, screenY);
}

void AppendEngineChatText(std::string_view text)
{
    if (ChatSink())
        ChatSink()(text);
}

void PostQuitToMainWindow()
{
    if (Quitter())
        Quitter()();
}
