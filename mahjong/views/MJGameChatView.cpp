#include "mahjong/views/MJGameChatView.h"

#include "client/ui/ChatRichEdit.h"
#include "mahjong/app/MJGameApp.h"
#include "platform/ui/Colors.h"

#include <QPalette>

CMJGameChatView::CMJGameChatView(QWidget* parent)
    : CGameChatView(kTemplateId, parent)
{
}

void CMJGameChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    if (CMJGameApp* app = CMJGameApp::CurrentMJ()) {
        QPalette palette = ChatText().palette();
        palette.setColor(QPalette::Base, platform::ui::ToQColor(app->GetPaneBackColor()));
        ChatText().setPalette(palette);
    }
    SetFaceIcon(kFaceIconId);
}
