#include "client/app/ClientProgram.h"

#include "client/app/FramePlacement.h"
#include "platform/ui/UiText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ShowMainFrame(QWidget& frame, const std::string& gbkTitle)
{
    frame.setWindowTitle(platform::ui::ToQString(gbkTitle));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Where un-maximising brings it back to. The frame's place is given
        // as a move, which places the window manager's frame, not the client
        // area, at that point.
        const QRect normal = NormalFrameRect(area, frame.minimumSize().expandedTo(frame.minimumSizeHint()));
        frame.winId();
        frame.resize(normal.size());
        frame.move(normal.topLeft());
        new CBareScreenFill(frame, area);
    }
    frame.showMaximized();
    frame.raise();
    frame.activateWindow();
}
