#include "client/ui/ModelessMsgBox.h"

#include "platform/base/Process.h"
#include "platform/messages/Messages.h"
#include "platform/messages/WindowMessages.h"

namespace {

constexpr int kDefaultCountdown = 10;

TimedBoxSettings WithCountdown(const ModelessBoxSettings& settings)
{
    TimedBoxSettings box = settings;
    if (box.countdown <= 0)
        box.countdown = kDefaultCountdown;
    return box;
}

} // namespace

CModelessMsgBox::CModelessMsgBox(const ModelessBoxSettings& settings, QWidget* parent, const platform::TickClock& clock)
    : CTimedBoxBase(WithCountdown(settings), parent, clock)
    , m_linkAddress(settings.linkAddress)
    , m_signLink(settings.signLink)
    , m_mainWindow(settings.mainWindow)
    , m_buildSignedUrl(settings.buildSignedUrl)
    , m_openAddress(settings.openAddress)
{
    setAttribute(Qt::WA_DeleteOnClose, false); // it goes by DestroyWindow only
}

CModelessMsgBox* CModelessMsgBox::Open(
    const ModelessBoxSettings& settings, QWidget* parent, const platform::TickClock& clock)
{
    // The box owns itself (it deletes itself once its window has gone); a
    // parent that goes first takes it along.
    auto* box = new CModelessMsgBox(settings, parent, clock);
    box->CreateModeless();
    box->show();
    return box;
}

void CModelessMsgBox::OnInitDialog()
{
    CTimedBoxBase::OnInitDialog();
    CenterOver(parentWidget());
}

void CModelessMsgBox::OnCommand(int id)
{
    if (id != platform::ui::IDOK && id != platform::ui::IDCANCEL)
        return;
    KillTimer(kCountdownTimerId);
    m_countdownTimer = 0;
    if (id == platform::ui::IDOK && !m_linkAddress.empty())
        OpenLink();
    DestroyWindow();
}

void CModelessMsgBox::OpenLink()
{
    const std::string address = m_buildSignedUrl ? m_buildSignedUrl(m_linkAddress, m_signLink) : m_linkAddress;
    // Outside the program only web pages open: the address comes from the
    // server, so no other scheme (and no program) is started from it.
    if (m_openAddress)
        m_openAddress(address);
    else
        platform::OpenWebAddress(address);
}

void CModelessMsgBox::OnWindowGone()
{
    // Every modeless box ends the client when it goes.
    if (m_mainWindow != 0)
        PostMessage(m_mainWindow, WM_CLOSE, 0, 0);
    deleteLater();
}
