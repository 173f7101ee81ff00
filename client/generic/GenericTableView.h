// The generic client's table view: the table cloth in the skin's colour
// with the room's name and the table number on it. The game's table view,
// which hosts the engine, takes its place once the mahjong layer stands.
#pragma once

#include "client/ui/GameTableView.h"

class CGameApp;

class CGenericTableView : public CGameTableView {
    Q_OBJECT
public:
    static constexpr COLORREF kDefaultTableColor = 0x004000;

    CGenericTableView(CGameApp& app, QWidget* parent = nullptr);

    // The text on the cloth (GBK).
    std::string Caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CGameApp& m_app;
};
