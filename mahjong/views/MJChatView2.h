// CMJChatView2: the blank white pane the frame puts where the chat pane
// could not be made.
#pragma once

#include "client/ui/GameFormView.h"

class CMJChatView2 : public CGameFormView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 138;
    static constexpr COLORREF kColor = 0xFFFFFF;

    explicit CMJChatView2(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
