// The generic client's main window: the table view beside a column of the
// player list over the chat pane, split by the skinned splitters.
#pragma once

#include "client/app/GameFrameWnd.h"
#include "client/generic/GenericTableView.h"
#include "client/panes/GameChatView.h"
#include "client/panes/GamePlayerView.h"
#include "client/ui/SkinSplitter.h"

class CGenericFrame : public CGameFrameWnd {
    Q_OBJECT
public:
    static constexpr UINT kFaceIconId = 152;

    explicit CGenericFrame(CGameApp& app);

    CGameTableView* GetTableView() override { return m_tableView; }
    CNoticePlayerList* GetPlayerView() override { return m_playerView; }
    CNoticeChatPane* GetChatView() override { return m_chat; }
    CGameChatView* ChatPane() { return m_chat; }
    CGenericTableView* TableView() { return m_tableView; }
    CGamePlayerView* PlayerList() { return m_playerView; }
    CSkinSplitter* Splitter() { return m_splitter; }

    void OnTableEntered() override;
    // The splitter's bar pictures and the table's colour from the current skin.
    void ApplySkin() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CSkinSplitter* m_splitter;
    CSkinSplitter* m_column; // the player list over the chat pane
    CGenericTableView* m_tableView; // panes of the window
    CGamePlayerView* m_playerView;
    CGameChatView* m_chat;
};
