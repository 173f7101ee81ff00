// A dialog built from a dialog template: a top-level window whose controls
// are placed in dialog units of the template's font, with the system's
// dialog behaviour (buttons send their id as a command, Return presses the
// default button, Escape and the Close item send IDCANCEL) and hooks in the
// order the system calls them. Modal (RunModal) or modeless (CreateModeless).
#pragma once

#include "platform/base/DialogTemplate.h"
#include "platform/base/TickClock.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/StandardIcons.h"
#include "platform/ui/WindowTimers.h"

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace platform::ui {

class Dialog : public QDialog {
public:
    Dialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr,
        const platform::TickClock& clock = platform::SystemClock());
    ~Dialog() override;

    // Initialises the dialog and runs it until EndDialog; returns EndDialog's value.
    int RunModal();
    // Initialises the dialog and, with the Visible style, shows it.
    void CreateModeless();
    // A modal dialog leaves its loop with the result; a modeless one hides.
    void EndDialog(int result);
    // Ends the window for good: its timers stop, OnDestroy runs, it hides and
    // OnWindowGone follows (where a self-owning dialog deletes itself). Once only.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }

    const DialogTemplate& Template() const { return m_template; }
    const DialogUnits& Units() const { return m_units; }
    const platform::TickClock& Clock() const { return m_timers.Clock(); }

    // Controls by id; nullptr when the template has none of that id.
    QWidget* Control(int id) const;
    void SetControlText(int id, std::string_view gbk);
    std::string ControlText(int id) const;
    RECT ControlRect(int id) const; // client pixels
    void MoveControl(int id, const RECT& rect);
    void ShowControl(int id, bool show);
    bool IsControlShown(int id) const; // shown as far as the dialog goes, even while the dialog is hidden
    void EnableControl(int id, bool enable);
    // A check box's tick; false for any other control.
    void CheckButton(int id, bool checked);
    bool IsButtonChecked(int id) const;
    bool IsControlEnabled(int id) const;
    void SetControlTextColor(int id, COLORREF color);
    void SetControlIcon(int id, StandardIcon icon);
    void FocusControl(int id);
    // Puts a widget of the caller's (a drawn control) in the place and under
    // the id of a template control, which it replaces. The dialog owns it.
    QWidget* AttachControl(int id, std::unique_ptr<QWidget> widget);
    // Presses a button as a click would: nothing when it is disabled or hidden.
    void PressButton(int id);
    // A command as a control sends it (a static that notifies of clicks).
    void SendCommand(int id) { OnCommand(id); }

    // The Close item of the window menu (and the title bar's close button).
    void SetCloseEnabled(bool enabled) { m_closeEnabled = enabled; }
    bool IsCloseEnabled() const { return m_closeEnabled; }

    RECT ClientRect() const;
    void ResizeClient(int cx, int cy);
    void CenterOnScreen();
    void CenterOver(const QWidget* other);
    void SetCaption(std::string_view gbk);
    std::string Caption() const;
    // Shows the dialog normally, above its neighbours, with the focus.
    void BringToForeground();

    UINT SetTimer(UINT id, UINT intervalMs) { return m_timers.Set(id, intervalMs); }
    bool KillTimer(UINT id) { return m_timers.Kill(id); }
    bool IsTimerSet(UINT id) const { return m_timers.IsSet(id); }
    WindowTimers& Timers() { return m_timers; }

    // A picture the default background stretches over the whole dialog in
    // place of the button face (a skin's dialog background); null for none.
    void SetErasePicture(QImage picture);
    const QImage& ErasePicture() const { return m_erasePicture; }

    // Milliseconds on the dialog's clock since it was last shown.
    std::uint64_t MsSinceShown() const;

protected:
    // The controls exist; the dialog is not shown yet.
    virtual void OnInitDialog() { }
    // A button was pressed (or a command sent). IDOK and IDCANCEL end the dialog.
    virtual void OnCommand(int id);
    virtual void OnTimer(UINT id) { (void)id; }
    // A key went down anywhere in the dialog; true consumes it (and its release).
    virtual bool OnKeyDown(int qtKey, bool autoRepeat);
    // The background; the controls are drawn over it. The default is the button face.
    virtual void OnPaint(DrawContext& dc);
    virtual void OnShowWindow(bool shown) { (void)shown; }
    virtual void OnDestroy() { }
    virtual void OnWindowGone() { }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void Initialise();
    int DefaultButtonId() const;

    const DialogTemplate& m_template;
    DialogUnits m_units;
    WindowTimers m_timers;
    std::map<int, QWidget*> m_controls; // children: the dialog owns them
    QImage m_erasePicture;
    std::set<int> m_consumedKeys;
    const QEvent* m_offeredKeyEvent = nullptr; // a key already offered to OnKeyDown on its way up
    bool m_initialised = false;
    bool m_destroyed = false;
    bool m_closeEnabled = true;
    std::uint64_t m_shownAtMs = 0;
};

} // namespace platform::ui
