// What the engine and the game reach of the main frame's panes without
// holding the frame: the chat pane's text and the table view.
#pragma once

#include <string>

class CGameTableView;

// Appends a mark-up text to the main frame's chat pane (WM_CHAT_APPEND,
// sent: the text stays the caller's); nothing when there is no application,
// no main frame or no chat pane.
void AppendChatText(const std::string& markup);

// The main frame's table view; null when there is no application, no main
// frame or no table view.
CGameTableView* GetMainTableView();
