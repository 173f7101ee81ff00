#include "client/ui/GameFormView.h"

#include "client/app/GameApp.h"
#include "client/ui/SkinLibrary.h"

#include <QMoveEvent>
#include <QResizeEvent>

CGameFormView::CGameFormView(int templateId, QWidget* parent)
    : QWidget(parent)
    , m_templateId(templateId)
{
    // The panes paint every pixel themselves; erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CGameFormView::~CGameFormView() = default;

BOOL CGameFormView::ShowPane(QWidget* window, BOOL show)
{
    if (window == nullptr)
        return FALSE;
    const BOOL wasVisible = window->isVisible() ? TRUE : FALSE;
    if (!show)
        SkinBeforeHide(window);
    window->setVisible(show != FALSE);
    return wasVisible;
}

void CGameFormView::Redraw()
{
    repaint();
}

CGameApp* CGameFormView::GetApp() const
{
    return CGameApp::Current();
}

RECT CGameFormView::OverlapCell(const RECT& cell)
{
    return RECT { cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1 };
}

BOOL CGameFormView::OnSize(int cx, int cy)
{
    if (cx == 0 || cy == 0 || (cx == m_clientWidth && cy == m_clientHeight))
        return FALSE;
    m_clientWidth = cx;
    m_clientHeight = cy;
    return TRUE;
}

void CGameFormView::OverlapPlacedCell()
{
    // A window of its own has no cell; the geometry the pane gave itself is
    // not a new cell.
    if (isWindow() || geometry() == m_overlapped)
        return;
    const QRect cell = geometry();
    const RECT wider = OverlapCell(RECT { cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1 });
    m_overlapped = QRect(wider.left, wider.top, wider.right - wider.left, wider.bottom - wider.top);
    setGeometry(m_overlapped);
}

void CGameFormView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    OverlapPlacedCell();
}

void CGameFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OverlapPlacedCell();
    // The size the pane has now: the event may still carry the cell's size
    // from before the pane widened itself.
    OnSize(width(), height());
}
