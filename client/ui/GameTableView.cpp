/*
 * Gives table views a game timer, a stretched background cache and an overlay of copied picture
 * pieces. A size change that the base class accepts rebuilds the cache, from which PaintBackground
 * copies. BlitToView gathers its pieces in one image, which shows only if the view's own paint
 * calls PaintBlits. The stored timer id doubles as state: zero means that no game timer is
 * recorded.
 */
#include "client/ui/GameTableView.h"

#include "platform/ui/DrawContext.h"

#include <QPainter>

CGameTableView::CGameTableView(int templateId, QWidget* parent, const platform::TickClock& clock)
    : CGameFormView(templateId, parent)
    , m_timers([this](UINT id) { OnTimer(id); }, clock)
{
}

CGameTableView::~CGameTableView()
{
    // The timer callback captures this, so no timer may fire once the view is going away.
    m_timers.KillAll();
}

UINT CGameTableView::StartGameTimer()
{
    return RunGameTimer(kGameTimerId, kGameTimerPeriodMs);
}

UINT CGameTableView::RunGameTimer(UINT id, UINT periodMs)
{
    // Stops by the recorded id, so a restart under a different id does not leave the old timer
    // running.
    StopGameTimer();
    m_gameTimerId = m_timers.Set(id, periodMs);
    return m_gameTimerId;
}

void CGameTableView::StopGameTimer()
{
    if (m_gameTimerId == 0)
        return;
    m_timers.Kill(m_gameTimerId);
    m_gameTimerId = 0;
}

void CGameTableView::OnPlayerSat(const PlayerRecord&) { }

void CGameTableView::OnPlayerLeft(const PlayerRecord&) { }

void CGameTableView::OnSeatsReset() { }

void CGameTableView::OnGameOver() { }

void CGameTableView::DrawBackground(platform::ui::DrawContext&, const RECT&) { }

void CGameTableView::BlitToView(const RECT& rect, const QImage& picture)
{
    const QRect area = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)
                           .intersected(QRect(QPoint(0, 0), picture.size()));
    if (area.isEmpty())
        return;
    // The overlay takes the picture's size and keeps earlier copies at their place from the top
    // left; what lies beyond a smaller size is cut off.
    if (m_blits.size() != picture.size()) {
        QImage grown(picture.size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        if (!m_blits.isNull()) {
            QPainter keep(&grown);
            keep.drawImage(0, 0, m_blits);
        }
        m_blits = grown;
    }
    QPainter painter(&m_blits);
    // Source mode replaces pixels together with their alpha; with the default blending, older
    // copies would show through transparent parts of the picture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), picture, area);
    painter.end();
    update(area);
}

void CGameTableView::PaintBlits(QPainter& painter) const
{
    if (!m_blits.isNull())
        painter.drawImage(0, 0, m_blits);
}

void CGameTableView::OnTimer(UINT) { }

void CGameTableView::SetCursorMode(int mode)
{
    m_cursorMode = mode;
    switch (mode) {
    case CursorArrow:
        setCursor(Qt::ArrowCursor);
        break;
    case CursorHand:
        setCursor(Qt::PointingHandCursor);
        break;
    case CursorSizeAll:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        break;
    }
}

// SetBackgroundBitmap only stores the picture, so this must run afterwards for it to show. With a
// picture but no client size yet, it drops the cache and still returns 1; the next accepted OnSize
// builds it.
int CGameTableView::BuildBackgroundCache()
{
    if (m_backgroundBitmap.isNull())
        return 0;
    m_backgroundCache = QImage();
    if (ClientWidth() <= 0 || ClientHeight() <= 0)
        return 1;
    m_backgroundCache = QImage(ClientWidth(), ClientHeight(), QImage::Format_RGB32);
    QPainter painter(&m_backgroundCache);
    painter.drawImage(QRect(0, 0, ClientWidth(), ClientHeight()), m_backgroundBitmap);
    return 1;
}

void CGameTableView::PaintBackground(platform::ui::DrawContext& dc, const RECT& rect)
{
    if (!m_backgroundCache.isNull() && m_backgroundCache.width() > 0) {
        dc.BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_backgroundCache, rect.left,
            rect.top);
        return;
    }
    dc.FillSolidRect(rect, m_backgroundColor);
}

BOOL CGameTableView::OnSize(int cx, int cy)
{
    if (!CGameFormView::OnSize(cx, cy))
        return FALSE;
    update(0, 0, cx, cy);
    BuildBackgroundCache();
    return TRUE;
}
