// What the classic table view and the own-hand mouse ask of the classic
// table's geometry and drawing: the whole table painted into a drawing
// context, the own hand's and the joker indicator's rectangles in the
// view's pixels, one area painted again, the enlarged indicator and the
// classic pictures. The game object's classic layer answers; the tests may
// give their own.
#pragma once

#include "platform/base/Win32Types.h"

namespace platform::ui {
class DrawContext;
}

class ClassicTableOps {
public:
    virtual ~ClassicTableOps() = default;

    // Every area of the table in its order, over what the context holds.
    virtual void PaintTable(platform::ui::DrawContext& dc) = 0;
    // The own hand's area; empty when there is none.
    virtual RECT OwnHandRect() = 0;
    // The joker indicator in the wall; empty while it is not shown face up.
    virtual RECT IndicatorRect() = 0;
    // The own hand's area painted again on the view.
    virtual void RefreshOwnHand() = 0;
    // The indicator shown enlarged on the view.
    virtual void DrawZoom() = 0;
    // The classic pictures fetched from the current skin.
    virtual void LoadClassicResources() = 0;
};
