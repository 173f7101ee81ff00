// What the toolkit-free engine asks of the window system around it: a
// message box, whether the main window shows, stopping the main table
// view's engine timers, placing the mouse cursor on the screen, a line
// for the chat pane and ending the application through its main window. The host installs them; without a host the box
// goes to the engine log and standard error, no main window is visible and the other calls do nothing.
#pragma once

#include <functional>
#include <string_view>

using MessageBoxHandler = std::function<void(std::string_view text, std::string_view caption)>;
using MainWindowVisibleQuery = std::function<bool()>;
using EngineTimerKiller = std::function<void()>;
using CursorPlacer = std::function<void(int screenX, int screenY)>;
using ChatTextSink = std::function<void(std::string_view text)>;
using MainWindowQuitter = std::function<void()>;

void SetMessageBoxHandler(MessageBoxHandler handler);
void SetMainWindowVisibleQuery(MainWindowVisibleQuery query);
void SetEngineTimerKiller(EngineTimerKiller killer);
void SetCursorPlacer(CursorPlacer placer);
void SetChatTextSink(ChatTextSink sink);
void SetMainWindowQuitter(MainWindowQuitter quitter);

// Shows an error box (error icon) with the caption.
void ShowEngineErrorBox(std::string_view text, std::string_view caption);
// "%s 由于以下错误而失败: %s" with what and the text of the last system error (errno), caption "错误".
void ShowSystemError(std::string_view what);
// 1 when the application's main window exists and is visible, else 0.
int IsMainWindowVisible();
// The main table view's frame and enter/leave timers stop.
void KillMainTableViewTimers();
// The mouse cursor goes to the screen point.
void PlaceCursor(int screenX, int screenY);
// A marked-up chat line (with its "\r\n") for the chat pane.
void AppendEngineChatText(std::string_view text);
// WM_QUIT is posted to the application's main window.
void PostQuitToMainWindow();
