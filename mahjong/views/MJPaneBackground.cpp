/*
 * Paints a widget in one flat colour, asked of the application at each call; the painter needs a
 * running paint event.
 */
#include "mahjong/views/MJPaneBackground.h"

#include "mahjong/app/MJGameApp.h"
#include "platform/ui/Colors.h"

#include <QPainter>
#include <QWidget>

void FillWithPaneBackColor(QWidget& pane)
{
    const CMJGameApp* app = CMJGameApp::CurrentMJ();
    const COLORREF color = app ? const_cast<CMJGameApp*>(app)->GetPaneBackColor() : 0xFFFFFF;
    QPainter painter(&pane);
    painter.fillRect(pane.rect(), platform::ui::ToQColor(color));
}
