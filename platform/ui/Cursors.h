// Cursors: the shapes the program asks for, and the wait cursor shown while
// the user-interface thread blocks on a request.
#pragma once

#include <QCursor>

class QWidget;

namespace platform::ui {

enum class CursorKind { Arrow, Wait, Hand, SizeWE, SizeNS, IBeam };

QCursor MakeCursor(CursorKind kind);
void SetWindowCursor(QWidget* window, CursorKind kind);

// The wait cursor over the whole program for the object's lifetime; nested
// objects stack, and the last one gone restores the previous cursor.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Whether a wait cursor is showing now (for tests and for nested waits).
    static bool IsShown();
};

} // namespace platform::ui
