// The fill of the panes painted in the application's pane colour.
#pragma once

class QWidget;

// Fills the whole widget with the mahjong application's pane colour (white
// without a mahjong application).
void FillWithPaneBackColor(QWidget& pane);
