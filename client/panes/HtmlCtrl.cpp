/*
 * Swaps an HTML view in for a dialog's label, at the same place and size.
 */
#include "client/panes/HtmlCtrl.h"

#include "platform/ui/Dialog.h"

#include <QLabel>

CHtmlCtrl::CHtmlCtrl(QWidget* parent)
    : CFixHtmlView(parent)
{
}

CHtmlCtrl::~CHtmlCtrl() = default;

BOOL CHtmlCtrl::CreateFromStatic(int controlId, platform::ui::Dialog* parent)
{
    if (parent == nullptr || qobject_cast<QLabel*>(parent->Control(controlId)) == nullptr)
        return FALSE;
    const RECT rect = parent->ControlRect(controlId);
    // The rectangle is read before this call because the label goes with it; from here on the
    // dialog owns this object.
    parent->AttachControl(controlId, std::unique_ptr<QWidget>(this));
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
    return TRUE;
}

void CHtmlCtrl::OnDestroy()
{
    DestroyPlainWindow();
}
