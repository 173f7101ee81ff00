// A dialog's static text turned into a link-looking text button: drawn in
// the link colour on a transparent background, in the hover colour while
// the pointer is over it, with a hand cursor and a tooltip; a click sends
// the usual command with the control's id to the dialog. It opens nothing
// by itself.
#pragma once

#include "platform/base/Win32Types.h"

#include <QCursor>
#include <QLabel>
#include <optional>

namespace platform::ui {
class Dialog;
}

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    static constexpr COLORREF kLinkColor = 0xEE0000; // RGB 0, 0, 238
    static constexpr COLORREF kVisitedColor = 0x8B1A55; // RGB 85, 26, 139
    static constexpr COLORREF kSystemHighlight = 0xFFFFFFFF; // the hover colour that means COLOR_HIGHLIGHT

    CHyperLink();

    // Takes the place of the dialog's static of that id (its text, place and
    // font), so that its clicks reach the dialog as that id's command. False
    // when the dialog has no such control.
    bool SubclassDlgItem(platform::ui::Dialog& dialog, int id);

    // A hover colour of kSystemHighlight is the system's highlight colour.
    void SetColors(COLORREF link, COLORREF visited, COLORREF hover);
    // A null cursor: the control sets none of its own and the pointer keeps its shape.
    void SetLinkCursor(const QCursor* cursor);

    bool IsHovering() const { return m_hover; }
    // The colour the text is drawn in now.
    COLORREF TextColor() const;
    const QString& TipText() const { return m_tipText; }
    bool HasLinkCursor() const { return m_linkCursor.has_value(); }
    COLORREF LinkColor() const { return m_linkColor; }
    COLORREF HoverColor() const { return m_hoverColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHover(bool hover);

    COLORREF m_linkColor = kLinkColor;
    COLORREF m_visitedColor = kVisitedColor;
    COLORREF m_hoverColor;
    bool m_hover = false;
    bool m_visited = false; // nothing sets it
    bool m_underline = false; // nothing sets it
    QString m_tipText;
    std::optional<QCursor> m_linkCursor;
    bool m_cursorChosen = false; // SetLinkCursor was called: no hand cursor of our own
    platform::ui::Dialog* m_dialog = nullptr;
    int m_id = 0;
};
