/*
 * Runs a message box that answers by itself when its countdown ends. OnInitDialog fills the
 * controls, starts the timer and fits the box to its text; after that either a key or the last
 * tick ends in OnCommand. Whether the second button is enabled, decided from the type at the
 * start, also decides which answer the countdown gives. The box works on its own copy of the
 * settings, lowering the countdown and filling in the extra height there.
 */
#include "client/ui/TimedBoxBase.h"

#include "platform/ui/Fonts.h"
#include "resources/DialogIds.h"
#include "resources/Dialogs.h"

#include <QFontMetrics>
#include <string>

namespace {

using platform::ui::IDCANCEL;
using platform::ui::IDOK;
using platform::ui::StandardIcon;

const platform::ui::DialogTemplate& BoxTemplate()
{
    return *resources::FindDialogTemplate(resources::IDD_TIMED_MSGBOX); // the program's own resource
}

struct TypeLook {
    StandardIcon icon;
    bool secondEnabled;
};

// Compares the whole number, not single bits: 17 gets the default look, with no icon and the
// second button enabled, although 16 has a case of its own.
TypeLook LookOf(int type)
{
    switch (type) {
    case 0:
        return { StandardIcon::Information, false };
    case 16:
        return { StandardIcon::Error, false };
    case 33:
        return { StandardIcon::Question, true };
    case 48:
        return { StandardIcon::Warning, false };
    case 65:
        return { StandardIcon::Information, true };
    default:
        return { StandardIcon::None, true };
    }
}

RECT Moved(RECT r, int dx, int dy)
{
    return RECT { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

} // namespace

CTimedBoxBase::CTimedBoxBase(const TimedBoxSettings& settings, QWidget* parent, const platform::TickClock& clock)
    : Dialog(BoxTemplate(), parent, clock)
    , m_settings(settings)
{
}

// The order of the sizing calls matters. MeasureMessage may set the extra height that GrowHeight
// uses, and ShowSingleButton centres on the final width, so it has to follow GrowWidth, which
// moves the button sideways.
void CTimedBoxBase::OnInitDialog()
{
    SetCaption(m_settings.title);
    const TypeLook look = LookOf(m_settings.type);
    SetControlIcon(resources::IDC_MSGBOX_ICON, look.icon);
    if (!look.secondEnabled)
        DisableSecondButton();

    SetControlText(resources::IDC_MSGBOX_TEXT, m_settings.message);
    SetControlTextColor(resources::IDC_MSGBOX_TEXT, m_settings.messageColor);
    if (!m_settings.firstCaption.empty())
        SetControlText(IDOK, m_settings.firstCaption);
    if (!m_settings.secondCaption.empty())
        SetControlText(IDCANCEL, m_settings.secondCaption);

    m_countdownTimer = static_cast<int>(SetTimer(kCountdownTimerId, kCountdownPeriodMs));
    SetControlText(resources::IDC_MSGBOX_COUNTDOWN, std::to_string(m_settings.countdown));

    MeasureMessage();
    GrowHeight();
    GrowWidth();
    ShowSingleButton();

    if (m_settings.focusFirst)
        FocusControl(IDOK);
    if (m_settings.playSound)
        m_settings.playSound(kOpenSound);
}

// The dialog's own close is switched off together with the button, so that it does not offer a way
// out the button no longer gives.
void CTimedBoxBase::DisableSecondButton()
{
    EnableControl(IDCANCEL, false);
    SetCloseEnabled(false);
}

void CTimedBoxBase::MeasureMessage()
{
    // A size given by the caller wins: if either extra is set, the text is not measured.
    if (m_settings.extraWidth != 0 || m_settings.extraHeight != 0)
        return;
    const RECT control = ControlRect(resources::IDC_MSGBOX_TEXT);
    // Only gives the DrawContext something to work on, since DT_CALCRECT measures without drawing.
    // It must outlive dc and so is declared first.
    QImage scratch(1, 1, QImage::Format_RGB32);
    platform::ui::DrawContext dc(scratch);
    // The text is measured in the dialog's font, as another one would break the lines elsewhere.
    dc.SelectFont(font());
    RECT needed { 0, 0, control.right - control.left, 0 };
    const int height = dc.DrawText(
        m_settings.message, needed, platform::ui::DT_WORDBREAK | platform::ui::DT_CALCRECT | platform::ui::DT_NOPREFIX);
    const int available = control.bottom - control.top;
    // Text that needs 64 pixels in a control 40 high gives an extra height of 24; text that fits
    // leaves it at 0.
    if (height > available)
        m_settings.extraHeight = height - available;
}

void CTimedBoxBase::GrowHeight()
{
    const int h = m_settings.extraHeight;
    if (h == 0)
        return;
    const RECT client = ClientRect();
    ResizeClient(client.right, client.bottom + h);
    // The buttons and the countdown move down by the amount the message grows, so the spacing
    // between them stays the same.
    for (int id : { IDOK, IDCANCEL, resources::IDC_MSGBOX_COUNTDOWN })
        MoveControl(id, Moved(ControlRect(id), 0, h));
    RECT message = ControlRect(resources::IDC_MSGBOX_TEXT);
    message.bottom += h;
    MoveControl(resources::IDC_MSGBOX_TEXT, message);
}

void CTimedBoxBase::GrowWidth()
{
    const int w = m_settings.extraWidth;
    if (w == 0)
        return;
    const RECT client = ClientRect();
    ResizeClient(client.right + w, client.bottom);
    RECT message = ControlRect(resources::IDC_MSGBOX_TEXT);
    message.right += w;
    MoveControl(resources::IDC_MSGBOX_TEXT, message);
    // Moved by the full extra width, these controls keep their distance from the right edge.
    for (int id : { IDOK, IDCANCEL, resources::IDC_MSGBOX_COUNTDOWN })
        MoveControl(id, Moved(ControlRect(id), w, 0));
}

void CTimedBoxBase::ShowSingleButton()
{
    if (!m_settings.singleButton)
        return;
    ShowControl(IDCANCEL, false);
    const RECT button = ControlRect(IDOK);
    const int width = button.right - button.left;
    // In a client area 300 wide, a button of 80 gets left = 110 and ends at 190.
    const int left = (ClientRect().right - width) / 2;
    MoveControl(IDOK, RECT { left, button.top, left + width, button.bottom });
}

void CTimedBoxBase::OnTimer(UINT id)
{
    if (id != kCountdownTimerId)
        return;
    // Lowered before it is shown: a start of 10 shows 9 down to 1 on nine ticks, and the tenth
    // answers.
    --m_settings.countdown;
    if (m_settings.countdown > 0) {
        SetControlText(resources::IDC_MSGBOX_COUNTDOWN, std::to_string(m_settings.countdown));
        return;
    }
    // Zero (or a countdown that started at zero or below, which would otherwise
    // count on into negative numbers for ever): the box answers by itself.
    KillTimer(kCountdownTimerId);
    m_countdownTimer = 0;
    // The timer is already stopped, so no later tick can answer a second time. With the second
    // button disabled, as for types 0, 16 and 48, the answer is IDOK.
    OnCommand(IsControlEnabled(IDCANCEL) ? IDCANCEL : IDOK);
}

// Repeats are ignored because a key held down since before the box opened would otherwise answer
// it once the guard time is over.
bool CTimedBoxBase::OnKeyDown(int qtKey, bool autoRepeat)
{
    if (qtKey != Qt::Key_Return && qtKey != Qt::Key_Enter && qtKey != Qt::Key_Space)
        return Dialog::OnKeyDown(qtKey, autoRepeat);
    // Whichever control has the focus, the key presses the first button; a key
    // that comes too early is swallowed so that no control acts on it either.
    if (!autoRepeat && isVisible() && MsSinceShown() >= kKeyGuardMs)
        OnCommand(IDOK);
    return true;
}

// The box can be answered while the countdown is still running, so the timer is stopped here as
// well as in OnTimer.
void CTimedBoxBase::OnDestroy()
{
    KillTimer(kCountdownTimerId);
    m_countdownTimer = 0;
}
