// CGameView: the frame's empty view. The game's frame covers its client
// area with the panes, so this view draws nothing and is never seen.
#pragma once

#include <QWidget>

class CGameView : public QWidget {
public:
    explicit CGameView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
};
