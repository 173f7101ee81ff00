/*
 * Shows a quit request in a pop-up and passes the click on a link to the player list.
 * ShowQuitRequest fills in the requester and the reason, places the pop-up and shows it;
 * OnInitDialog then turns those values into controls. A click goes through OnCommand to Answer,
 * which closes the pop-up and reports 1 for agree or 0 for refuse. The list is held by a QPointer,
 * so it may be destroyed while the pop-up is still open.
 */
#include "mahjong/dialogs/ExitReplyWnd.h"

#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/app/SoundResources.h"
#include "client/ui/HyperLink.h"
#include "client/ui/ScreenUnits.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "platform/base/GbkText.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiText.h"
#include "resources/SoundIds.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

CExitReplyWnd::CExitReplyWnd(CMJGamePlayerView* owner, const platform::TickClock& clock)
    : CPopupWnd(clock)
    , m_owner(owner)
    , m_defaultPortrait(popup_parts::LoadDefaultPortrait("CExitReplyWnd"))
{
}

void CExitReplyWnd::SetReason(std::string_view gbkReason)
{
    platform::GbkCopyToField(m_reason, sizeof m_reason, gbkReason);
}

std::string CExitReplyWnd::Reason() const
{
    return platform::GbkFromField(m_reason, sizeof m_reason);
}

void CExitReplyWnd::OnInitDialog()
{
    platform::ui::Dialog* window = Window();
    m_nameLink = popup_parts::SubclassLink(window, resources::IDC_QUIT_NAME);
    m_agreeLink = popup_parts::SubclassLink(window, resources::IDC_QUIT_AGREE);
    m_refuseLink = popup_parts::SubclassLink(window, resources::IDC_QUIT_REFUSE);
    popup_parts::ShowPortrait(
        window, resources::IDC_QUIT_PORTRAIT, popup_parts::LoadPlayerPortrait(m_userId, m_defaultPortrait));
    popup_parts::StyleAnswerLinks(m_agreeLink, m_refuseLink, m_nameLink);
    if (window == nullptr)
        return;
    // Without a list or an application the name control is left as it is.
    if (const CGameApp* app = m_owner ? m_owner->GetApp() : nullptr)
        window->SetControlText(resources::IDC_QUIT_NAME, app->GetUserName(m_userId));
    // The reason keeps the lines the asking player typed, read-only.
    auto reason = std::make_unique<QPlainTextEdit>();
    // The reason arrives with "\r\n" breaks, while the Qt edit works with a single "\n" per line.
    reason->setPlainText(platform::ui::ToQString(Reason()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    reason->setReadOnly(true);
    reason->setEnabled(false);
    window->AttachControl(resources::IDC_QUIT_REASON_SHOWN, std::move(reason));
}

void CExitReplyWnd::OnCommand(int id)
{
    if (id == resources::IDC_QUIT_AGREE)
        Answer(1);
    else if (id == resources::IDC_QUIT_REFUSE)
        Answer(0);
}

void CExitReplyWnd::Answer(int agree)
{
    // One answer per request: the links stay clickable while the pop-up sinks.
    if (m_answered)
        return;
    // Set before the closing and the reply begin, so a call that comes back in here stops at the
    // check above.
    m_answered = true;
    // A widget may still hold the mouse from the click; releasing it keeps later mouse input from
    // going to a pop-up that is sinking.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    PlaySoundResource(resources::IDW_CLICK);
    StartClosing();
    // If the list is already gone, the pop-up still closes but no reply is passed on.
    if (m_owner)
        m_owner->OnQuitReply(m_userId, agree);
}

void ShowQuitRequest(CMJGamePlayerView& owner, std::int32_t requesterUserId, std::string_view gbkReason,
    const platform::TickClock& clock)
{
    const CGameApp* app = owner.GetApp();
    QWidget* mainWindow = app ? app->GetMainFrame() : nullptr;
    PlaySoundResource(resources::IDW_REQUEST);
    auto popup = std::make_unique<CExitReplyWnd>(&owner, clock);
    // The requester and the reason must be set before Show, since OnInitDialog reads both to fill
    // the controls.
    popup->SetRequester(requesterUserId);
    popup->SetReason(gbkReason);
    popup->SetColor1(CExitReplyWnd::kColor);
    popup->SetColor2(CExitReplyWnd::kColor);
    const int width = PointsToPixelsX(CExitReplyWnd::kWidthPoints);
    popup->SetSize(width, PointsToPixelsY(CExitReplyWnd::kHeightPoints));
    if (mainWindow != nullptr) {
        const QRect frame = mainWindow->frameGeometry();
        // The right edge ends one margin inside the frame: a frame at 100 that is 1000 wide, with
        // a pop-up of 267 and a margin of 13, gives a left of 820.
        popup->SetLeft(frame.left() + frame.width() - width - PointsToPixelsX(CExitReplyWnd::kMarginPoints));
        popup->RaiseBottom(
            popup->WorkArea().bottom - (frame.top() + frame.height()) + PointsToPixelsY(CExitReplyWnd::kMarginPoints));
    }
    popup->SetHoldSeconds(CExitReplyWnd::kHoldSeconds);
    // Ownership is given up only when Show succeeds; otherwise the unique_ptr destroys the pop-up
    // on return.
    if (popup->Show(CExitReplyWnd::kTemplateId, QApplication::activeWindow()))
        popup.release(); // it deletes itself once it has sunk
}
