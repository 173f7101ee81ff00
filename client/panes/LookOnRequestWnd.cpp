#include "client/panes/LookOnRequestWnd.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/SoundResources.h"
#include "client/ui/HyperLink.h"
#include "foundation/DailyLog.h"
#include "platform/base/Paths.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Dialog.h"
#include "resources/DialogIds.h"
#include "resources/ResourceFiles.h"

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

QImage LoadBitmapFile(const std::string& gbkPath)
{
    if (!platform::FileExists(gbkPath))
        return QImage();
    QImage picture;
    if (!picture.load(QString::fromStdString(platform::ResolvePath(gbkPath)), "BMP"))
        return QImage();
    return picture;
}

} // namespace

CLookOnRequestWnd::CLookOnRequestWnd(HWND owner, const platform::TickClock& clock)
    : CPopupWnd(clock)
    , m_owner(owner)
{
    const std::optional<std::string> file
        = resources::FindResourceFile(resources::kBitmapResourceType, kDefaultPortraitBitmap);
    if (file)
        m_defaultPortrait = LoadBitmapFile(*file);
    if (m_defaultPortrait.isNull())
        WriteLog("CLookOnRequestWnd: the default portrait (bitmap %d) cannot be loaded", kDefaultPortraitBitmap);
}

CHyperLink* CLookOnRequestWnd::SubclassLink(int id)
{
    platform::ui::Dialog* window = Window();
    if (window == nullptr)
        return nullptr;
    auto link = std::make_unique<CHyperLink>();
    if (!link->SubclassDlgItem(*window, id))
        return nullptr;
    return link.release(); // the dialog owns it now
}

void CLookOnRequestWnd::OnInitDialog()
{
    m_nameLink = SubclassLink(resources::IDC_LOOKON_NAME);
    m_refuseLink = SubclassLink(resources::IDC_LOOKON_REFUSE);
    m_agreeLink = SubclassLink(resources::IDC_LOOKON_AGREE);
    LoadPortrait();
    for (CHyperLink* answer : { m_agreeLink, m_refuseLink })
        if (answer != nullptr)
            answer->SetColors(kAnswerLinkColor, kAnswerLinkColor, kAnswerHoverColor);
    // The name is plain white text: no hover colour of its own, no hand over it.
    if (m_nameLink != nullptr) {
        m_nameLink->SetColors(kNameColor, kNameColor, kNameColor);
        m_nameLink->SetLinkCursor(nullptr);
    }
    if (const CGameApp* app = CGameApp::Current(); app != nullptr && Window() != nullptr)
        Window()->SetControlText(resources::IDC_LOOKON_NAME, app->GetUserName(m_userId));
}

void CLookOnRequestWnd::LoadPortrait()
{
    QImage portrait;
    if (const CGameApp* app = CGameApp::Current()) {
        // The hall's portrait id is a number: it cannot change what the path names.
        char path[kMaxPathChars];
        const int length = std::snprintf(path, sizeof path, "%s%d_0.bmp", app->GetPortraitDir().c_str(),
            static_cast<int>(app->Seats().GetPortraitId(m_userId)));
        if (length > 0 && static_cast<std::size_t>(length) < sizeof path)
            portrait = LoadBitmapFile(path);
        else
            WriteLog("CLookOnRequestWnd::LoadPortrait: the portrait path is longer than %zu characters", sizeof path);
    }
    if (portrait.isNull())
        portrait = m_defaultPortrait;
    platform::ui::Dialog* window = Window();
    auto* picture = window ? qobject_cast<QLabel*>(window->Control(resources::IDC_LOOKON_PORTRAIT)) : nullptr;
    if (picture != nullptr && !portrait.isNull())
        picture->setPixmap(QPixmap::fromImage(portrait));
}

void CLookOnRequestWnd::OnCommand(int id)
{
    if (id == resources::IDC_LOOKON_AGREE)
        OnAgree();
    else if (id == resources::IDC_LOOKON_REFUSE)
        OnRefuse();
}

void CLookOnRequestWnd::Answer(int allow)
{
    // One answer per request: the texts stay clickable while the pop-up sinks.
    if (m_answered)
        return;
    m_answered = true;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    PlaySoundResource(kAnswerSound);
    StartClosing();
    PostMessage(m_owner, WM_MJ_KANPAI_PERMIT, static_cast<WPARAM>(m_userId), static_cast<LPARAM>(allow));
}
