// The base of every pane of the main frame: a form built from a dialog
// template that overlaps its splitter cell by one pixel on every side,
// ignores size changes that change nothing, never erases its background and
// keeps an off-screen image for the panes that draw off-screen.
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class CGameApp;

class CGameFormView : public QWidget {
    Q_OBJECT
public:
    explicit CGameFormView(int templateId, QWidget* parent = nullptr);
    ~CGameFormView() override;

    int TemplateId() const { return m_templateId; }

    // Shows or hides a window (not necessarily this pane); the skin library
    // hears of a window before it is hidden. The window's earlier visibility.
    virtual BOOL ShowPane(QWidget* window, BOOL show);
    // Paints the whole pane at once.
    virtual void Redraw();
    // The application object, as the framework's application base.
    virtual CGameApp* GetApp() const;

    // The cell a pane takes for a splitter cell: one pixel more on every side.
    static RECT OverlapCell(const RECT& cell);

    // The stored client size: the last non-zero size the size handler accepted.
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

protected:
    // FALSE, with nothing changed, for a zero width or height or the size the
    // pane already has; else stores it and returns TRUE. Subclasses lay out
    // only when it returns TRUE.
    virtual BOOL OnSize(int cx, int cy);
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // The off-screen surface of the panes that draw off-screen.
    QImage& MemoryImage() { return m_memoryImage; }

private:
    // Whoever places the pane (the frame's splitter) gives it its cell; the
    // pane takes the cell one pixel larger on every side.
    void OverlapPlacedCell();

    const int m_templateId;
    QRect m_overlapped; // the geometry the pane gave itself last
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    QImage m_memoryImage;
};
