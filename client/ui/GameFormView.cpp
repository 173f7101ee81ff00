#include "client/ui/GameFormView.h"

#include "client/ui/SkinLibrary.h"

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

void CGameFormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}
