// The engine's host hooks as the hosting table view answers them: the
// engine's error box over the view's window, whether the view's main window
// shows, the view's engine timers, the mouse cursor placed on the screen,
// chat lines for the main frame's chat pane, and WM_QUIT for the
// application's main window.
#pragma once

class CKxGameTableView;

void InstallHostHooks(CKxGameTableView& view);
// The hooks go back to the engine's defaults, when they are that view's.
void RemoveHostHooks(const CKxGameTableView& view);
