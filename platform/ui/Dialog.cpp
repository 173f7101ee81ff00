/*
 * Builds a Qt dialog from a template of controls and drives it in the manner of a Windows dialog.
 * The constructor makes the widgets and files them by id; RunModal or CreateModeless then calls
 * Initialise, which runs OnInitDialog once. Button clicks, Enter, Escape and closing the window
 * lead to OnCommand, whose default for IDOK and IDCANCEL is EndDialog. Keys reach OnKeyDown
 * through an event filter on the controls or through keyPressEvent. DestroyWindow stops the timers
 * and tells the dialog it is gone.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/UiText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace platform::ui {

namespace {

Qt::WindowFlags FlagsOf(const DialogTemplate& t)
{
    // CustomizeWindowHint switches off Qt's default title bar hints, so the style bits below add
    // just what the template asks for.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (t.style & DialogStyle::Caption)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (t.style & DialogStyle::SysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.style & DialogStyle::SystemModal)
        flags |= Qt::WindowStaysOnTopHint;
    if (t.style & DialogStyle::Disabled)
        flags |= Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
    return flags;
}

Qt::Alignment AlignmentOf(DWORD style)
{
    if (style & ControlStyle::AlignRight)
        return Qt::AlignRight | Qt::AlignTop;
    if (style & ControlStyle::AlignCenter)
        return Qt::AlignHCenter | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

constexpr int kIconSide = 32;

} // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* parent, const platform::TickClock& clock)
    : QDialog(parent, FlagsOf(dialogTemplate))
    , m_template(dialogTemplate)
    , m_units(DialogUnits::FromFont(MakeFont(dialogTemplate.fontFace, dialogTemplate.fontPoints)))
    , m_timers([this](UINT id) { OnTimer(id); }, clock)
{
    // The same font that m_units was computed from, so text and control sizes stay in proportion.
    setFont(MakeFont(dialogTemplate.fontFace, dialogTemplate.fontPoints));
    setSizeGripEnabled(false);
    if (m_template.style & DialogStyle::Disabled)
        setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(ToQString(m_template.caption ? m_template.caption : ""));
    setFixedSize(m_units.ToPixelsX(m_template.cx), m_units.ToPixelsY(m_template.cy));
    BuildControls();
}

Dialog::~Dialog() = default;

void Dialog::BuildControls()
{
    for (const ControlTemplate& t : m_template.controls) {
        const RECT r = m_units.ToPixels(t.x, t.y, t.cx, t.cy);
        const QString text = ToQString(t.text ? t.text : "");
        QWidget* widget = nullptr;
        switch (t.kind) {
        case ControlKind::Static: {
            auto* label = new QLabel(text, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(AlignmentOf(t.style));
            label->setWordWrap(!(t.style & ControlStyle::NoWrap));
            widget = label;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, this);
            // Auto-default would let a focused button become the default and so change what
            // DefaultButtonId finds.
            button->setAutoDefault(false);
            button->setDefault((t.style & ControlStyle::DefaultButton) != 0);
            const int id = t.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
            widget = button;
            break;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(this);
            label->setFixedSize(kIconSide, kIconSide);
            widget = label;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(text, this);
            edit->setReadOnly((t.style & ControlStyle::ReadOnly) != 0);
            widget = edit;
            break;
        }
        case ControlKind::CheckBox:
            widget = new QCheckBox(text, this);
            break;
        case ControlKind::GroupBox:
            widget = new QGroupBox(text, this);
            break;
        case ControlKind::RichEdit:
            widget = new RichTextView(this);
            break;
        }
        // An icon keeps the 32 by 32 pixels fixed above, whatever size the template gives.
        if (t.kind == ControlKind::Icon)
            widget->move(r.left, r.top);
        else
            widget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        widget->setVisible(!(t.style & ControlStyle::Hidden));
        widget->setEnabled(!(t.style & ControlStyle::Disabled));
        // Lets eventFilter offer a key to the dialog before the control sees it.
        widget->installEventFilter(this);
        // Where controls share an id, the last one built is the one Control finds; the others
        // remain on the dialog.
        m_controls[t.id] = widget;
    }
}

void Dialog::Initialise()
{
    if (m_initialised)
        return;
    // Set before OnInitDialog, so a nested call returns at once. Centering comes after it because
    // OnInitDialog may change the size.
    m_initialised = true;
    OnInitDialog();
    if (m_template.style & DialogStyle::CenterScreen)
        CenterOnScreen();
}

int Dialog::RunModal()
{
    Initialise();
    const int result = exec();
    // exec() returns with the dialog merely hidden; the timers and OnDestroy are still to be dealt
    // with.
    DestroyWindow();
    return result;
}

void Dialog::CreateModeless()
{
    Initialise();
    if (m_template.style & DialogStyle::Visible)
        show();
}

void Dialog::EndDialog(int result)
{
    // done() leaves a running exec() with the result, or just hides.
    done(result);
}

void Dialog::DestroyWindow()
{
    if (m_destroyed)
        return;
    // Set first, so a second call, even one made from OnDestroy, does nothing. Timers stop before
    // OnDestroy so that none fires into a dialog being taken down.
    m_destroyed = true;
    m_timers.KillAll();
    OnDestroy();
    hide();
    OnWindowGone();
}

QWidget* Dialog::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void Dialog::SetControlText(int id, std::string_view gbk)
{
    QWidget* control = Control(id);
    // Check boxes and push buttons are both QAbstractButtons. A widget of another kind keeps the
    // text as its window title, where ControlText reads it back; an unknown id is ignored.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(ToQString(gbk));
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(ToQString(gbk));
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ToQString(gbk));
    else if (control)
        control->setWindowTitle(ToQString(gbk));
}

std::string Dialog::ControlText(int id) const
{
    QWidget* control = Control(id);
    if (auto* label = qobject_cast<QLabel*>(control))
        return FromQString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return FromQString(button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return FromQString(edit->text());
    return control ? FromQString(control->windowTitle()) : std::string();
}

RECT Dialog::ControlRect(int id) const
{
    const QWidget* control = Control(id);
    if (!control)
        return RECT {};
    const QRect g = control->geometry();
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel:
    // left 10 and width 50 give 60 here, not 59.
    return RECT { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() };
}

void Dialog::MoveControl(int id, const RECT& rect)
{
    // An icon keeps its fixed size; only its place changes.
    if (QWidget* control = Control(id))
        control->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void Dialog::ShowControl(int id, bool show)
{
    if (QWidget* control = Control(id))
        control->setVisible(show);
}

bool Dialog::IsControlShown(int id) const
{
    const QWidget* control = Control(id);
    // isHidden() tells the control's own state; isVisible() would be false for all controls until
    // the dialog itself is shown.
    return control && !control->isHidden();
}

void Dialog::CheckButton(int id, bool checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(Control(id)))
        box->setChecked(checked);
}

bool Dialog::IsButtonChecked(int id) const
{
    const auto* box = qobject_cast<const QCheckBox*>(Control(id));
    return box != nullptr && box->isChecked();
}

void Dialog::EnableControl(int id, bool enable)
{
    if (QWidget* control = Control(id))
        control->setEnabled(enable);
}

bool Dialog::IsControlEnabled(int id) const
{
    const QWidget* control = Control(id);
    // Also false while the dialog itself is disabled, as Qt passes that down to children.
    return control && control->isEnabled();
}

void Dialog::SetControlTextColor(int id, COLORREF color)
{
    if (QWidget* control = Control(id)) {
        // Labels, line edits and buttons draw their text from different palette roles, so all
        // three are set.
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, ToQColor(color));
        palette.setColor(QPalette::Text, ToQColor(color));
        palette.setColor(QPalette::ButtonText, ToQColor(color));
        control->setPalette(palette);
    }
}

void Dialog::SetControlIcon(int id, StandardIcon icon)
{
    if (auto* label = qobject_cast<QLabel*>(Control(id)))
        label->setPixmap(StandardIconPixmap(icon));
}

void Dialog::FocusControl(int id)
{
    if (QWidget* control = Control(id))
        control->setFocus(Qt::OtherFocusReason);
}

QWidget* Dialog::AttachControl(int id, std::unique_ptr<QWidget> widget)
{
    if (!widget)
        return nullptr;
    // Ownership passes to the dialog as Qt parent. Reparenting hides the widget, which is why
    // visibility is set after it.
    QWidget* placed = widget.release();
    placed->setParent(this);
    if (QWidget* old = Control(id)) {
        // The new widget takes over place and visibility, but not the enabled state or a click
        // connection to OnCommand.
        placed->setGeometry(old->geometry());
        placed->setVisible(!old->isHidden());
        delete old; // a child: the dialog owned it
    }
    placed->installEventFilter(this);
    m_controls[id] = placed;
    return placed;
}

void Dialog::PressButton(int id)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (button && button->isEnabled() && !button->isHidden())
        button->click();
}

RECT Dialog::ClientRect() const
{
    return RECT { 0, 0, width(), height() };
}

void Dialog::ResizeClient(int cx, int cy)
{
    setFixedSize(std::max(1, cx), std::max(1, cy));
}

void Dialog::CenterOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // In an area 1920 wide starting at 0, a dialog 400 wide lands at x = 760. A dialog larger than
    // the area gets a negative offset.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void Dialog::CenterOver(const QWidget* other)
{
    if (!other) {
        CenterOnScreen();
        return;
    }
    // These are screen coordinates for a top-level window, which other is taken to be.
    const QRect area = other->frameGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void Dialog::SetCaption(std::string_view gbk)
{
    setWindowTitle(ToQString(gbk));
}

std::string Dialog::Caption() const
{
    return FromQString(windowTitle());
}

void Dialog::BringToForeground()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    if (!(m_template.style & DialogStyle::Disabled))
        activateWindow();
}

std::uint64_t Dialog::MsSinceShown() const
{
    const std::uint64_t now = Clock().NowMs();
    // A clock that has gone back gives 0 instead of a wrapped unsigned value.
    return now >= m_shownAtMs ? now - m_shownAtMs : 0;
}

int Dialog::DefaultButtonId() const
{
    for (const auto& [id, control] : m_controls)
        if (auto* button = qobject_cast<QPushButton*>(control); button && button->isDefault())
            return id;
    return IDOK;
}

void Dialog::OnCommand(int id)
{
    if (id == IDOK || id == IDCANCEL)
        EndDialog(id);
}

bool Dialog::OnKeyDown(int qtKey, bool autoRepeat)
{
    (void)autoRepeat;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        const int id = DefaultButtonId();
        const QWidget* button = Control(id);
        // A missing button does not block the command, a disabled or hidden one does; the key
        // counts as handled either way.
        if (!button || (button->isEnabled() && !button->isHidden()))
            OnCommand(id);
        return true;
    }
    if (qtKey == Qt::Key_Escape) {
        const QWidget* cancel = Control(IDCANCEL);
        // Unlike with Enter, a hidden but enabled cancel button still lets Escape through to
        // OnCommand.
        if (!cancel || cancel->isEnabled())
            OnCommand(IDCANCEL);
        return true;
    }
    return false;
}

void Dialog::SetErasePicture(QImage picture)
{
    m_erasePicture = std::move(picture);
    update();
}

void Dialog::OnPaint(DrawContext& dc)
{
    const RECT client = ClientRect();
    if (!m_erasePicture.isNull()) {
        dc.StretchBlt(
            0, 0, client.right, client.bottom, m_erasePicture, 0, 0, m_erasePicture.width(), m_erasePicture.height());
        return;
    }
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
}

void Dialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawContext dc(painter);
    OnPaint(dc);
}

void Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising; they
    // neither restart MsSinceShown nor call OnShowWindow.
    if (event->spontaneous())
        return;
    m_shownAtMs = Clock().NowMs();
    if (m_template.style & DialogStyle::SetForeground) {
        raise();
        activateWindow();
    }
    OnShowWindow(true);
}

void Dialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        OnShowWindow(false);
}

void Dialog::closeEvent(QCloseEvent* event)
{
    // Closing from outside is the Close item: a command, which the dialog may refuse.
    event->ignore();
    if (m_closeEnabled && !m_destroyed && isVisible())
        OnCommand(IDCANCEL);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Remembered so that keyPressEvent does not run OnKeyDown a second time when the control
        // ignores this event and Qt passes the same object up to the dialog.
        m_offeredKeyEvent = event;
        if (OnKeyDown(key->key(), key->isAutoRepeat())) {
            m_consumedKeys.insert(key->key());
            return true;
        }
        // A press that goes through to the control drops a stale mark, left when the earlier
        // release never came here.
        m_consumedKeys.erase(key->key());
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The control never saw the press, so its release is kept from it too. While a key is
        // held, auto-repeat releases keep the mark and the final one clears it.
        if (m_consumedKeys.count(key->key())) {
            if (!key->isAutoRepeat())
                m_consumedKeys.erase(key->key());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    // A key the dialog itself has the focus for, or one a control let through.
    const bool offered = event == m_offeredKeyEvent;
    // Cleared because a later event may reuse the same address.
    m_offeredKeyEvent = nullptr;
    if (!offered && OnKeyDown(event->key(), event->isAutoRepeat())) {
        m_consumedKeys.insert(event->key());
        event->accept();
        return;
    }
    // QDialog's own handler is not called, so its built-in Enter and Escape handling does not run
    // beside OnKeyDown.
    event->ignore();
}

void Dialog::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        m_consumedKeys.erase(event->key());
    event->accept();
}

} // namespace platform::ui
