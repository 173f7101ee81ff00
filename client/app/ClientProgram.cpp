#include "client/app/ClientProgram.h"

#include "platform/ui/UiText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ShowMainFrame(QWidget& frame, const std::string& gbkTitle)
{
    frame.setWindowTitle(platform::ui::ToQString(gbkTitle));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    frame.raise();
    frame.activateWindow();
}
