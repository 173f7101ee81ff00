#include "client/generic/GenericFrame.h"

#include "client/app/GameApp.h"
#include "client/ui/SkinLibrary.h"
#include "client/ui/SkinManager.h"

#include <QResizeEvent>

namespace {

constexpr int kMinTableWidth = 160;
constexpr int kMinSeatListWidth = 80;

} // namespace

CGenericFrame::CGenericFrame(CGameApp& app)
    : CGameFrameWnd(app)
    , m_splitter(new CSkinSplitter(1, 2, this))
{
    m_tableView = new CGenericTableView(app, m_splitter);
    m_seatList = new CSeatListView(app.GetSeatTables(), m_splitter);
    m_splitter->SetPane(0, 0, m_tableView);
    m_splitter->SetPane(0, 1, m_seatList);
    m_splitter->SetColumnInfo(1, 0, kMinSeatListWidth);
    m_splitter->SetDrawMode(CSkinSplitter::kModeBitmaps);
    setCentralWidget(m_splitter);
    ApplySkin();
}

void CGenericFrame::ApplySkin()
{
    m_splitter->SetBarBitmaps(skinppGetBitmapRes("SplitterVerBK"), skinppGetBitmapRes("SplitterHorBK"));
    if (CSkinManager* skin = App().GetSkinManager())
        m_tableView->SetBackgroundColor(
            skin->ReadColor("CommColors", "TableColor", CGenericTableView::kDefaultTableColor));
    m_splitter->RecalcLayout();
    m_tableView->update();
}

void CGenericFrame::resizeEvent(QResizeEvent* event)
{
    // The table takes four fifths until the player moves the bar.
    if (!m_splitter->HasBeenTracked())
        m_splitter->SetColumnInfo(0, std::max(kMinTableWidth, event->size().width() * 4 / 5), kMinTableWidth);
    CGameFrameWnd::resizeEvent(event);
}

void CGenericFrame::OnTableEntered()
{
    m_seatList->RebuildSeats();
    m_tableView->update();
}
