// The generic client's main window: the table view beside the seat list.
#pragma once

#include "client/app/GameFrameWnd.h"
#include "client/generic/GenericTableView.h"
#include "client/generic/SeatListView.h"

class CGenericFrame : public CGameFrameWnd {
    Q_OBJECT
public:
    explicit CGenericFrame(CGameApp& app);

    CGameTableView* GetTableView() override { return m_tableView; }
    CNoticePlayerList* GetPlayerView() override { return m_seatList; }
    CGenericTableView* TableView() { return m_tableView; }
    CSeatListView* SeatList() { return m_seatList; }

    void OnTableEntered() override;

private:
    CGenericTableView* m_tableView; // panes of the window
    CSeatListView* m_seatList;
};
