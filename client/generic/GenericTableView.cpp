/*
 * Paints the table in layers: the background, then the caption, then the blits on top. The caption
 * is built afresh from the application's room name and table number at each paint, so a repaint is
 * enough to show a change.
 */
#include "client/generic/GenericTableView.h"

#include "client/app/GameApp.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"

#include <QPainter>
#include <cstdio>

CGenericTableView::CGenericTableView(CGameApp& app, QWidget* parent)
    : CGameTableView(0, parent)
    , m_app(app)
{
    SetBackgroundColor(kDefaultTableColor);
    setMinimumSize(320, 240);
}

std::string CGenericTableView::Caption() const
{
    // Tables are numbered from 0 on the wire and from 1 for the player, as
    // the chat's lines count them.
    char text[192];
    // Table 0 is shown as 1. A room name too long for the buffer is cut by snprintf.
    std::snprintf(text, sizeof text, "%s  第%d桌", m_app.GetRoomName().c_str(), m_app.GetTableNo() + 1);
    return text;
}

void CGenericTableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::ui::DrawContext dc(painter);
    PaintBackground(dc, RECT { 0, 0, width(), height() });
    painter.setFont(platform::ui::MakeFont("宋体", 14, true));
    painter.setPen(QColor(0xF0, 0xE8, 0xC0));
    painter.drawText(rect(), Qt::AlignCenter, platform::ui::ToQString(Caption()));
    PaintBlits(painter);
}
