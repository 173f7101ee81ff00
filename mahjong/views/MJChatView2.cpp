/*
 * Fills its whole area with one fixed colour at each paint and does nothing else.
 */
#include "mahjong/views/MJChatView2.h"

#include "platform/ui/Colors.h"

#include <QPainter>

CMJChatView2::CMJChatView2(QWidget* parent)
    : CGameFormView(kTemplateId, parent)
{
}

void CMJChatView2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::ui::ToQColor(kColor));
}
