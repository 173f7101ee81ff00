/*
 * Shows who is asking to look on and turns a click on agree or refuse into a message for the owner
 * window, carrying the user id and the answer. The user id must be set before the dialog is
 * initialised, since the portrait and name are looked up from it then. The answer is posted, so
 * the owner handles it after the pop-up has started to close.
 */
#include "client/panes/LookOnRequestWnd.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/SoundResources.h"
#include "client/panes/PopupParts.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Dialog.h"
#include "resources/DialogIds.h"

CLookOnRequestWnd::CLookOnRequestWnd(HWND owner, const platform::TickClock& clock)
    : CPopupWnd(clock)
    , m_owner(owner)
    , m_defaultPortrait(popup_parts::LoadDefaultPortrait("CLookOnRequestWnd"))
{
}

void CLookOnRequestWnd::OnInitDialog()
{
    m_nameLink = popup_parts::SubclassLink(Window(), resources::IDC_LOOKON_NAME);
    m_refuseLink = popup_parts::SubclassLink(Window(), resources::IDC_LOOKON_REFUSE);
    m_agreeLink = popup_parts::SubclassLink(Window(), resources::IDC_LOOKON_AGREE);
    popup_parts::ShowPortrait(
        Window(), resources::IDC_LOOKON_PORTRAIT, popup_parts::LoadPlayerPortrait(m_userId, m_defaultPortrait));
    popup_parts::StyleAnswerLinks(m_agreeLink, m_refuseLink, m_nameLink);
    if (const CGameApp* app = CGameApp::Current(); app != nullptr && Window() != nullptr)
        Window()->SetControlText(resources::IDC_LOOKON_NAME, app->GetUserName(m_userId));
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
    // Any widget still holding the mouse is made to let go, so that later clicks reach the other
    // windows again.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    PlaySoundResource(kAnswerSound);
    StartClosing();
    PostMessage(m_owner, WM_MJ_KANPAI_PERMIT, static_cast<WPARAM>(m_userId), static_cast<LPARAM>(allow));
}
