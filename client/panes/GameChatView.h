// CGameChatView: the chat pane of the main frame. A read-only chat text over
// a one-line input with a drop-down list of the lines sent, and a face
// button that opens the face picker. It sends what the player types or the
// face picked (one line or face per 2000 ms) and writes every chat and
// table line: the welcome line, lookers-on and players coming and going,
// the server's chat lines and calls, and the mark-up other parts append
// (WM_CHAT_APPEND). Players' names and texts never carry a link.
#pragma once

#include "client/net/NotifyHost.h"
#include "client/ui/GameFormView.h"
#include "platform/base/TickClock.h"
#include "platform/messages/MessageTarget.h"
#include "resources/DialogIds.h"

#include <QFont>
#include <cstdint>
#include <span>
#include <string>

class CChatRichEdit;
class CFacePicker;
class CGameConnection;
class CSkinButton;
class QComboBox;

class CGameChatView : public CGameFormView, public platform::MessageTarget, public CNoticeChatPane {
    Q_OBJECT
public:
    static constexpr int kTemplateId = resources::IDD_CHAT_PANE;
    static constexpr int kChatTextId = resources::IDC_CHAT_TEXT;
    static constexpr int kInputId = 1;
    static constexpr int kFaceButtonId = 2;
    static constexpr DWORD kSendIntervalMs = 2000;
    static constexpr std::size_t kMaxInputBytes = 61;
    static constexpr int kPaneMaxFontSize = 300; // twips
    static constexpr int kSystemTextMaxFontSize = 3000;
    static constexpr int kDefaultInputHeight = 20;
    static constexpr std::size_t kMaxPhraseBytes = 1023;
    // The colours of the lines (COLORREF).
    static constexpr COLORREF kChatColor = 8421440;
    static constexpr COLORREF kWelcomeColor = 10715996;
    static constexpr COLORREF kLookerColor = 2906200;
    static constexpr COLORREF kCalledColor = 0x8000;
    static constexpr COLORREF kTableColor = 255;
    // What a notice body must hold before it is read.
    static constexpr std::size_t kPlayerChatTextOffset = 48;
    static constexpr std::size_t kChatNoticeTextOffset = 36;
    static constexpr std::size_t kPlayerCalledSize = 20;

    explicit CGameChatView(int templateId = kTemplateId, QWidget* parent = nullptr);
    ~CGameChatView() override;

    // The clock of the send interval (the system's unless a test gives its
    // own, which must outlive the pane).
    void SetClock(const platform::TickClock& clock) { m_clock = &clock; }

    virtual void SendInput();
    virtual void SendInput2();
    virtual void SendFace(int face);
    void AppendSystemText(const std::string& text) override;
    void LookerJoined(const PlayerRecord& record) override;
    void LookerLeft(const PlayerRecord& record) override;
    void PlayerChat(std::span<const std::uint8_t> body) override;
    void ChatNotice(std::span<const std::uint8_t> body) override;
    void PlayerCalled(std::span<const std::uint8_t> body) override;
    void PlayerSat(const PlayerRecord& record) override;
    void PlayerLeft(const PlayerRecord& record) override;
    void RandomTable() override;
    virtual void SetMaxFontSize(int twips);
    // The face button's picture: the program's icon resource of that id.
    virtual void SetFaceIcon(UINT iconId);
    virtual void SetFaceDir(const std::string& folder);
    virtual void LoadPhrases(const std::string& path);
    virtual void EnableLinks(BOOL enable);
    virtual void ShowFaceButton(BOOL show);
    virtual void SetInputFont();
    virtual void CreateInput();
    virtual void CreateFaceButton();

    // The pane's set-up once the frame has made it: input, face button,
    // chat text defaults and the hall's face folder.
    virtual void OnInitialUpdate();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CChatRichEdit& ChatText() { return *m_chatText; }
    QComboBox* Input() { return m_input; }
    CSkinButton* FaceButton() { return m_faceButton; }
    CFacePicker& FacePicker() { return *m_facePicker; }
    BOOL IsFaceButtonShown() const { return m_faceButtonShown; }

protected:
    BOOL OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Command 1 (Enter in the input) and 2 (the face button, or Escape).
    virtual void OnCommand(int id);
    virtual void OnTableEntered();
    // The chat's connection; null when there is none.
    virtual CGameConnection* Connection();

    void AppendLine(const std::string& markup);

private:
    void LayOut(int cx, int cy);
    void OnChatLink(const std::string& shownText);
    void ShowFacePicker();
    // Whether a line or face may go now.
    bool MaySendNow() const;
    void NoteSent();
    // The input empties, its list keeps the line and the send time is noted.
    void KeepSentLine(const std::string& text);
    std::string TakeInputText() const;
    // A user's name as the lines show it: without links.
    std::string NameOf(std::int32_t userId) const;

    DWORD m_lastSendTime = 0;
    bool m_sentAny = false;
    BOOL m_faceButtonShown = TRUE;
    CChatRichEdit* m_chatText = nullptr; // children of the pane
    int m_chatTextId = kChatTextId;
    QComboBox* m_input = nullptr;
    CSkinButton* m_faceButton = nullptr;
    CFacePicker* m_facePicker = nullptr;
    QFont m_inputFont;
    const platform::TickClock* m_clock = &platform::SystemClock();
};
