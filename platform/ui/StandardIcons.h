// The system's standard message icons.
#pragma once

#include <QPixmap>

namespace platform::ui {

enum class StandardIcon { None, Information, Warning, Error, Question };

// The icon at 32 x 32 pixels; a null pixmap for None.
QPixmap StandardIconPixmap(StandardIcon icon);

} // namespace platform::ui
