// The application's communication thread, waiting texts, timed message
// boxes and the opening of web addresses.
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/app/UrlOpener.h"
#include "client/net/GameCommThread.h"
#include "client/ui/ModelessMsgBox.h"
#include "client/ui/SkinManager.h"
#include "client/ui/TimedMsgBox.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MessageBox.h"
#include "resources/SoundIds.h"

namespace {

// The one communication thread of the process.
std::unique_ptr<CGameCommThread> g_commThread;

} // namespace

DWORD CGameApp::CommThreadId()
{
    return g_commThread ? g_commThread->ThreadId() : 0;
}

HWND CGameApp::CommWaitDialogWindow()
{
    return g_commThread ? g_commThread->WaitDialogWindow() : 0;
}

// The thread is held in a local pointer until it runs. On failure g_commThread stays empty,
// CommThreadId remains 0 and the error is shown in a message box, since there is no waiting dialog
// to show it in.
int CGameApp::StartCommThread()
{
    CSkinManager* skin = GetSkinManager();
    auto thread = std::make_unique<CGameCommThread>(skin ? skin->GetPath() : std::string());
    if (!thread->StartThread()) {
        platform::ui::MessageBox(nullptr, "通讯线程创建失败。", m_launch.title, platform::ui::MB_ICONERROR);
        return 0;
    }
    // The handler keeps a pointer to this application, which must therefore outlive the dialog;
    // ExitInstance stops the thread while the object still exists.
    if (CCommWaitDlg* dialog = thread->WaitDialog())
        dialog->SetCopyDataHandler([this](WPARAM wParam, LPARAM) {
            return OnWaitDialogCopyData(reinterpret_cast<const COPYDATASTRUCT*>(wParam));
        });
    g_commThread = std::move(thread);
    return 1;
}

void CGameApp::StopCommThread()
{
    if (!g_commThread)
        return;
    // The object may be destroyed only after Stop has confirmed the end of the thread.
    if (!g_commThread->Stop(CGameCommThread::kStopWaitMs)) {
        // A thread cannot be ended by force here; it still runs the object's
        // code, so the object must outlive the process rather than be freed.
        WriteLog("the communication thread did not end within %u ms", CGameCommThread::kStopWaitMs);
        (void)g_commThread.release();
        return;
    }
    g_commThread.reset();
}

// Posts to the communication thread instead of drawing anything itself, so the text can change
// while the caller is busy connecting. Without that thread the call does nothing. The 0 stands
// where ShowWaitTextTimed passes its seconds; ConnectGameServer takes its text down with a second
// call whose show is 0.
void CGameApp::ShowWaitText(const std::string& text, int show)
{
    const DWORD thread = CommThreadId();
    if (thread == 0)
        return;
    if (show)
        CGameCommThread::PostWaitText(thread, text, 0);
    else
        CGameCommThread::PostHideWaitText(thread);
}

int CGameApp::ShowWaitTextTimed(const std::string& text, int seconds)
{
    const DWORD thread = CommThreadId();
    // The && binds tighter than the ?:, so the result is 1 only if the thread exists and the post
    // succeeded.
    return thread != 0 && CGameCommThread::PostWaitText(thread, text, seconds) ? 1 : 0;
}

TimedBoxSettings CGameApp::MakeBox(const std::string& message, const std::string& firstCaption,
    const std::string& secondCaption, int countdown, int type)
{
    TimedBoxSettings box;
    box.message = message;
    box.firstCaption = firstCaption;
    box.secondCaption = secondCaption;
    box.title = m_launch.title;
    box.countdown = countdown;
    box.type = type;
    // PlaySoundRes is virtual, so the box plays through the game's override. The callback holds
    // this, and the application has to outlive the box.
    box.playSound = [this](int resourceId) { PlaySoundRes(resourceId, resources::kSoundAsync); };
    return box;
}

// Blocks in Run until the box is done. countdown is read and written: the box starts from its
// value, and what the dialog's counter shows afterwards is stored back. A null pointer means 10
// seconds and nothing stored.
int CGameApp::ShowTimedMessage(const std::string& message, const std::string& firstCaption,
    const std::string& secondCaption, int* countdown, int type, int extraHeight, int extraWidth, bool singleButton,
    bool alternative)
{
    TimedBoxSettings box = MakeBox(message, firstCaption, secondCaption, countdown ? *countdown : 10, type);
    box.extraHeight = extraHeight;
    box.extraWidth = extraWidth;
    box.singleButton = singleButton;
    // The parameter named alternative ends up as focusFirst, the same setting the modeless boxes
    // take under that name.
    box.focusFirst = alternative;
    CTimedMsgBox dialog(box, m_mainFrame, *m_boxClock);
    const int pressed = dialog.Run();
    if (countdown)
        *countdown = dialog.Countdown();
    return pressed;
}

ModelessBoxSettings CGameApp::MakeModelessBox(const std::string& message, const std::string& firstCaption,
    const std::string& secondCaption, int countdown, int type)
{
    ModelessBoxSettings box;
    // Assigns only the TimedBoxSettings part; the fields that ModelessBoxSettings adds keep their
    // defaults until the caller or the box's opening fills them.
    static_cast<TimedBoxSettings&>(box) = MakeBox(message, firstCaption, secondCaption, countdown, type);
    return box;
}

void CGameApp::ShowTimedMessageModeless(const ModelessBoxSettings& box)
{
    // Whoever asks for the box (the frame, the notice dispatcher, the game),
    // the application gives it its own title, sound, main window and signed
    // links: every modeless box closes the client through the frame's close
    // when it goes, and a link it opens is signed by the hall when asked.
    ModelessBoxSettings settings = box;
    // These fields are overwritten whatever the caller put there. A copy is changed because the
    // settings arrive as a const reference.
    settings.title = m_launch.title;
    settings.playSound = [this](int resourceId) { PlaySoundRes(resourceId, resources::kSoundAsync); };
    settings.mainWindow = GetMainWindowHandle();
    settings.buildSignedUrl = [this](const std::string& address, bool sign) { return BuildSignedUrl(address, sign); };
    // A countdown of 0 or less keeps the box's own ten seconds.
    if (settings.countdown <= 0)
        settings.countdown = 10;
    CModelessMsgBox::Open(settings, m_mainFrame, *m_boxClock);
}

int CGameApp::ShowTimedMessageModeless(const std::string& message, const std::string& firstCaption,
    const std::string& secondCaption, int* countdown, int type, int extraHeight, int extraWidth, bool singleButton,
    bool focusFirst)
{
    return ShowTimedMessageLink(message, firstCaption, secondCaption, std::string(), 0, countdown, type, extraHeight,
        extraWidth, singleButton, focusFirst);
}

// Both int-returning modeless calls end here, the plain one with an empty link and sign 0. The
// result is 1 as soon as the box has been handed over, not the button pressed. countdown is only
// read, unlike in ShowTimedMessage: null gives 10, and a value of 0 is passed on and becomes 10
// when the box is opened.
int CGameApp::ShowTimedMessageLink(const std::string& message, const std::string& firstCaption,
    const std::string& secondCaption, const std::string& linkAddress, int sign, int* countdown, int type,
    int extraHeight, int extraWidth, bool singleButton, bool focusFirst)
{
    ModelessBoxSettings box = MakeModelessBox(message, firstCaption, secondCaption, countdown ? *countdown : 10, type);
    box.extraHeight = extraHeight;
    box.extraWidth = extraWidth;
    box.singleButton = singleButton;
    box.focusFirst = focusFirst;
    box.linkAddress = linkAddress;
    box.signLink = sign != 0;
    ShowTimedMessageModeless(box);
    return 1;
}

// The waiting text goes up first because signing may have to wait for the hall. That happens on
// the calling thread, in BuildSignedUrl; only the opening of the finished address is left to the
// worker. The text shows a shortened address, while the job gets the whole one.
void CGameApp::OpenUrl(const std::string& url, int sign)
{
    platform::ui::WaitCursor waitCursor;
    char text[128];
    std::snprintf(text, sizeof text, "正在打开%s...", platform::GbkTruncate(url, kOpenUrlShownChars).c_str());
    ShowWaitTextTimed(text, kOpenUrlWaitSeconds);
    auto job = std::make_unique<UrlOpenJob>();
    job->window = GetMainWindowHandle();
    job->address = BuildSignedUrl(url, sign);
    // Ownership of the job moves to the opener, so nothing here may use it after this call.
    StartUrlOpener(std::move(job));
}
