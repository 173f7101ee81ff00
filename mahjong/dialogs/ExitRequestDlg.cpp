/*
 * Runs the dialog for leaving a running game and turns its buttons into a forced quit, a request
 * or a return to play. OnInitDialog reads the requests already sent and the force bar from the
 * table description and arranges the buttons to match. The reason edit reports each change to
 * OnReasonChanged, which accepts the text or restores the last accepted one. OnAsk checks the
 * count again, then sends, counts and announces the request before it ends the dialog.
 */
#include "mahjong/dialogs/ExitRequestDlg.h"

#include "client/app/MainFramePanes.h"
#include "client/ui/ScreenUnits.h"
#include "foundation/DailyLog.h"
#include "client/app/GameApp.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/dialogs/QuitLines.h"
#include "mahjong/dialogs/QuitRequests.h"
#include "platform/ui/UiText.h"
#include "resources/Dialogs.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

std::string FromEditText(const QString& text)
{
    // QString::replace changes the string in place, so it works on a copy.
    QString lines = text;
    return platform::ui::FromQString(lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

} // namespace

CExitRequestDlg::CExitRequestDlg(const CGameApp& app, CMJGameDesc* desc, QuitRequests* requests, QWidget* parent)
    : platform::ui::Dialog(*resources::FindDialogTemplate(kTemplateId), parent)
    , m_app(app)
    , m_desc(desc)
    , m_requests(requests)
{
}

// Without a description the count is 0, which leaves asking enabled.
int CExitRequestDlg::SentRequests() const
{
    return m_desc ? m_desc->GetQuitRequestCount(m_app.GetMyChair()) : 0;
}

bool CExitRequestDlg::IsForceBarred() const
{
    return m_desc && m_desc->IsForceQuitBarred();
}

void CExitRequestDlg::PlaceButton(int id, const Place& place)
{
    // Position and size are converted separately and then added, so equal widths in points stay
    // equal in pixels wherever the button stands.
    const int x = PointsToPixelsX(place.x);
    const int y = PointsToPixelsY(place.y);
    MoveControl(id, RECT { x, y, x + PointsToPixelsX(place.cx), y + PointsToPixelsY(place.cy) });
}

void CExitRequestDlg::OnInitDialog()
{
    const int sent = SentRequests();
    char caption[64];
    // The caption shows the requests left: 2 when none was sent, 1 after one, and 0 from two on,
    // never a negative number.
    std::snprintf(caption, sizeof caption, "请求退出(%d)", sent > 1 ? 0 : kRequestsAllowed - sent);
    SetControlText(resources::IDC_QUIT_ASK, caption);
    EnableControl(resources::IDC_QUIT_ASK, sent < kRequestsAllowed);
    if (IsForceBarred()) {
        PlaceButton(resources::IDC_QUIT_ASK, kAskAlone);
        PlaceButton(platform::ui::IDCANCEL, kContinueAlone);
        ShowControl(platform::ui::IDOK, false);
    } else {
        PlaceButton(resources::IDC_QUIT_ASK, kAsk);
        PlaceButton(platform::ui::IDOK, kForce);
        PlaceButton(platform::ui::IDCANCEL, kContinue);
    }
    auto reason = std::make_unique<QPlainTextEdit>();
    reason->setTabChangesFocus(true);
    // The plain pointer is taken before the ownership moves to the dialog, because the unique_ptr
    // is empty after that.
    m_reason = reason.get();
    AttachControl(resources::IDC_QUIT_REASON, std::move(reason));
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { OnReasonChanged(); });
    // Typing starts in the reason: a space never presses the button that has the focus.
    FocusControl(resources::IDC_QUIT_REASON);
}

void CExitRequestDlg::OnReasonChanged()
{
    const QString text = m_reason->toPlainText();
    // The limit counts the converted bytes, not the characters typed. A Chinese character takes
    // two bytes in GBK and a line break two, so 29 such characters and one break make exactly 60.
    if (FromEditText(text).size() <= kReasonLimit) {
        m_lastReason = text;
        m_lastCursor = m_reason->textCursor().position();
        return;
    }
    // As the system's edit limit does: the key or the paste that would pass it is refused.
    const QSignalBlocker blocker(m_reason);
    // With signals blocked, restoring the text does not call this method again. Since setPlainText
    // also loses the cursor's place, the last accepted position is put back, held within the
    // restored text.
    m_reason->setPlainText(m_lastReason);
    QTextCursor cursor = m_reason->textCursor();
    cursor.setPosition(std::min(m_lastCursor, static_cast<int>(m_lastReason.size())));
    m_reason->setTextCursor(cursor);
}

std::string CExitRequestDlg::Reason() const
{
    return m_reason ? FromEditText(m_reason->toPlainText()) : std::string();
}

bool CExitRequestDlg::OnKeyDown(int qtKey, bool autoRepeat)
{
    // Returning here keeps Return away from the base dialog's key handling.
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return false;
    return platform::ui::Dialog::OnKeyDown(qtKey, autoRepeat);
}

void CExitRequestDlg::OnCommand(int id)
{
    if (id == platform::ui::IDOK)
        OnOK();
    else if (id == resources::IDC_QUIT_ASK)
        OnAsk();
    else
        platform::ui::Dialog::OnCommand(id);
}

void CExitRequestDlg::OnOK()
{
    // Where forcing is not offered nothing forces it, not even Return on a hidden button.
    if (IsForceBarred())
        return;
    EndDialog(platform::ui::IDOK);
}

void CExitRequestDlg::OnAsk()
{
    // The count is read afresh, so the limit does not rest on the button's state from when the
    // dialog opened.
    if (SentRequests() >= kRequestsAllowed) {
        WriteLog("CExitRequestDlg: this chair has asked %d times, no more requests", SentRequests());
        return;
    }
    if (m_requests != nullptr)
        m_requests->SendQuitRequest(Reason());
    if (m_desc != nullptr)
        m_desc->AddQuitRequest(m_app.GetMyChair());
    AppendChatText(quit_lines::RequestLine(m_app.GetUserName(m_app.GetUserId())));
    // Ending with IDCANCEL, the same result as playing on, keeps a request from being taken for a
    // forced quit, which ends with IDOK.
    EndDialog(platform::ui::IDCANCEL);
}
