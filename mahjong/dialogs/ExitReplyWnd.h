// CExitReplyWnd: the slide-up pop-up that shows another player's request to
// quit the running game: his portrait, name and reason, and two links,
// "同意" and "拒绝". The answer goes to the player list that opened it
// (`CMJGamePlayerView::OnQuitReply`), once; without an answer it sinks after
// 30 seconds and sends nothing.
//
// Made with new by ShowQuitRequest, which keeps no pointer to it once shown:
// the pop-up deletes itself when it has sunk.
#pragma once

#include "client/panes/PopupParts.h"
#include "client/ui/PopupWnd.h"
#include "platform/base/Win32Types.h"
#include "platform/ui/Dialog.h" // the pop-up's window, reached inline
#include "resources/DialogIds.h"

#include <QImage>
#include <QPointer>
#include <cstdint>
#include <string>
#include <string_view>

class CHyperLink;
class CMJGamePlayerView;

class CExitReplyWnd : public CPopupWnd {
public:
    static constexpr UINT kTemplateId = resources::IDD_QUIT_REPLY;
    static constexpr std::size_t kReasonField = 64;
    static constexpr int kDefaultPortraitBitmap = popup_parts::kDefaultPortraitBitmap;
    static constexpr COLORREF kColor = 0x808000;
    static constexpr int kWidthPoints = 200;
    static constexpr int kHeightPoints = 105;
    static constexpr int kMarginPoints = 10;
    static constexpr int kHoldSeconds = 30;

    explicit CExitReplyWnd(CMJGamePlayerView* owner, const platform::TickClock& clock = platform::SystemClock());

    void SetRequester(std::int32_t userId) { m_userId = userId; }
    // The reason cut to 63 bytes without splitting a character.
    void SetReason(std::string_view gbkReason);
    std::string Reason() const;
    const QImage& DefaultPortrait() const { return m_defaultPortrait; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void Answer(int agree);

    QPointer<CMJGamePlayerView> m_owner;
    QImage m_defaultPortrait;
    std::int32_t m_userId = 0;
    char m_reason[kReasonField] = {};
    CHyperLink* m_nameLink = nullptr; // the dialog's, once subclassed
    CHyperLink* m_agreeLink = nullptr;
    CHyperLink* m_refuseLink = nullptr;
    bool m_answered = false;
};

// Opens the pop-up of that player's request over the main window's bottom
// right, owned by the player list: the request sound, then the rise.
void ShowQuitRequest(CMJGamePlayerView& owner, std::int32_t requesterUserId, std::string_view gbkReason,
    const platform::TickClock& clock = platform::SystemClock());
