#include "client/generic/GenericFrame.h"

#include "client/app/GameApp.h"
#include "client/ui/SkinManager.h"

#include <QSplitter>

CGenericFrame::CGenericFrame(CGameApp& app)
    : CGameFrameWnd(app)
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_tableView = new CGenericTableView(app, splitter);
    m_seatList = new CSeatListView(app.GetSeatTables(), splitter);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    if (CSkinManager* skin = app.GetSkinManager())
        m_tableView->SetBackgroundColor(
            skin->ReadColor("CommColors", "TableColor", CGenericTableView::kDefaultTableColor));
}

void CGenericFrame::OnTableEntered()
{
    m_seatList->RebuildSeats();
    m_tableView->update();
}
