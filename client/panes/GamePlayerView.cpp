/*
 * Mirrors the application object's seat and looker records in a column list. Notices hand records
 * in or have them looked up; the row is then located by user id and its cells are written by
 * column title, so SetupColumns has to run before rows can show their values. Greetings and the
 * context menu read texts back from those cells. Mouse and menu actions end in one of three
 * places: the chat view, the hall window or the game connection. The user last picked is
 * remembered by id, because rows can shift between opening a menu and choosing from it.
 */
#include "client/panes/GamePlayerView.h"

#include "client/app/FrameMessages.h"
#include "client/app/GameApp.h"
#include "client/app/GameFrameWnd.h"
#include "client/app/SoundResources.h"
#include "client/hall/HallRecordTypes.h"
#include "client/net/GameConnection.h"
#include "client/net/NotifyDispatcher.h"
#include "client/net/RequestBodies.h"
#include "client/panes/LookOnRequestWnd.h"
#include "client/ui/AppTextHelpers.h"
#include "client/ui/ColumnListCtrl.h"
#include "client/ui/IconMenu.h"
#include "client/ui/ScreenUnits.h"
#include "foundation/DailyLog.h"
#include "platform/base/GbkText.h"
#include "platform/base/Profile.h"
#include "platform/base/SaturatingInt.h"
#include "platform/base/WireReader.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageList.h"
#include "resources/MenuIds.h"
#include "rules/TableRecords.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using platform::ui::MF_BYCOMMAND;
using platform::ui::MF_GRAYED;
using platform::ui::MF_STRING;

// These titles are lookup keys and must match the ones in kColumns and kSilverRoomColumns exactly.
// With a mismatch the column is not found and its text is silently left out.
constexpr const char* kNameColumn = "用户名";
constexpr const char* kLevelColumn = "级别";
constexpr const char* kScoreColumn = "积分";
constexpr const char* kSilverColumn = "银子";
constexpr const char* kWatchedColumn = "旁观对象";

// The format must hold exactly one %s. The value goes in as an argument, so a percent sign in a
// player's name is plain text: "%s," with "Li" gives "Li,".
std::string Format(const char* format, const std::string& value)
{
    // A first pass writes nothing and returns the length without the ending zero; a negative
    // result, an error, becomes an empty string below.
    const int size = std::snprintf(nullptr, 0, format, value.c_str());
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    // snprintf counts the ending zero in its limit, hence the + 1; it lands on the string's own
    // terminator.
    std::snprintf(text.data(), text.size() + 1, format, value.c_str());
    return text;
}

// Taking the array by reference lets the compiler supply its size, so a field filled to the last
// byte is still read within its bounds.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    return platform::GbkFromField(field, N);
}

} // namespace

CGamePlayerView::CGamePlayerView(int templateId, QWidget* parent)
    : CGameFormView(templateId, parent)
{
    // The list must exist before anything else can be shown; Qt's creation cannot fail.
    CreateList();
    CreateFonts();
}

CGamePlayerView::~CGamePlayerView() = default;

int CGamePlayerView::CreateList()
{
    m_list = new CColumnListCtrl(this); // a child: the pane owns it
    m_list->setObjectName(QStringLiteral("list%1").arg(kListId));
    // The list stays empty in size until OnSize stretches it over the pane.
    m_list->setGeometry(0, 0, 0, 0);
    m_list->AddExtendedStyle(CColumnListCtrl::LVS_EX_FULLROWSELECT);
    const CGameApp* app = GetApp();
    // AddPlayerRow picks the small or large portrait by the same screen test; the two must agree
    // or the images will not fit the side set here.
    m_list->SetImageSide(app && app->IsSmallScreen() ? CPortraitLists::kSmallSide : CPortraitLists::kLargeSide);
    m_list->onClick = [this](int) {
        const int row = m_list->FocusedRow();
        if (row >= 0)
            GreetPlayer(row);
    };
    m_list->onDoubleClick = [this](int) {
        const int row = m_list->FocusedRow();
        if (row < 0)
            return;
        // Remembers the user just as the context menu does, so ContextRow and ContextUserId also
        // hold after a double click.
        m_contextRow = row;
        m_contextUserId = static_cast<std::int32_t>(m_list->GetItemData(row));
        ShowPlayerInfo(row);
    };
    m_list->onContextMenu = [this](const QPoint& screenPoint) { OnContextMenuRequest(screenPoint); };
    m_list->show();
    return 1;
}

void CGamePlayerView::CreateFonts()
{
    // The system's default GUI font on a Chinese desktop, and its bold face.
    m_normalFont = platform::ui::MakeFont("宋体", 9);
    m_boldFont = platform::ui::MakeFont("宋体", 9, true);
}

void CGamePlayerView::OnInitialUpdate()
{
    const CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    const std::string file = app->GetUserDataPath();
    // The default is returned when the file lacks the key, so a user without saved colours keeps
    // the built-in ones.
    m_friendColor = GetPrivateProfileInt("PLAYER", "FriendColor", static_cast<INT>(kDefaultFriendColor), file.c_str());
    m_knownColor = GetPrivateProfileInt("PLAYER", "KnowColor", static_cast<INT>(kDefaultKnownColor), file.c_str());
    m_unwelcomeColor
        = GetPrivateProfileInt("PLAYER", "UnwelcomeColor", static_cast<INT>(kDefaultUnwelcomeColor), file.c_str());
}

void CGamePlayerView::SetupColumns()
{
    const CGameApp* app = GetApp();
    // The two layouts differ in order and widths but not in titles, which is why the code that
    // fills rows need not know which one is in use.
    m_list->SetColumnSpec(app && app->IsSilverRoom() ? kSilverRoomColumns : kColumns);
    m_list->BuildColumns();
    m_rowColoring = FALSE;
}

int CGamePlayerView::RowOfUser(std::int32_t userId) const
{
    return m_list->FindItemByData(userId);
}

void CGamePlayerView::SetColumnText(int row, const char* gbkTitle, const std::string& gbkText)
{
    const int column = m_list->FindColumn(gbkTitle);
    if (column >= 0)
        m_list->SetItemText(row, column, gbkText);
}

std::string CGamePlayerView::ColumnText(int row, const char* gbkTitle) const
{
    const int column = m_list->FindColumn(gbkTitle);
    return column >= 0 ? m_list->GetItemText(row, column) : std::string();
}

void CGamePlayerView::ShowRecordValues(int row, const PlayerRecord& record)
{
    SetColumnText(row, kLevelColumn, FieldText(record.szLevelName));
    SetColumnText(row, kScoreColumn, IntToString(record.nScore));
    SetColumnText(row, kSilverColumn, IntToString(record.nSilver));
}

void CGamePlayerView::AddPlayer(const PlayerRecord& record)
{
    AddPlayerRow(record);
}

void CGamePlayerView::AddPlayerRow(const PlayerRecord& record)
{
    const std::string name = FieldText(record.szUserName);
    // RebuildSeats and OnTableEntered pass their records on unchecked, so blank ones are dropped
    // here.
    if (record.nUserId == 0 || name.empty())
        return;
    // Deleting first keeps one row per user. It also shifts the rows behind it, so the new index
    // is taken from InsertItem afterwards.
    if (const int old = RowOfUser(record.nUserId); old >= 0)
        m_list->DeleteItem(old);
    const int row = m_list->InsertItem(-1, name);
    CGameApp* app = GetApp();
    // Lookers-on get no portrait; their row shows the watched seat instead.
    if (app != nullptr && !record.nLookOn) {
        const int index = app->Portraits().GetPortraitIndex(record.nPortraitId);
        if (index >= 0)
            m_list->SetItemImage(
                row, app->IsSmallScreen() ? app->Portraits().Small(index) : app->Portraits().Large(index));
    }
    ShowRecordValues(row, record);
    // This is the key RowOfUser searches for; without it the row could be neither updated nor
    // removed later.
    m_list->SetItemData(row, record.nUserId);
    if (record.nLookOn && app != nullptr)
        SetColumnText(row, kWatchedColumn, app->Seats().GetSeatName(record.nChair));
    // The player's own row stands out in bold.
    m_list->SetItemFont(row, app && record.nUserId == app->GetUserId() ? m_boldFont : m_normalFont);
}

void CGamePlayerView::RemovePlayerRow(const PlayerRecord& record)
{
    if (const int row = RowOfUser(record.nUserId); row >= 0)
        m_list->DeleteItem(row);
}

void CGamePlayerView::RemovePlayer(PlayerRecord& record)
{
    // The row and the permission are both found through record.nUserId, so the record has to be
    // cleared last. It is the caller's own record that is emptied.
    RemovePlayerRow(record);
    m_watchAllowed.erase(record.nUserId);
    record = PlayerRecord {};
}

// The body is a 4-byte count followed by items of kScoreItemSize bytes. It merely tells whose rows
// to refresh: the values come from the player records, which must be up to date before this runs.
void CGamePlayerView::UpdateScores(std::span<const std::uint8_t> body)
{
    constexpr std::size_t itemSize = CNotifyDispatcher::kScoreItemSize;
    const CGameApp* app = GetApp();
    if (app == nullptr || body.size() < 4)
        return;
    const std::int32_t count = CWireReader::LoadI32(body.data());
    // Dividing the space left avoids the overflow that multiplying a huge count could cause. A
    // 4-byte body leaves room for no items, so it passes with a count of 0; spare bytes at the end
    // are accepted.
    if (count < 0 || static_cast<std::size_t>(count) > (body.size() - 4) / itemSize) {
        WriteLog("CGamePlayerView::UpdateScores: %d items do not fit %zu bytes, dropped", count, body.size());
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // The user id sits 16 bytes into its item, so that of item 2 is at 4 + 2 * itemSize + 16.
        const std::int32_t userId = CWireReader::LoadI32(body.data() + 4 + static_cast<std::size_t>(i) * itemSize + 16);
        const PlayerRecord* player = app->FindPlayer(userId);
        const int row = player ? RowOfUser(userId) : -1;
        if (row >= 0)
            ShowRecordValues(row, *player);
    }
}

void CGamePlayerView::ApplyRoundResult(const rules::GameResultRecord& result)
{
    CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    // The count comes with the result, so it is capped at the number of seats; zero or less makes
    // the loop do nothing.
    const int chairs = std::min<int>(result.nChairCount, kSeatCount);
    for (int chair = 0; chair < chairs; ++chair) {
        PlayerRecord* seat = app->GetSeatTables().Seat(chair);
        if (seat == nullptr || seat->IsEmpty())
            continue;
        seat->nLevelCode = result.nNewLevels[chair];
        platform::GbkCopyToField(seat->szLevelName, sizeof seat->szLevelName,
            platform::GbkFromField(result.szLevelNames[chair], sizeof result.szLevelNames[chair]));
        // The total is built from the result's own old value, not from the seat's present one. Old
        // 100 and delta -30 give 70 even if the same result is applied twice.
        seat->nScore = platform::SaturatingAdd(result.nOldScores[chair], result.nScoreDeltas[chair]);
        seat->nSilver = platform::SaturatingAdd(result.nOldDeposits[chair], result.nDepositDeltas[chair]);
        if (const int row = RowOfUser(seat->nUserId); row >= 0)
            ShowRecordValues(row, *seat);
    }
}

// Clears the whole list, lookers-on included, and puts back the chairs alone; OnTableEntered adds
// the lookers-on after it.
void CGamePlayerView::RebuildSeats()
{
    m_list->DeleteAllItems();
    const CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    for (int chair = 0; chair < kSeatCount; ++chair)
        AddPlayerRow(*app->Seats().Seat(chair));
}

void CGamePlayerView::OnTableEntered()
{
    // Columns come first because cells are found by title, and seats come before lookers-on
    // because new rows go to the end.
    SetupColumns();
    RebuildSeats();
    const CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    for (int slot = 0; slot < kLookerCount; ++slot)
        AddPlayerRow(*app->Seats().Looker(slot));
}

void CGamePlayerView::SetChatInput(const std::string& gbkText)
{
    CGameApp* app = GetApp();
    CGameFrameWnd* frame = app ? app->GetMainFrame() : nullptr;
    auto* chat = frame ? dynamic_cast<platform::MessageTarget*>(frame->GetChatView()) : nullptr;
    // The message carries the address of the caller's string, so it must be sent, not posted:
    // SendMessage returns after the handler is done, while the string still exists.
    if (chat != nullptr)
        SendMessage(chat->Handle(), WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(&gbkText), 0);
}

void CGamePlayerView::GreetPlayer(int row)
{
    SetChatInput(Format("%s,", ColumnText(row, kNameColumn)));
}

void CGamePlayerView::PostPlayerInfo(std::int32_t userId)
{
    CGameApp* app = GetApp();
    if (app == nullptr || !app->IsHallWindowAlive())
        return;
    const HWND frame = app->GetMainWindowHandle();
    app->HallLink()->PostMessage(app->GetHallWindow(), frame, WM_HALL_PLAYER_INFO, frame, static_cast<LPARAM>(userId));
}

void CGamePlayerView::ShowPlayerInfo(int row)
{
    PostPlayerInfo(static_cast<std::int32_t>(m_list->GetItemData(row)));
}

void CGamePlayerView::OnContextMenuRequest(const QPoint& screenPoint)
{
    int row = -1;
    QPoint point = screenPoint;
    if (screenPoint == QPoint(-1, -1)) {
        // From the keyboard there is no mouse position, so the menu opens at the middle of the
        // selected row's label.
        row = m_list->SelectedRow();
        if (row < 0)
            return;
        point = m_list->mapToGlobal(m_list->ItemLabelRect(row).center());
    } else {
        const QPoint inList = m_list->mapFromGlobal(screenPoint);
        if (!m_list->rect().contains(inList)) {
            m_list->DeselectAll();
            return;
        }
        // The header is no row.
        if (inList.y() < m_list->HeaderHeight())
            return;
        row = m_list->HitTest(inList);
        if (row < 0)
            return;
    }
    m_contextRow = row;
    // The id is kept beside the row because the list may change before a command arrives;
    // OnCommand goes by the id.
    m_contextUserId = static_cast<std::int32_t>(m_list->GetItemData(row));
    ShowContextMenu(row, point);
}

void CGamePlayerView::ShowContextMenu(int row, const QPoint& screenPoint)
{
    CGameApp* app = GetApp();
    CIconMenu menu;
    if (app == nullptr || !menu.LoadMenu(resources::IDR_PLAYERLIST_MENU))
        return;
    CIconMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    const std::int32_t userId = static_cast<std::int32_t>(m_list->GetItemData(row));
    const PlayerRecord* player = app->FindPlayer(userId);
    const std::string shownName = app->Seats().GetUserDisplayName(userId);
    // Declared at function level because the menu is handed a bare pointer to it, which must stay
    // valid while the menu is tracked.
    std::unique_ptr<platform::ui::ImageList> portrait;
    if (player != nullptr) {
        const int index = app->Portraits().GetPortraitIndex(player->nPortraitId);
        if (index >= 0) {
            portrait
                = std::make_unique<platform::ui::ImageList>(CPortraitLists::kSmallSide, CPortraitLists::kSmallSide);
            portrait->Add(app->Portraits().Small(index));
        }
    }
    popup->ModifyItem(shownName.c_str(), resources::ID_PLAYER_HELLO, portrait.get(), 0);
    // Silver first, as in the columns.
    if (app->IsSilverRoom()) {
        popup->RemoveItem(resources::ID_PLAYER_SILVER, MF_BYCOMMAND);
        // Inserting by command puts silver directly above the level item. Its text is empty here
        // and filled in below, so the SetMenuText calls must follow.
        popup->InsertItem(resources::ID_PLAYER_LEVEL, MF_BYCOMMAND | MF_STRING, resources::ID_PLAYER_SILVER, "");
    }
    popup->SetMenuText(resources::ID_PLAYER_LEVEL, Format("级别：%s", ColumnText(row, kLevelColumn)), MF_BYCOMMAND);
    popup->SetMenuText(resources::ID_PLAYER_SCORE, Format("积分：%s分", ColumnText(row, kScoreColumn)), MF_BYCOMMAND);
    popup->SetMenuText(resources::ID_PLAYER_SILVER, Format("银子：%s两", ColumnText(row, kSilverColumn)), MF_BYCOMMAND);
    // Calling is greyed for oneself, for a user who is himself looking on, and for a target who is
    // a looker-on.
    if (userId == app->GetUserId() || app->IsLookOn() || app->Seats().IsLookerUser(userId))
        platform::ui::EnableMenuItem(popup->GetSafeHmenu(), resources::ID_PLAYER_CALL, MF_BYCOMMAND | MF_GRAYED);
    // Bold marks the default action, the one a double click on the row performs.
    popup->SetBoldItem(resources::ID_PLAYER_DETAILS);
    ExtendContextMenu(row, *popup);
    popup->TrackPopupMenu(platform::ui::TPM_RIGHTBUTTON, screenPoint.x(), screenPoint.y(), this, Handle());
}

void CGamePlayerView::ExtendContextMenu(int, CIconMenu&) { }

void CGamePlayerView::CallPlayer(std::int32_t userId)
{
    CGameApp* app = GetApp();
    // The user may have left since the menu opened, so he is looked up again before anything is
    // sent or played.
    if (app == nullptr || app->FindPlayer(userId) == nullptr)
        return;
    if (CGameConnection* connection = app->GetConnection())
        connection->CallPlayer(userId);
    PlaySoundResource(kCallSound);
    // The same record the server sends the table: own header, the called user and his chair.
    const RequestHeader own { app->GetUserId(), app->GetRoomId(), app->GetTableNo(), app->GetMyChair() };
    const auto record = BuildCallPlayerBody(own, userId, app->GetChairOfUser(userId));
    if (CNoticeChatPane* chat = app->GetChatPane())
        chat->PlayerCalled(record);
}

void CGamePlayerView::OnCommand(int id)
{
    const CGameApp* app = GetApp();
    if (app == nullptr)
        return;
    switch (id) {
    case resources::ID_PLAYER_HELLO:
        // The remembered id is checked against the list again, so a user whose row has gone is not
        // greeted.
        if (RowOfUser(m_contextUserId) >= 0)
            SetChatInput(Format("%s,", app->GetUserName(m_contextUserId)));
        break;
    case resources::ID_PLAYER_DETAILS:
        if (RowOfUser(m_contextUserId) >= 0)
            PostPlayerInfo(m_contextUserId);
        break;
    case resources::ID_PLAYER_CALL:
        CallPlayer(m_contextUserId);
        break;
    default:
        break;
    }
}

void CGamePlayerView::ShowLookOnRequest(std::int32_t userId)
{
    PlaySoundResource(kLookOnRequestSound);
    CGameApp* app = GetApp();
    QWidget* mainWindow = app ? app->GetMainFrame() : nullptr;
    auto popup = std::make_unique<CLookOnRequestWnd>(Handle(), *m_popupClock);
    // Must precede Show: the pop-up looks up the portrait and name by this id when its dialog is
    // initialised.
    popup->SetUserId(userId);
    popup->SetColor1(kLookOnColor);
    popup->SetColor2(kLookOnColor);
    popup->SetSize(PointsToPixelsX(kLookOnWidth), PointsToPixelsY(kLookOnHeight));
    if (mainWindow != nullptr) {
        const QRect frame = mainWindow->frameGeometry();
        // Right edge less width and margin, in pixels: a frame at 100 and 1000 wide, with 213 and
        // 13 for the other two, gives 874.
        popup->SetLeft(frame.left() + frame.width() - PointsToPixelsX(kLookOnWidth) - PointsToPixelsX(kLookOnMargin));
        // The gap between the work area's bottom and the frame's, plus the margin: bottoms at 1040
        // and 900 with a margin of 13 give 153.
        popup->RaiseBottom(popup->WorkArea().bottom - (frame.top() + frame.height()) + PointsToPixelsY(kLookOnMargin));
    }
    popup->SetHoldSeconds(kLookOnHoldSeconds);
    // If Show fails, the unique_ptr still owns the pop-up and deletes it on return.
    if (popup->Show(CLookOnRequestWnd::kTemplateId, QApplication::activeWindow()))
        popup.release(); // it deletes itself once it has sunk
}

BOOL CGamePlayerView::OnSize(int cx, int cy)
{
    if (!CGameFormView::OnSize(cx, cy))
        return FALSE;
    m_list->setGeometry(0, 0, cx, cy);
    return TRUE;
}

void CGamePlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// Messages not named here are answered with 0 and not passed on to a base class.
LRESULT CGamePlayerView::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_TABLE_ENTERED:
        OnTableEntered();
        return 0;
    case platform::ui::WM_COMMAND:
        OnCommand(static_cast<int>(wParam));
        return 0;
    default:
        return 0;
    }
}
