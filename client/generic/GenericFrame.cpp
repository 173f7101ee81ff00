/*
 * Builds the main window from two nested splitters, shares out its width on resizing and tells its
 * panes when a table has been entered. The outer splitter holds the table view and the inner one,
 * which stacks the player list over the chat. The constructor ends with ApplySkin, so bar pictures
 * and table colour are set before the first paint.
 */
#include "client/generic/GenericFrame.h"

#include "client/app/GameApp.h"
#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinManager.h"
#include "platform/messages/Messages.h"

#include <QResizeEvent>

namespace {

constexpr int kMinTableWidth = 160;
constexpr int kMinPlayerListWidth = 80;
constexpr int kPlayerListHeight = 120;
constexpr int kMinPaneHeight = 40;

} // namespace

// The outer splitter must exist first, being the inner one's parent; the initialisers run in the
// order in which the header declares the two members.
CGenericFrame::CGenericFrame(CGameApp& app)
    : CGameFrameWnd(app)
    , m_splitter(new CSkinSplitter(1, 2, this))
    , m_column(new CSkinSplitter(2, 1, m_splitter))
{
    m_tableView = new CGenericTableView(app, m_splitter);
    m_playerView = new CGamePlayerView(CGamePlayerView::kTemplateId, m_column);
    m_chat = new CGameChatView(CGameChatView::kTemplateId, m_column);
    m_column->SetPane(0, 0, m_playerView);
    m_column->SetPane(1, 0, m_chat);
    m_column->SetRowInfo(0, kPlayerListHeight, kMinPaneHeight);
    m_column->SetRowInfo(1, 0, kMinPaneHeight);
    m_column->SetDrawMode(CSkinSplitter::kModeBitmaps);
    m_splitter->SetPane(0, 0, m_tableView);
    m_splitter->SetPane(0, 1, m_column);
    m_splitter->SetColumnInfo(1, 0, kMinPlayerListWidth);
    m_splitter->SetDrawMode(CSkinSplitter::kModeBitmaps);
    m_playerView->OnInitialUpdate();
    m_chat->OnInitialUpdate();
    m_chat->SetFaceIcon(kFaceIconId);
    setCentralWidget(m_splitter);
    ApplySkin();
}

void CGenericFrame::ApplySkin()
{
    m_splitter->SetBarBitmaps(skinppGetBitmapRes("SplitterVerBK"), skinppGetBitmapRes("SplitterHorBK"));
    m_column->SetBarBitmaps(skinppGetBitmapRes("SplitterVerBK"), skinppGetBitmapRes("SplitterHorBK"));
    // Without a skin manager the table keeps the colour it has, at first the default set by its
    // own constructor.
    if (CSkinManager* skin = App().GetSkinManager())
        m_tableView->SetBackgroundColor(
            skin->ReadColor("CommColors", "TableColor", CGenericTableView::kDefaultTableColor));
    m_splitter->RecalcLayout();
    m_column->RecalcLayout();
    m_tableView->update();
}

// The width is set before the base class handles the event. A window 1000 wide gives the table
// 800; one 150 wide would give it 120, so the minimum of 160 is used.
void CGenericFrame::resizeEvent(QResizeEvent* event)
{
    // The table takes four fifths until the player moves the bar.
    if (!m_splitter->HasBeenTracked())
        m_splitter->SetColumnInfo(0, std::max(kMinTableWidth, event->size().width() * 4 / 5), kMinTableWidth);
    CGameFrameWnd::resizeEvent(event);
}

void CGenericFrame::OnTableEntered()
{
    // SendMessage returns after the pane has handled the message, so both panes are done before
    // the table's repaint is asked for.
    SendMessage(m_playerView->Handle(), WM_TABLE_ENTERED, 0, 0);
    SendMessage(m_chat->Handle(), WM_TABLE_ENTERED, 0, 0);
    m_tableView->update();
}
