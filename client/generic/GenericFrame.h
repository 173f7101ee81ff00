// The generic client's main window: the table view beside the seat list,
// split by the skinned splitter.
#pragma once

#include "client/app/GameFrameWnd.h"
#include "client/generic/GenericTableView.h"
#include "client/generic/SeatListView.h"
#include "client/ui/SkinSplitter.h"

class CGenericFrame : public CGameFrameWnd {
    Q_OBJECT
public:
    explicit CGenericFrame(CGameApp& app);

    CGameTableView* GetTableView() override { return m_tableView; }
    CNoticePlayerList* GetPlayerView() override { return m_seatList; }
    CGenericTableView* TableView() { return m_tableView; }
    CSeatListView* SeatList() { return m_seatList; }
    CSkinSplitter* Splitter() { return m_splitter; }

    void OnTableEntered() override;
    // The splitter's bar pictures and the table's colour from the current skin.
    void ApplySkin() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CSkinSplitter* m_splitter;
    CGenericTableView* m_tableView; // panes of the window
    CSeatListView* m_seatList;
};
