/*
 * Turns typed lines, picked faces and server notices into mark-up lines in one read-only chat
 * text. The sending methods share a single interval: each asks MaySendNow first and ends in
 * NoteSent. The notice methods check the body's length before reading words and text at fixed
 * offsets, and user names pass through RemoveLinks before they are shown. Link clicks, the face
 * picker and other senders reach the pane as messages in WindowProc. OnInitialUpdate creates the
 * input and the face button, which are null until then.
 */
#include "client/panes/GameChatView.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/hall/HallFiles.h"
#include "client/net/GameConnection.h"
#include "client/panes/FacePicker.h"
#include "client/ui/ChatMarkup.h"
#include "client/ui/ChatRichEdit.h"
#include "client/ui/SkinButton.h"
#include "foundation/DailyLog.h"
#include "foundation/TextFields.h"
#include "platform/base/GbkText.h"
#include "platform/base/Paths.h"
#include "platform/base/WireReader.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"
#include "platform/ui/WindowStyles.h"
#include "resources/Dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <cstdio>
#include <vector>

namespace {

using platform::ui::IDCANCEL;
using platform::ui::IDOK;

// Measures with a first snprintf, then prints into a string of that size; the extra byte is the
// string's own terminator. A formatting error gives an empty string. Strings must be passed as
// c_str(), and text from users only as a value, never as the format.
std::string Format(const char* format, auto... values)
{
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

// A text field of a notice body: from its offset to its first zero or the body's end.
std::string TextFrom(std::span<const std::uint8_t> body, std::size_t offset)
{
    // Reached when a body has just its minimum size: a player chat of 48 bytes passes the length
    // check and has an empty text.
    if (offset >= body.size())
        return std::string();
    const auto* start = reinterpret_cast<const char*>(body.data() + offset);
    const std::size_t room = body.size() - offset;
    std::size_t length = 0;
    while (length < room && start[length] != '\0')
        ++length;
    return std::string(start, length);
}

// The caller has checked that the body holds the word.
std::int32_t WordAt(std::span<const std::uint8_t> body, std::size_t offset)
{
    return CWireReader::LoadI32(body.data() + offset);
}

std::string NameOfRecord(const PlayerRecord& record)
{
    return chat_markup::RemoveLinks(platform::GbkFromField(record.szUserName, sizeof record.szUserName));
}

} // namespace

CGameChatView::CGameChatView(int templateId, QWidget* parent)
    : CGameFormView(templateId, parent)
    , m_chatText(new CChatRichEdit(this))
    , m_facePicker(new CFacePicker(this))
{
    // The message carries the address of a string that lives only during this call, so it has to
    // be sent; a posted one would arrive with a dangling pointer.
    m_chatText->SetLinkClick([this](const std::string& text, int start, int) {
        SendMessage(Handle(), WM_CHAT_LINK, reinterpret_cast<WPARAM>(&text), static_cast<LPARAM>(start));
    });
    // The chat text stands where the template puts control 1005 until the pane is laid out.
    const platform::ui::DialogTemplate* pane = resources::FindDialogTemplate(templateId);
    // Without the template or the control the rectangle stays empty and the pane keeps its size;
    // LayOut places the text later.
    const platform::ui::ControlTemplate* control = pane ? pane->FindControl(m_chatTextId) : nullptr;
    RECT rect {};
    if (pane != nullptr && control != nullptr) {
        // Dialog units depend on the font, so the template's own font has to be used for the
        // conversion.
        const auto units
            = platform::ui::DialogUnits::FromFont(platform::ui::MakeFont(pane->fontFace, pane->fontPoints));
        rect = units.ToPixels(control->x, control->y, control->cx, control->cy);
        resize(units.ToPixelsX(pane->cx), units.ToPixelsY(pane->cy));
    }
    m_chatText->Create(platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_VSCROLL
            | platform::ui::WS_TABSTOP | platform::ui::ES_MULTILINE,
        rect, this, m_chatTextId);
}

CGameChatView::~CGameChatView() = default;

void CGameChatView::SetInputFont()
{
    // The system's default GUI font on a Chinese desktop.
    m_inputFont = platform::ui::MakeFont("宋体", 9);
}

void CGameChatView::CreateFaceButton()
{
    m_faceButton = new CSkinButton(this); // a child: the pane owns it
    // No size until LayOut gives the button its place.
    m_faceButton->setGeometry(0, 0, 0, 0);
    m_faceButton->show();
    connect(m_faceButton, &QAbstractButton::clicked, this, [this] { OnCommand(kFaceButtonId); });
}

void CGameChatView::CreateInput()
{
    m_input = new QComboBox(this); // a child: the pane owns it
    m_input->setEditable(true);
    // Qt must not add lines to the list by itself on Enter; KeepSentLine does that for lines
    // really sent.
    m_input->setInsertPolicy(QComboBox::NoInsert);
    m_input->setMaxVisibleItems(10);
    m_input->resize(0, m_input->sizeHint().height());
    // Key presses may go to the combo box or to its inner line edit, so eventFilter watches both.
    m_input->lineEdit()->installEventFilter(this);
    m_input->installEventFilter(this);
    // Stays hidden until OnTableEntered shows it.
    m_input->hide();
}

void CGameChatView::OnInitialUpdate()
{
    // The order matters: the font is applied to the controls below, and LayOut does nothing until
    // both the input and the button exist.
    SetInputFont();
    CreateFaceButton();
    CreateInput();
    m_facePicker->SetOwner(Handle());
    m_chatText->setReadOnly(true);
    m_chatText->SetMaxFontSize(kPaneMaxFontSize);
    m_chatText->SetDefaultFont();
    EnableLinks(FALSE);
    m_input->setFont(m_inputFont);
    // The new font can change the height, which LayOut takes as the height of the bottom strip.
    m_input->resize(0, m_input->sizeHint().height());
    m_input->setFocus();
    m_faceButton->setFont(m_inputFont);
    SetFaceDir(GetHallFolder() + "Share\\Image\\face\\");
    LayOut(width(), height());
}

CGameConnection* CGameChatView::Connection()
{
    CGameApp* app = GetApp();
    return app ? app->GetConnection() : nullptr;
}

// The first send is free, since m_lastSendTime means nothing until m_sentAny is set. Across a
// wrap, a last time of 0xFFFFFF00 and a present one of 0x00000700 differ by 0x800, or 2048 ms, so
// sending is allowed.
bool CGameChatView::MaySendNow() const
{
    // Ticks wrap after 49 days: the difference is taken unsigned.
    return !m_sentAny || static_cast<DWORD>(m_clock->Ticks() - m_lastSendTime) >= kSendIntervalMs;
}

void CGameChatView::NoteSent()
{
    m_lastSendTime = m_clock->Ticks();
    m_sentAny = true;
}

std::string CGameChatView::TakeInputText() const
{
    if (m_input == nullptr)
        return std::string();
    // The limit counts bytes, not characters: 30 Chinese characters in GBK take 60 of the 61.
    return platform::GbkTruncate(platform::ui::FromQString(m_input->currentText()), kMaxInputBytes);
}

// Sends through SendChat and writes the player's own line into the chat text at once, unlike
// SendInput2.
void CGameChatView::SendInput()
{
    const std::string text = TakeInputText();
    // Leaving here keeps the typed text in the input, so a line refused for coming too early can
    // be sent again.
    if (text.empty() || !MaySendNow())
        return;
    if (CGameConnection* connection = Connection())
        connection->SendChat(text);
    AppendLine(Format(" 我说：%s%s<>\r\n", Format("<c=%d>", static_cast<int>(kChatColor)).c_str(), text.c_str()));
    KeepSentLine(text);
}

// What Enter in the input runs. It writes no line of its own; ChatNotice shows a line under "我"
// when the server reports one from this user.
void CGameChatView::SendInput2()
{
    const std::string text = TakeInputText();
    if (text.empty() || !MaySendNow())
        return;
    if (CGameConnection* connection = Connection())
        connection->SendChat2(text);
    KeepSentLine(text);
}

// Both input paths end here, which also starts the next send interval. No equal item is looked
// for, so a line sent twice stands twice in the list.
void CGameChatView::KeepSentLine(const std::string& text)
{
    // The first item of an editable list would become the input's text: none is current.
    m_input->addItem(platform::ui::ToQString(text));
    m_input->setCurrentIndex(-1);
    m_input->setEditText(QString());
    NoteSent();
}

// A face travels as ordinary chat text: face 12 is sent and shown as "<><z=12>". One picked within
// the interval is dropped, not queued.
void CGameChatView::SendFace(int face)
{
    if (!MaySendNow())
        return;
    const std::string text = Format("<><z=%d>", face);
    if (CGameConnection* connection = Connection())
        connection->SendChat(text);
    AppendLine(Format(" 我说：%s\r\n", text.c_str()));
    NoteSent();
}

void CGameChatView::AppendLine(const std::string& markup)
{
    m_chatText->AppendMarkup(markup);
}

// Larger fonts and links are allowed just for this text. That relies on SendMessage returning
// after the text is appended; a posted message would find the limits back in place. Afterwards the
// pane's defaults hold, whatever SetMaxFontSize or EnableLinks had set before.
void CGameChatView::AppendSystemText(const std::string& text)
{
    m_chatText->SetMaxFontSize(kSystemTextMaxFontSize);
    EnableLinks(TRUE);
    SendMessage(Handle(), WM_CHAT_APPEND, reinterpret_cast<WPARAM>(&text), 0);
    EnableLinks(FALSE);
    m_chatText->SetMaxFontSize(kPaneMaxFontSize);
}

// Empty when there is no application; PlayerChat and ChatNotice then drop the whole line.
std::string CGameChatView::NameOf(std::int32_t userId) const
{
    const CGameApp* app = GetApp();
    return app ? chat_markup::RemoveLinks(app->GetUserName(userId)) : std::string();
}

void CGameChatView::LookerJoined(const PlayerRecord& record)
{
    AppendLine(Format(" <c=%d>%s进入旁观 \r\n", static_cast<int>(kLookerColor), NameOfRecord(record).c_str()));
}

void CGameChatView::LookerLeft(const PlayerRecord& record)
{
    AppendLine(Format(" <c=%d>%s退出旁观 \r\n", static_cast<int>(kLookerColor), NameOfRecord(record).c_str()));
}

void CGameChatView::PlayerChat(std::span<const std::uint8_t> body)
{
    if (body.size() < kPlayerChatTextOffset) {
        WriteLog("CGameChatView::PlayerChat: a body of %zu bytes is too short, dropped", body.size());
        return;
    }
    const std::string name = NameOf(WordAt(body, 0));
    if (name.empty())
        return;
    const std::string text = chat_markup::RemoveLinks(TextFrom(body, kPlayerChatTextOffset));
    AppendLine(
        Format(" %s说：%s%s\r\n", name.c_str(), Format("<c=%d>", static_cast<int>(kChatColor)).c_str(), text.c_str()));
}

void CGameChatView::ChatNotice(std::span<const std::uint8_t> body)
{
    // The 36 bytes also cover the words read below at offsets 0 and 8.
    if (body.size() < kChatNoticeTextOffset) {
        WriteLog("CGameChatView::ChatNotice: a body of %zu bytes is too short, dropped", body.size());
        return;
    }
    const std::int32_t kind = WordAt(body, 8);
    const std::string text = TextFrom(body, kChatNoticeTextOffset);
    // Kind 2 is appended as it came, its mark-up included; kind 8 is a spoken line with a sender
    // and loses its links; other kinds are ignored.
    if (kind == 2) {
        AppendLine(text);
        return;
    }
    if (kind != 8)
        return;
    const std::int32_t sender = WordAt(body, 0);
    const CGameApp* app = GetApp();
    // The player's own lines need no name lookup, so they appear even when the name is unknown.
    const std::string name = app && sender == app->GetUserId() ? std::string("我") : NameOf(sender);
    if (name.empty())
        return;
    AppendLine(Format(" %s说：%s", name.c_str(), chat_markup::RemoveLinks(text).c_str()));
}

void CGameChatView::PlayerCalled(std::span<const std::uint8_t> body)
{
    // The last word read starts at offset 16 and ends at 20, the size required.
    if (body.size() < kPlayerCalledSize) {
        WriteLog("CGameChatView::PlayerCalled: a body of %zu bytes is too short, dropped", body.size());
        return;
    }
    AppendLine(Format(" %s呼叫 <c=%d>%s\r\n", NameOf(WordAt(body, 0)).c_str(), static_cast<int>(kCalledColor),
        NameOf(WordAt(body, 16)).c_str()));
}

void CGameChatView::PlayerSat(const PlayerRecord& record)
{
    // Table numbers count from 0 inside the program and from 1 on screen: table 0 is shown as 第1桌.
    AppendLine(Format(" <c=%d>%s进入第%d桌 \r\n", static_cast<int>(kTableColor), NameOfRecord(record).c_str(),
        static_cast<int>(record.nTableNo) + 1));
}

void CGameChatView::PlayerLeft(const PlayerRecord& record)
{
    AppendLine(Format(" <c=%d>%s离开第%d桌 \r\n", static_cast<int>(kTableColor), NameOfRecord(record).c_str(),
        static_cast<int>(record.nTableNo) + 1));
}

void CGameChatView::RandomTable()
{
    const CGameApp* app = GetApp();
    const int table = app ? static_cast<int>(app->GetTableNo()) : 0;
    AppendLine(Format(" <c=255>您已经被随机分配到第%d桌\r\n", table + 1));
}

void CGameChatView::SetMaxFontSize(int twips)
{
    m_chatText->SetMaxFontSize(twips);
}

void CGameChatView::SetFaceIcon(UINT iconId)
{
    if (m_faceButton != nullptr)
        m_faceButton->LoadIcons(iconId, 0);
}

// Picker and chat text get the same folder, so that a face looks the same in both. The picker
// reads it only at its first opening; a later change no longer alters its buttons.
void CGameChatView::SetFaceDir(const std::string& folder)
{
    m_facePicker->SetFaceDir(folder);
    m_chatText->SetFaceDir(folder);
}

void CGameChatView::LoadPhrases(const std::string& path)
{
    const std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes || m_input == nullptr)
        return;
    std::size_t start = 0;
    while (start < bytes->size()) {
        // A line of up to 1023 bytes; a longer one goes on as the next.
        std::size_t end = bytes->find('\n', start);
        const bool hasEnd = end != std::string::npos;
        end = hasEnd ? end : bytes->size();
        // Cuts at most kMaxPhraseBytes: a line of 2000 bytes becomes items of 1023 and 977.
        std::string line = bytes->substr(start, std::min(end - start, kMaxPhraseBytes));
        start += line.size();
        // The line feed is skipped only once the whole line is used up. This also moves past empty
        // lines, which would otherwise hold the loop in place, and a line of exactly 1023 bytes
        // leaves no empty item behind.
        if (start == end)
            start += hasEnd ? 1 : 0;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // TrimSpaces gets a zero-terminated buffer of its own to work on.
        std::vector<char> field(line.begin(), line.end());
        field.push_back('\0');
        m_input->addItem(platform::ui::ToQString(TrimSpaces(field.data())));
    }
}

void CGameChatView::EnableLinks(BOOL enable)
{
    m_chatText->SetLinksEnabled(enable);
    m_chatText->SetAutoUrlDetect(enable);
}

void CGameChatView::ShowFaceButton(BOOL show)
{
    m_faceButtonShown = show;
    LayOut(ClientWidth(), ClientHeight());
}

BOOL CGameChatView::OnSize(int cx, int cy)
{
    if (!CGameFormView::OnSize(cx, cy))
        return FALSE;
    LayOut(cx, cy);
    return TRUE;
}

void CGameChatView::LayOut(int cx, int cy)
{
    // A size can arrive before OnInitialUpdate has made the controls; its own LayOut call catches
    // up.
    if (cx == 0 || cy == 0 || m_input == nullptr || m_faceButton == nullptr)
        return;
    // h is the height of the bottom strip and also the side of the square face button. In a pane
    // of 300 by 200 with h = 20, the text gets 300 by 180, the input 280 by 20 and the button
    // stands at (280, 180).
    const int h = m_input->height() > 0 ? m_input->height() : kDefaultInputHeight;
    m_chatText->setGeometry(0, 0, cx, std::max(cy - h, 0));
    m_input->setGeometry(0, cy - h, m_faceButtonShown ? std::max(cx - h, 0) : cx, h);
    // The button is never hidden as a widget: when not wanted, it shrinks to nothing at the corner
    // and the input takes the full width.
    if (m_faceButtonShown)
        m_faceButton->setGeometry(cx - h, cy - h, h, h);
    else
        m_faceButton->setGeometry(cx, cy, 0, 0);
}

void CGameChatView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// While the drop-down list is open its keys are left alone, so Enter there picks an item and sends
// nothing. Returning true keeps a handled key from the combo box.
bool CGameChatView::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog manager's keys in the input: Enter is IDOK, Escape IDCANCEL.
    if (m_input != nullptr && (watched == m_input || watched == m_input->lineEdit())
        && event->type() == QEvent::KeyPress && !m_input->view()->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnCommand(IDOK);
            return true;
        }
        if (key == Qt::Key_Escape) {
            OnCommand(IDCANCEL);
            return true;
        }
    }
    return CGameFormView::eventFilter(watched, event);
}

// IDCANCEL has the value 2 in Win32, the same as kFaceButtonId, so Escape takes the face button's
// branch.
void CGameChatView::OnCommand(int id)
{
    if (id == IDOK)
        SendInput2();
    else if (id == kFaceButtonId)
        ShowFacePicker();
}

void CGameChatView::ShowFacePicker()
{
    if (m_faceButton == nullptr)
        return;
    // Loads the faces at the first opening and does nothing later. It must come before GetSize,
    // whose height depends on the number of faces.
    m_facePicker->Create();
    int width = 0;
    int height = 0;
    m_facePicker->GetSize(width, height);
    const QPoint topRight = m_faceButton->mapToGlobal(QPoint(m_faceButton->width(), 0));
    // The picker's lower right corner meets the button's upper right one: with that at (1000,
    // 700), a picker of 240 by 72 opens at (760, 628).
    m_facePicker->setGeometry(topRight.x() - width, topRight.y() - height, width, height);
    m_facePicker->show();
}

void CGameChatView::OnTableEntered()
{
    if (m_input != nullptr)
        m_input->show();
    const CGameApp* app = GetApp();
    if (app != nullptr)
        AppendLine(Format(" 欢迎来到<s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n", static_cast<int>(kWelcomeColor),
            app->GetRoomName().c_str(), app->GetPlaceName().c_str(), static_cast<int>(app->GetTableNo()) + 1));
    // The frame is tested apart from the application, which may have none.
    if (app != nullptr && app->GetMainFrame() != nullptr)
        app->GetMainFrame()->FetchNoticeFile();
}

void CGameChatView::OnChatLink(const std::string& shownText)
{
    std::int32_t isSigned = 0;
    std::string address = m_chatText->GetLinkTarget(shownText, &isSigned);
    // A link with no target of its own is its own address: the text shown is opened.
    if (address.empty())
        address = shownText;
    std::vector<char> field(address.begin(), address.end());
    field.push_back('\0');
    address = TrimSpaces(field.data());
    // Shows the wait cursor until the method returns, so it covers the OpenUrl call.
    platform::ui::WaitCursor wait;
    if (CGameApp* app = GetApp())
        app->OpenUrl(address, isSigned);
}

// The string messages carry a pointer to a std::string the sender owns, so they must be sent, not
// posted; a null pointer is ignored.
LRESULT CGameChatView::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_CHAT_LINK:
        // A mouse grab still held from the click is let go before the address is opened.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        if (wParam != 0)
            OnChatLink(*reinterpret_cast<const std::string*>(wParam));
        return 0;
    case WM_CHAT_APPEND:
        if (wParam != 0)
            m_chatText->AppendMarkup(*reinterpret_cast<const std::string*>(wParam));
        return 0;
    case WM_CHAT_SET_INPUT:
        if (wParam != 0 && m_input != nullptr)
            m_input->setEditText(platform::ui::ToQString(*reinterpret_cast<const std::string*>(wParam)));
        return 0;
    case WM_CHAT_CLEAR:
        // Read-only is lifted just for the clearing and restored at once, so the user cannot type
        // into the chat text.
        m_chatText->setReadOnly(false);
        m_chatText->ClearText();
        m_chatText->setReadOnly(true);
        return 0;
    case WM_FACE_CHOSEN:
        SendFace(static_cast<int>(wParam));
        return 0;
    case WM_TABLE_ENTERED:
        OnTableEntered();
        return 0;
    default:
        return 0;
    }
}
