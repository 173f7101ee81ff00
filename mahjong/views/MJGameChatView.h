// CMJGameChatView: the frame's chat pane, the framework's chat pane on the
// application's pane colour with the game's face button.
#pragma once

#include "client/panes/GameChatView.h"

class CMJGameChatView : public CGameChatView {
    Q_OBJECT
public:
    static constexpr UINT kFaceIconId = 152;

    explicit CMJGameChatView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
};
