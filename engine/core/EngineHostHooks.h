// What the toolkit-free engine asks of the window system around it: a
// message box and whether the main window shows. The host installs both;
// without a host the box goes to the engine log and standard error, and no
// main window is visible.
#pragma once

#include <functional>
#include <string_view>

using MessageBoxHandler = std::function<void(std::string_view text, std::string_view caption)>;
using MainWindowVisibleQuery = std::function<bool()>;

void SetMessageBoxHandler(MessageBoxHandler handler);
void SetMainWindowVisibleQuery(MainWindowVisibleQuery query);

// Shows an error box (error icon) with the caption.
void ShowEngineErrorBox(std::string_view text, std::string_view caption);
// "%s 由于以下错误而失败: %s" with what and the text of the last system error (errno), caption "错误".
void ShowSystemError(std::string_view what);
// 1 when the application's main window exists and is visible, else 0.
int IsMainWindowVisible();
