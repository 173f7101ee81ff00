// Where the main frame lies when it is not maximised: inside the screen's
// work area, so that un-maximising gives a window whose title bar and edges
// the player can reach, and where it lies on a bare X server, where nothing
// maximises it.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// The frame's normal place in the work area: a client area of nine tenths
// of it each way (never less than the frame's least size, never more than
// the area), centred; the tenth left around it holds the window manager's
// title bar and edges.
QRect NormalFrameRect(const QRect& workArea, const QSize& leastSize);

// Watches the frame's first exposure: a window manager has put its frame
// around the window by then (it reparents a window before mapping it), so
// a frame that has no edges runs without one (whatever state it asked for), and
// takes the whole work area itself. Deletes itself after that first look.
class CBareScreenFill : public QObject {
public:
    CBareScreenFill(QWidget& frame, const QRect& workArea);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_frame;
    QRect m_workArea;
};
