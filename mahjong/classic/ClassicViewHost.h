// ClassicViewHost: what the classic table asks of the window it is painted
// in (the classic table view): its background, putting a composed area on
// the screen at once, and the claim buttons that are its controls. The classic table holds a pointer to it, null while
// the frame has no such view.
#pragma once

#include "platform/base/Win32Types.h"

class QImage;

namespace platform::ui {
class DrawContext;
}

class ClassicViewHost {
public:
    virtual ~ClassicViewHost() = default;

    // The view's background (its cloth) of the rectangle, in a picture the
    // size of the view.
    virtual void PaintTableBackground(platform::ui::DrawContext& dc, const RECT& rect) = 0;
    // The rectangle of a picture the size of the view shown in the view at the
    // same place (and kept in its off-screen image), painted before the call
    // returns.
    virtual void PresentArea(const RECT& rect, const QImage& table) = 0;
    // The rectangle painted again from the table's records, at once.
    virtual void RedrawArea(const RECT& rect) = 0;

    // The operation buttons (1 peng, 2 gang, 3 chi, 4 hu, 5 pass), where the
    // window has them.
    virtual void SetOperationButton(int /*number*/, int /*enable*/) { }
    virtual void ShowOperationBar(int /*on*/) { }
    // The buttons at their places for the window's size.
    virtual void LayoutButtonsForSize() { }
};
