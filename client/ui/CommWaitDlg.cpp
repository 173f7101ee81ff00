/*
 * Shows a waiting text and a moving bar over a skin picture, driven by direct calls or by messages
 * that carry heap strings. WindowProc takes over such a string and passes it on to ShowText or
 * OnSkinCommand. Each new text replaces the one auto-hide timer, and showing or hiding the window
 * starts or stops the bar. The skin path decides the picture and the bar's colours, which are read
 * again at each skin command.
 */
#include "client/ui/CommWaitDlg.h"

#include "client/net/CommMessages.h"
#include "client/ui/AppTextHelpers.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/TextHelpers.h"
#include "platform/messages/WindowMessages.h"
#include "platform/ui/Colors.h"
#include "resources/DialogIds.h"
#include "resources/Dialogs.h"

#include <algorithm>
#include <memory>

namespace {

const platform::ui::DialogTemplate& WaitTemplate()
{
    const platform::ui::DialogTemplate* t = resources::FindDialogTemplate(resources::IDD_COMM_WAIT);
    return *t; // the program's own resource: always there
}

// The profile reads cut values to the system's buffer of 258 bytes (257 characters).
constexpr DWORD kValueBuffer = 258;

// Seconds travel in a message word; more than a day would overflow the timer's milliseconds.
constexpr int kLongestAutoHideSeconds = 24 * 3600;

// A missing key comes back as an empty string, because the default passed is empty; LoadSkinLook
// takes that as no picture.
std::string ReadSkinValue(const char* section, const char* key, const std::string& iniPath)
{
    char value[kValueBuffer] = {};
    GetPrivateProfileString(section, key, "", value, kValueBuffer, iniPath.c_str());
    return value;
}

} // namespace

CCommWaitDlg::CCommWaitDlg(std::string skinIniPath, const platform::TickClock& clock)
    : Dialog(WaitTemplate(), nullptr, clock)
    , m_skinPath(std::move(skinIniPath))
{
    m_waitBar = static_cast<CWaitBar*>(AttachControl(resources::IDC_WAIT_BAR, std::make_unique<CWaitBar>(clock)));
    // Its messages, its auto-hide and its strip go on while the
    // user-interface thread waits: that is when it is shown.
    SetPassesModalWait(true);
    Timers().SetPassesModalWait(true);
    m_waitBar->SetPassesModalWait(true);
}

CCommWaitDlg::~CCommWaitDlg()
{
    // Done while this class is still whole: once its destructor has ended, virtual calls no longer
    // reach the overrides here, such as OnDestroy.
    DestroyWindow();
}

void CCommWaitDlg::OnInitDialog()
{
    m_waitBar->Start(kWaitBarPeriodMs);
    OnSkinCommand(m_skinPath);
}

void CCommWaitDlg::ShowText(std::string_view gbk, int seconds)
{
    update();
    SetControlText(resources::IDC_WAIT_TEXT, gbk);
    BringToForeground();
    // The system kept an older auto-hide running, which then hid this newer text early.
    KillTimer(kAutoHideTimerId);
    m_autoHideTimer = 0;
    // With zero or negative seconds no timer is set, and the text stays until HideText or a later
    // timed text.
    if (seconds > 0) {
        // The cap applies before the multiplication, so the largest result is 86400 * 1000 =
        // 86,400,000 ms, which fits 32 bits.
        const UINT ms = static_cast<UINT>(std::min(seconds, kLongestAutoHideSeconds)) * 1000u;
        m_autoHideTimer = static_cast<int>(SetTimer(kAutoHideTimerId, ms));
    }
}

void CCommWaitDlg::HideText()
{
    KillTimer(kAutoHideTimerId);
    m_autoHideTimer = 0;
    hide();
}

std::string CCommWaitDlg::Text() const
{
    return ControlText(resources::IDC_WAIT_TEXT);
}

LRESULT CCommWaitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMM_WAIT_TEXT: {
        // The message hands over a string allocated with new, which is freed here on every path,
        // so the sender must not use it after sending. A null pointer is the request to hide.
        const std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(wParam));
        if (text)
            ShowText(*text, static_cast<int>(lParam));
        else
            HideText();
        return 0;
    }
    case WM_SKIN_COMMAND: {
        const std::unique_ptr<std::string> path(reinterpret_cast<std::string*>(wParam));
        // A null path becomes an empty one, which brings back the plain background and the default
        // bar colours.
        OnSkinCommand(path ? *path : std::string());
        return 0;
    }
    case WM_COPYDATA:
        return m_copyDataHandler ? m_copyDataHandler(wParam, lParam) : 0;
    default:
        return 0;
    }
}

void CCommWaitDlg::OnSkinCommand(std::string path)
{
    // The path is taken by value, so OnInitDialog can pass m_skinPath itself without the move
    // emptying its own source.
    m_skinPath = std::move(path);
    LoadSkinLook();
    update();
}

void CCommWaitDlg::LoadSkinLook()
{
    // Cleared first, so that a skin without a picture does not keep the previous skin's; OnPaint
    // then fills with the button face colour.
    m_background = QImage();
    COLORREF foreground = kDefaultBarForeground;
    COLORREF background = kDefaultBarBackground;
    if (!m_skinPath.empty()) {
        const std::string picture = ReadSkinValue("BitmapResource", "CommDlgBK", m_skinPath);
        if (!picture.empty()) {
            // The picture name in the ini file is relative to the folder of that file.
            const std::string file = platform::ResolvePath(platform::FolderOf(m_skinPath) + picture);
            m_background.load(QString::fromStdString(file));
        }
        foreground = ParseColorString(ReadSkinValue("CommColors", "WaitBarfg", m_skinPath), kDefaultBarForeground);
        background = ParseColorString(ReadSkinValue("CommColors", "WaitBarbg", m_skinPath), kDefaultBarBackground);
    }
    m_waitBar->SetColors(foreground, background);
}

void CCommWaitDlg::OnTimer(UINT id)
{
    if (id == kAutoHideTimerId) {
        hide();
        // Killing the timer at its first tick makes the auto-hide happen once per text.
        KillTimer(kAutoHideTimerId);
        m_autoHideTimer = 0;
    }
}

void CCommWaitDlg::OnPaint(platform::ui::DrawContext& dc)
{
    const RECT client = ClientRect();
    if (m_background.isNull())
        dc.FillSolidRect(client, platform::ui::GetSysColor(platform::ui::COLOR_BTNFACE));
    else
        dc.StretchBlt(
            0, 0, client.right, client.bottom, m_background, 0, 0, m_background.width(), m_background.height());
}

void CCommWaitDlg::OnShowWindow(bool shown)
{
    if (shown)
        m_waitBar->Start(kWaitBarPeriodMs);
    else
        m_waitBar->Stop();
}

void CCommWaitDlg::OnDestroy()
{
    m_background = QImage();
    KillTimer(kAutoHideTimerId);
    m_autoHideTimer = 0;
}
