#include "client/ui/MemoryDC.h"

#include <algorithm>

CMemoryDC::CMemoryDC(platform::ui::DrawContext& target, const RECT& rect)
    : m_bitmap(std::max(1, static_cast<int>(rect.right - rect.left)),
        std::max(1, static_cast<int>(rect.bottom - rect.top)), QImage::Format_RGB32)
    , m_target(target)
    , m_rect(rect)
{
    m_bitmap.fill(Qt::black); // a fresh compatible bitmap
    m_dc.emplace(m_bitmap);
    m_dc->SelectFont(target.Font());
    // The caller draws in the target's coordinates.
    m_dc->SetOrigin(-rect.left, -rect.top);
}

CMemoryDC::~CMemoryDC()
{
    m_dc.reset(); // the painting ends before the picture is read
    m_target.BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_bitmap, 0, 0);
}
