/*
 * Maps the program's cursor kinds to Qt's standard shapes, sets them on widgets, and stacks a wait
 * cursor through Qt's override cursor.
 */
#include "platform/ui/Cursors.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform::ui {

QCursor MakeCursor(CursorKind kind)
{
    switch (kind) {
    case CursorKind::Wait:
        return QCursor(Qt::WaitCursor);
    case CursorKind::Hand:
        return QCursor(Qt::PointingHandCursor);
    case CursorKind::SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case CursorKind::SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case CursorKind::IBeam:
        return QCursor(Qt::IBeamCursor);
    // Arrow leaves the switch for the return below, which also serves a value outside the enum.
    case CursorKind::Arrow:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

void SetWindowCursor(QWidget* window, CursorKind kind)
{
    if (window)
        window->setCursor(MakeCursor(kind));
}

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(MakeCursor(CursorKind::Wait));
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

bool WaitCursor::IsShown()
{
    // Null when no override cursor is set; otherwise the top of the stack decides.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace platform::ui
