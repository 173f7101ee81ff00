/*
 * Builds the main window's panes and keeps their widths in step with the skin, the screen and the
 * user's dragging. OnCreate makes the base frame, then the splitters and panes through
 * OnCreateClient, which ends by applying the skin. The layout rests on the right column's least
 * width, taken from the operation bar's skin; the table pane gets what is left, up to the
 * description's width. UpdateLeastSize works this out again after a skin switch, a show or a
 * resize. The pane pointers are null until OnCreateClient sets them, so the methods that may run
 * earlier test them first.
 */
#include "mahjong/app/MJGameFrameWnd.h"

#include "client/app/FrameMessages.h"
#include "client/records/PlayerRecord.h"
#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinSplitter.h"
#include "foundation/DailyLog.h"
#include "mahjong/app/MJGameApp.h"
#include "mahjong/desc/MJGameDesc.h"
#include "mahjong/display/DisplayChoice.h"
#include "mahjong/scene/VariantScene.h"
#include "mahjong/views/AdvertBetView.h"
#include "mahjong/views/MJChatView2.h"
#include "mahjong/views/MJGameChatView.h"
#include "mahjong/views/MJGamePlayerView.h"
#include "mahjong/views/MJOperateView.h"
#include "mahjong/views/MJTablePane.h"
#include "platform/messages/Messages.h"
#include "script/builtins/EngineScriptSystem.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <memory>

namespace {

// The advert address posted with WM_TABLE_ENTERED and never delivered is freed where it is dropped.
void DiscardAdvertAddress(UINT, WPARAM wParam, LPARAM)
{
    // The type must match the string that OnTableEntered allocates. A wParam of 0 deletes nothing.
    delete reinterpret_cast<std::string*>(wParam);
}

} // namespace

CMJGameFrameWnd::CMJGameFrameWnd(CMJGameApp& app)
    : CGameFrameWnd(app)
    , m_mjApp(app)
{
    // Registered before any pane exists, so the discarder is in place by the time OnTableEntered
    // posts an address.
    platform::SetMessageDiscarder(WM_TABLE_ENTERED, &DiscardAdvertAddress);
}

CMJGameFrameWnd::~CMJGameFrameWnd() = default;

int CMJGameFrameWnd::OnCreate()
{
    if (CGameFrameWnd::OnCreate() == -1)
        return -1;
    if (!OnCreateClient())
        return -1;
    // An empty bar of no size with one button: it owns the skins menu.
    m_dialogBar = new QWidget(this);
    // The number is stored as text, "141", since Qt looks children up by a string name.
    m_dialogBar->setObjectName(QString::number(kDialogBarId));
    new QPushButton(m_dialogBar);
    m_dialogBar->setFixedSize(0, 0);
    return 0;
}

bool CMJGameFrameWnd::OnCreateClient()
{
    // Every pane size comes from the description, so it is tested before any widget is made.
    CMJGameDesc* desc = GetTableDesc();
    if (desc == nullptr) {
        WriteLog("CMJGameFrameWnd::OnCreateClient: the application has no table description");
        return false;
    }
    // One row of two columns: the table in column 0, the right-hand splitter in column 1.
    m_outer = new CSkinSplitter(1, 2, this);
    m_pane = CreateTablePane(m_outer);
    if (m_pane == nullptr)
        return false;
    const PanePorts ports = m_mjApp.GetPanePorts();
    m_pane->SetPorts(ports);
    m_table = &m_pane->PaneView();
    // The callback holds this frame's pointer, so it may run only while the frame lives.
    m_pane->TakeGame(m_mjApp.GetGame(), [this] { InstallScriptSystem(); });
    m_outer->SetPane(0, 0, m_table);
    m_outer->SetColumnInfo(0, desc->GetTableViewWidth(), 0);

    m_right = new CSkinSplitter(kRightRows, 1, m_outer);
    m_outer->SetPane(0, 1, m_right);
    m_operate = CreateOperateView(m_right);
    // Each pane is made only if the one before it was, so the single test of m_players covers all
    // three. If the operation bar fails, the advert and player panes are null too and creation
    // fails.
    m_advert = m_operate ? CreateAdvertView(m_right) : nullptr;
    m_players = m_advert ? CreatePlayerView(m_right) : nullptr;
    if (m_players == nullptr)
        return false;
    // The ports go in before the OnInitialUpdate calls below, so the panes have them by then.
    for (PaneWithPorts* pane : std::initializer_list<PaneWithPorts*> { m_operate, m_advert, m_players })
        pane->SetPorts(ports);
    m_right->SetPane(kOperateRow, 0, m_operate);
    m_right->SetRowInfo(kOperateRow, desc->GetOperateBarHeight(), 0);
    m_right->SetPane(kAdvertRow, 0, m_advert);
    m_right->SetRowInfo(kAdvertRow, desc->GetAdvertPaneHeight(), 0);
    m_right->SetPane(kPlayerRow, 0, m_players);
    m_right->SetRowInfo(kPlayerRow, desc->GetPlayerListHeight(), 0);
    m_advert->OnInitialUpdate();
    m_players->OnInitialUpdate();

    m_chat = CreateChatView(m_right);
    if (m_chat != nullptr) {
        m_chatPane = m_chat;
        // CreateChatView may be overridden to return a view that takes no ports; such a view is
        // used without them.
        if (auto* chat = dynamic_cast<PaneWithPorts*>(m_chat))
            chat->SetPorts(ports);
        m_chat->OnInitialUpdate();
    } else {
        WriteLog("CMJGameFrameWnd::OnCreateClient: the chat pane could not be made; a blank pane stands in its place");
        // Unlike the other panes, a missing chat does not fail the creation. m_chat stays null, so
        // GetChatView answers null and OnTableEntered skips the chat.
        m_chatFailed = true;
        m_chatPane = new CMJChatView2(m_right);
    }
    m_right->SetPane(kChatRow, 0, m_chatPane);
    // Installed before the splitter becomes the central widget, so the resizes that the frame's
    // layout gives it are already seen.
    m_outer->installEventFilter(this);
    setCentralWidget(m_outer);
    // The least size follows the skin's buttons: set there.
    ApplySkin();
    return true;
}

int CMJGameFrameWnd::RightColumnLeastWidth() const
{
    // With a border of 2, a bar needing 250 gives 254, while one needing 200 gives 204 and the
    // minimum of 240 wins.
    const int bar = m_operate ? m_operate->LeastWidth() : 0;
    const int chrome = m_right ? 2 * m_right->BorderWidth() : 0;
    return std::max(kRightColumnMinWidth, bar + chrome);
}

int CMJGameFrameWnd::SplitterChromeWidth() const
{
    // The right splitter's borders are left out: RightColumnLeastWidth already holds them, and
    // callers add the two figures together.
    return m_outer ? 2 * m_outer->BorderWidth() + m_outer->BarWidth() : 0;
}

int CMJGameFrameWnd::TablePaneWidth(int clientWidth)
{
    const CMJGameDesc* desc = GetTableDesc();
    if (desc == nullptr)
        return 0;
    // With 10 pixels of chrome and a column of 240, a client of 1024 leaves 774. A description
    // width of 800 is then narrowed to 774; a client of 1400 leaves 1150 and the table gets its
    // 800.
    const int room = clientWidth - SplitterChromeWidth() - RightColumnLeastWidth();
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(room, 0, std::max(desc->GetTableViewWidth(), 0));
}

QSize CMJGameFrameWnd::ClientRoomOnScreen() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The empty size means that the limit is unknown, and MinimumClientSize then applies none.
    if (screen == nullptr)
        return QSize();
    QSize room = screen->availableGeometry().size();
    // Before the window is shown its frame and its client are the same size.
    room -= (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    // Before the frame is shown the client has not been laid out, so its size would give a false
    // figure for the bars around it.
    if (const QWidget* client = centralWidget(); client != nullptr && isVisible())
        room -= (size() - client->size()).expandedTo(QSize(0, 0));
    return room.expandedTo(QSize(0, 0));
}

QSize CMJGameFrameWnd::MinimumClientSize()
{
    const CMJGameDesc* desc = GetTableDesc();
    if (desc == nullptr || m_outer == nullptr || m_right == nullptr)
        return QSize();
    const QSize room = ClientRoomOnScreen();
    const int column = RightColumnLeastWidth();
    const int least = std::clamp(desc->GetTableViewWidth(), 0, kTableMinWidth);
    // With 10 pixels of chrome and a column of 240, a room of 1280 leaves 1030, so the table keeps
    // its 600 and the width is 850. A room of 800 leaves 550, and the table shrinks to that.
    const int table = room.isEmpty() ? least : std::clamp(room.width() - SplitterChromeWidth() - column, 0, least);
    const int width = SplitterChromeWidth() + table + column;
    // Four rows have three bars between them, hence kRightRows - 1.
    const int height = 2 * m_outer->BorderWidth() + 2 * m_right->BorderWidth() + desc->GetOperateBarHeight()
        + desc->GetAdvertPaneHeight() + desc->GetPlayerListHeight() + (kRightRows - 1) * m_right->BarHeight()
        + kChatMinHeight;
    // Never more than the screen holds; a screen narrower than the column
    // alone still keeps the column whole.
    return room.isEmpty() ? QSize(width, height) : QSize(width, std::min(height, room.height()));
}

void CMJGameFrameWnd::ShareOutTheWidth(int outerWidth)
{
    // Once the user has dragged the bar his width stands, and later resizes do not undo it.
    if (m_outer == nullptr || m_outer->HasBeenTracked())
        return;
    m_outer->SetColumnInfo(0, TablePaneWidth(outerWidth), 0);
}

void CMJGameFrameWnd::UpdateLeastSize()
{
    if (m_outer == nullptr)
        return;
    const QSize least = MinimumClientSize();
    // resizeEvent leads here, and a new minimum size can cause another resize; setting it only
    // when it differs lets that settle.
    if (m_outer->minimumSize() != least)
        m_outer->setMinimumSize(least);
    // Needed besides the event filter: a new skin can change the column's least width without
    // resizing the splitter.
    ShareOutTheWidth(m_outer->width());
    m_outer->RecalcLayout();
}

bool CMJGameFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_outer && event->type() == QEvent::Resize)
        ShareOutTheWidth(static_cast<QResizeEvent*>(event)->size().width());
    // Answering true here would keep the resize from the splitter, and its panes would not be laid
    // out.
    return CGameFrameWnd::eventFilter(watched, event);
}

void CMJGameFrameWnd::showEvent(QShowEvent* event)
{
    CGameFrameWnd::showEvent(event);
    UpdateLeastSize();
}

void CMJGameFrameWnd::resizeEvent(QResizeEvent* event)
{
    CGameFrameWnd::resizeEvent(event);
    UpdateLeastSize();
}

CMJTablePane* CMJGameFrameWnd::CreateTablePane(QWidget* parent)
{
    const CVariantScene* game = m_mjApp.GetGame();
    if (game == nullptr) {
        WriteLog("CMJGameFrameWnd::OnCreateClient: no table view for display mode %d", 0);
        return nullptr;
    }
    return mjdisplay::TableKindFor(game->GetDisplayMode()).MakePane(parent);
}

CMJOperateView* CMJGameFrameWnd::CreateOperateView(QWidget* parent)
{
    return new CMJOperateView(parent);
}

CAdvertBetView* CMJGameFrameWnd::CreateAdvertView(QWidget* parent)
{
    return new CAdvertBetView(parent);
}

CMJGamePlayerView* CMJGameFrameWnd::CreatePlayerView(QWidget* parent)
{
    return new CMJGamePlayerView(parent);
}

CGameChatView* CMJGameFrameWnd::CreateChatView(QWidget* parent)
{
    return new CMJGameChatView(parent);
}

CGameTableView* CMJGameFrameWnd::GetTableView()
{
    return m_table;
}

CNoticeChatPane* CMJGameFrameWnd::GetChatView()
{
    return m_chatFailed ? nullptr : m_chat;
}

CNoticePlayerList* CMJGameFrameWnd::GetPlayerView()
{
    return m_players;
}

CMJGameDesc* CMJGameFrameWnd::GetTableDesc()
{
    return m_mjApp.GetTableDesc();
}

QWidget* CMJGameFrameWnd::GetAdvertPane()
{
    return m_advert;
}

QWidget* CMJGameFrameWnd::GetOperatePane()
{
    return m_operate;
}

CAdvertBetView* CMJGameFrameWnd::GetAdvertView()
{
    return m_advert;
}

void CMJGameFrameWnd::ApplySkin()
{
    const SkinBitmap vertical = skinppGetBitmapRes("SplitterVerBK");
    const SkinBitmap horizontal = skinppGetBitmapRes("SplitterHorBK");
    for (CSkinSplitter* splitter : { m_outer, m_right }) {
        if (splitter == nullptr)
            continue;
        splitter->SetDrawMode(CSkinSplitter::kModeBitmaps);
        splitter->SetBarBitmaps(vertical, horizontal);
        splitter->RecalcLayout();
        splitter->update();
    }
    if (m_operate) {
        // The order matters: the new faces decide the least width, UpdateLeastSize then moves the
        // columns, and only after that are the bar's width and height right for LayoutButtons.
        m_operate->LoadSkin();
        // The column widens first when the skin's buttons are wider.
        UpdateLeastSize();
        m_operate->LayoutButtons(m_operate->width(), m_operate->height());
        m_operate->update();
    }
    if (m_pane != nullptr)
        m_pane->OnSkinApplied();
}

void CMJGameFrameWnd::OnInitialUpdate()
{
    // The panes have their sizes now: the engine's screen takes the table view's.
    if (m_pane != nullptr)
        m_pane->OnInitialUpdate();
}

void CMJGameFrameWnd::OnTableEntered()
{
    // SendMessage returns after the pane has handled the message, so chat, players and table are
    // done in that order before the advert's message is posted.
    if (CGameChatView* chat = m_chatFailed ? nullptr : m_chat)
        SendMessage(chat->Handle(), WM_TABLE_ENTERED, 0, 0);
    if (m_players)
        SendMessage(m_players->Handle(), WM_TABLE_ENTERED, 0, 0);
    if (m_pane != nullptr)
        SendMessage(m_pane->PaneHandle(), WM_TABLE_ENTERED, 0, 0);
    if (m_advert) {
        // The posted message outlives this call, so the address travels as a heap string. If the
        // post fails, the unique_ptr still owns it and frees it.
        auto address = std::make_unique<std::string>(App().GetAdvertUrl());
        if (PostMessage(m_advert->Handle(), WM_TABLE_ENTERED, reinterpret_cast<WPARAM>(address.get()), 0))
            address.release(); // the pane's now
    }
}

void CMJGameFrameWnd::OnShowPlayerDetail(const PlayerRecord& record)
{
    // The call gets a copy of its own, so nothing done to it reaches the caller's record.
    PlayerRecord copy = record;
    m_mjApp.ShowPlayerDetail(copy);
}
