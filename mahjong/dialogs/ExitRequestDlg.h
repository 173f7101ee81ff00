// CExitRequestDlg: the dialog a seated player gets when he closes a running
// game: force the quit (its penalty said in the text), play on, or ask the
// other players for leave with a reason of at most 60 bytes, at most twice
// a game. Asking sends the request, counts it for this chair, writes the
// chat line and ends the dialog as play on. Where forcing is not offered
// the dialog has no force button and OK does nothing.
#pragma once

#include "platform/ui/Dialog.h"
#include "resources/DialogIds.h"

#include <string>

class CGameApp;
class CMJGameDesc;
class QPlainTextEdit;
class QuitRequests;

class CExitRequestDlg : public platform::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = resources::IDD_QUIT_REQUEST;
    static constexpr int kRequestsAllowed = 2;
    static constexpr std::size_t kReasonLimit = 60;

    // Points, converted to the screen's pixels: x, y, width, height.
    struct Place {
        int x;
        int y;
        int cx;
        int cy;
    };
    static constexpr Place kAskAlone { 64, 125, 82, 25 };
    static constexpr Place kContinueAlone { 189, 125, 80, 25 };
    static constexpr Place kAsk { 24, 125, 82, 25 };
    static constexpr Place kForce { 129, 125, 80, 25 };
    static constexpr Place kContinue { 229, 125, 80, 25 };

    // The application's player and names, the table description that counts
    // the requests, and the requests (neither owned; either may be null).
    CExitRequestDlg(const CGameApp& app, CMJGameDesc* desc, QuitRequests* requests, QWidget* parent = nullptr);

    // The reason as typed, GBK, its line breaks as "\r\n".
    std::string Reason() const;
    QPlainTextEdit* ReasonEdit() const { return m_reason; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
    // Return goes to the control with the focus: in the reason it breaks the line.
    bool OnKeyDown(int qtKey, bool autoRepeat) override;

private:
    void OnOK();
    void OnAsk();
    void PlaceButton(int id, const Place& place);
    // Keeps the reason within its limit: an edit that would pass it is undone.
    void OnReasonChanged();
    int SentRequests() const;
    bool IsForceBarred() const;

    const CGameApp& m_app;
    CMJGameDesc* m_desc;
    QuitRequests* m_requests;
    QPlainTextEdit* m_reason = nullptr; // the dialog's
    QString m_lastReason;
    int m_lastCursor = 0;
};
