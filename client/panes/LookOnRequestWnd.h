// CLookOnRequestWnd: the slide-up pop-up that asks the player whether a
// looker-on may see his hand: the requester's portrait and name and two
// text buttons, "同意" and "拒绝". The answer goes to the window that opened
// it as WM_MJ_KANPAI_PERMIT (wParam the requester's user id, lParam 1 agree
// or 0 refuse); without an answer it sinks after its hold and sends nothing.
// It answers once: a click while it sinks after an answer sends nothing more.
//
// Made with new by its opener, which keeps no pointer to it once shown: the
// pop-up deletes itself when it has sunk.
#pragma once

#include "client/panes/PopupParts.h"
#include "client/ui/PopupWnd.h"
#include "platform/base/Win32Types.h"
#include "resources/DialogIds.h"
#include "resources/SoundIds.h"

#include <QImage>
#include <cstdint>

class CHyperLink;

class CLookOnRequestWnd : public CPopupWnd {
public:
    static constexpr UINT kTemplateId = resources::IDD_LOOKON_REQUEST;
    static constexpr int kDefaultPortraitBitmap = popup_parts::kDefaultPortraitBitmap;
    static constexpr int kAnswerSound = resources::IDW_CLICK;
    static constexpr COLORREF kAnswerLinkColor = popup_parts::kAnswerLinkColor;
    static constexpr COLORREF kAnswerHoverColor = popup_parts::kAnswerHoverColor;
    static constexpr COLORREF kNameColor = popup_parts::kNameColor;

    explicit CLookOnRequestWnd(HWND owner, const platform::TickClock& clock = platform::SystemClock());

    void SetUserId(std::int32_t userId) { m_userId = userId; }
    std::int32_t UserId() const { return m_userId; }
    const QImage& DefaultPortrait() const { return m_defaultPortrait; }
    bool HasAnswered() const { return m_answered; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void OnAgree() { Answer(1); }
    void OnRefuse() { Answer(0); }
    void Answer(int allow);

    HWND m_owner;
    QImage m_defaultPortrait;
    std::int32_t m_userId = 0;
    CHyperLink* m_nameLink = nullptr; // the dialog's, once subclassed
    CHyperLink* m_refuseLink = nullptr;
    CHyperLink* m_agreeLink = nullptr;
    bool m_answered = false;
};
