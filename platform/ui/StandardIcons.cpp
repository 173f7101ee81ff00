/*
 * Maps each message icon to the message-box picture of the application's current style, so the
 * picture follows the style in use; a QApplication must exist before the call.
 */
#include "platform/ui/StandardIcons.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace platform::ui {

QPixmap StandardIconPixmap(StandardIcon icon)
{
    // A value outside the enumeration matches no case and keeps this start value, the information
    // icon.
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case StandardIcon::None:
        return QPixmap();
    case StandardIcon::Information:
        which = QStyle::SP_MessageBoxInformation;
        break;
    case StandardIcon::Warning:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case StandardIcon::Error:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case StandardIcon::Question:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    }
    return QApplication::style()->standardIcon(which).pixmap(32, 32);
}

} // namespace platform::ui
