// Flicker-free painting: a drawing context that paints into an off-screen
// picture of a rectangle of its target, in the target's coordinates, and
// copies the picture onto the target when it goes. (There are no printers
// here, so every target is drawn through the picture.)
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/DrawContext.h"

#include <QImage>
#include <optional>

class CMemoryDC {
public:
    CMemoryDC(platform::ui::DrawContext& target, const RECT& rect);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    platform::ui::DrawContext& Dc() { return *m_dc; }
    platform::ui::DrawContext* operator->() { return &*m_dc; }
    const RECT& Rect() const { return m_rect; }

private:
    QImage m_bitmap;
    platform::ui::DrawContext& m_target;
    RECT m_rect;
    std::optional<platform::ui::DrawContext> m_dc;
};
