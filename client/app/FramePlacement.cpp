#include "client/app/FramePlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

QRect NormalFrameRect(const QRect& workArea, const QSize& leastSize)
{
    const QSize size = (workArea.size() * 9 / 10).expandedTo(leastSize).boundedTo(workArea.size());
    QRect place(QPoint(0, 0), size);
    place.moveCenter(workArea.center());
    return place;
}

CBareScreenFill::CBareScreenFill(QWidget& frame, const QRect& workArea)
    : QObject(&frame)
    , m_frame(frame)
    , m_workArea(workArea)
{
    if (QWindow* window = frame.windowHandle())
        window->installEventFilter(this);
}

bool CBareScreenFill::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == m_frame.windowHandle()
        && m_frame.windowHandle()->isExposed()) {
        // No frame drawn round the window: no window manager took it, so
        // nobody acts on the maximised state that showMaximized() recorded
        // and the frame lays itself over the work area.
        if (m_frame.windowHandle()->frameMargins().isNull())
            m_frame.setGeometry(m_workArea);
        watched->removeEventFilter(this);
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
