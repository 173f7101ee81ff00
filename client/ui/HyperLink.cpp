/*
 * Makes a label stand in for a dialog's static text and act as a button. SubclassDlgItem copies
 * the old control's look and hands this widget to the dialog. From then on enter and leave events
 * switch the colour through SetHover, and a left release inside the label sends the stored id to
 * the dialog.
 */
#include "client/ui/HyperLink.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/UiText.h"

#include <QMouseEvent>
#include <QPainter>
#include <memory>

CHyperLink::CHyperLink()
    : m_hoverColor(platform::ui::GetSysColor(platform::ui::COLOR_HIGHLIGHT))
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

bool CHyperLink::SubclassDlgItem(platform::ui::Dialog& dialog, int id)
{
    auto* old = qobject_cast<QLabel*>(dialog.Control(id));
    if (old == nullptr)
        return false;
    setText(old->text());
    setAlignment(old->alignment());
    setWordWrap(old->wordWrap());
    QFont linkFont = old->font();
    linkFont.setUnderline(m_underline);
    setFont(linkFont);
    // The tip is the text the control has now; a text set later leaves it.
    if (m_tipText.isEmpty())
        m_tipText = text();
    setToolTip(m_tipText);
    if (!m_cursorChosen && !m_linkCursor)
        m_linkCursor = platform::ui::MakeCursor(platform::ui::CursorKind::Hand);
    if (m_linkCursor)
        setCursor(*m_linkCursor);
    m_dialog = &dialog;
    m_id = id;
    // The unique_ptr takes ownership, so the object has to come from new and the caller must not
    // delete it after a true return. After false it still belongs to the caller.
    dialog.AttachControl(id, std::unique_ptr<QWidget>(this));
    return true;
}

void CHyperLink::SetColors(COLORREF link, COLORREF visited, COLORREF hover)
{
    m_linkColor = link;
    m_visitedColor = visited;
    m_hoverColor = hover == kSystemHighlight ? platform::ui::GetSysColor(platform::ui::COLOR_HIGHLIGHT) : hover;
    update();
}

// A call before SubclassDlgItem also keeps that method from making the hand cursor, even when the
// cursor passed is null.
void CHyperLink::SetLinkCursor(const QCursor* cursor)
{
    m_cursorChosen = true;
    if (cursor) {
        m_linkCursor = *cursor;
        setCursor(*cursor);
    } else {
        m_linkCursor.reset();
        unsetCursor();
    }
}

COLORREF CHyperLink::TextColor() const
{
    if (m_hover)
        return m_hoverColor;
    return m_visited ? m_visitedColor : m_linkColor;
}

void CHyperLink::paintEvent(QPaintEvent*)
{
    // Transparent: only the text, over whatever the dialog painted.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(platform::ui::ToQColor(TextColor()));
    int flags = static_cast<int>(alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    painter.drawText(rect(), flags, text());
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    SetHover(true);
}

void CHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    SetHover(false);
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label cancels the click. Before SubclassDlgItem succeeds m_dialog is
    // null and nothing is sent.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_dialog)
        m_dialog->SendCommand(m_id);
}

void CHyperLink::SetHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    repaint();
}
