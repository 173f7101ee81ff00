// CMJGameFrameWnd: the mahjong layer of the main frame. It lays the panes out
// with two skinned splitters (the table view beside a column of the
// operation bar, the advert and results pane, the player list and the chat
// pane), sized by the table description, hands the panes out, tiles the
// skin's splitter bars after every skin switch and passes WM_TABLE_ENTERED
// on to its panes.
#pragma once

#include "client/app/GameFrameWnd.h"

class CAdvertBetView;
class CGameChatView;
class CMJGameApp;
class CMJGameDesc;
class CMJGamePlayerView;
class CMJGameTableView2;
class CMJOperateView;
class CMJTablePane;
class CSkinSplitter;

class CMJGameFrameWnd : public CGameFrameWnd {
    Q_OBJECT
public:
    static constexpr int kDialogBarId = 141;
    static constexpr int kRightRows = 4;
    enum RightRow { kOperateRow = 0, kAdvertRow = 1, kPlayerRow = 2, kChatRow = 3 };
    // The least the right-hand column keeps (wider when the skin's four
    // operation buttons need more), and a few lines of chat under the player list.
    static constexpr int kRightColumnMinWidth = 240;
    static constexpr int kChatMinHeight = 120;
    // The least the table pane keeps: the engine draws its table smaller, in
    // its own shape, so a frame this narrow fits and moves on a 1280-pixel
    // screen (the pane takes the description's width whenever there is room).
    static constexpr int kTableMinWidth = 600;

    explicit CMJGameFrameWnd(CMJGameApp& app);
    ~CMJGameFrameWnd() override;

    // The base's creation, the panes, then the dialog bar; -1 when any fails.
    int OnCreate() override;

    QWidget* GetSkinMenuOwner() override { return m_dialogBar; }
    CGameTableView* GetTableView() override;
    // The table pane, null until the panes are made.
    CMJTablePane* TablePane() const { return m_pane; }
    // Null when the chat pane could not be made.
    CNoticeChatPane* GetChatView() override;
    CNoticePlayerList* GetPlayerView() override;
    void ApplySkin() override;
    void OnTableEntered() override;
    void OnShowPlayerDetail(const PlayerRecord& record) override;
    // Once the frame is shown and its panes sized: their initial updates.
    virtual void OnInitialUpdate();

    virtual CMJGameDesc* GetTableDesc();
    virtual QWidget* GetAdvertPane();
    virtual QWidget* GetOperatePane();
    // The advert pane as the notices, the player list and the table view reach it.
    virtual CAdvertBetView* GetAdvertView();

    // The least width of the right-hand column: the operation bar's four
    // faces side by side, and never less than kRightColumnMinWidth.
    int RightColumnLeastWidth() const;
    // The table pane's width in a client area that wide: the description's,
    // narrowed where the right-hand column would have less than its least.
    int TablePaneWidth(int clientWidth);
    // The least size of the splitters (the frame's client area): the table at
    // its least (kTableMinWidth, or the description's width when that is
    // less) and the right-hand column at its least with every pane in sight,
    // within what the screen leaves the client area. On a screen too narrow
    // for both the table gives way, not the column.
    QSize MinimumClientSize();

    CSkinSplitter* OuterSplitter() const { return m_outer; }
    CSkinSplitter* RightSplitter() const { return m_right; }
    CMJOperateView* OperateView() const { return m_operate; }
    QWidget* ChatPaneWidget() const { return m_chatPane; }
    bool ChatPaneFailed() const { return m_chatFailed; }

protected:
    // The window's decoration is known once it is shown: the least size follows it.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The outer splitter's resizes share its width out before it lays its panes out.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The splitters and the panes in their cells; false when any pane fails.
    virtual bool OnCreateClient();
    // The panes, each made in its splitter; null when it cannot be made.
    // The table pane for the game object's display mode.
    virtual CMJTablePane* CreateTablePane(QWidget* parent);
    virtual CMJOperateView* CreateOperateView(QWidget* parent);
    virtual CAdvertBetView* CreateAdvertView(QWidget* parent);
    virtual CMJGamePlayerView* CreatePlayerView(QWidget* parent);
    virtual CGameChatView* CreateChatView(QWidget* parent);

    CMJGameApp& MJApp() { return m_mjApp; }

private:
    // The pixels of the outer and right splitters that no pane takes across the frame.
    int SplitterChromeWidth() const;
    // The client area the screen's free area leaves the frame: less the
    // window's decoration and the main window's own bars.
    QSize ClientRoomOnScreen() const;
    // The table column's width for the outer splitter's width, unless the user has dragged its bar.
    void ShareOutTheWidth(int outerWidth);
    // The splitters' least size again, after a skin or the window's decoration changed.
    void UpdateLeastSize();

    CMJGameApp& m_mjApp;
    QWidget* m_dialogBar = nullptr; // children of the frame
    CSkinSplitter* m_outer = nullptr;
    CSkinSplitter* m_right = nullptr;
    CMJTablePane* m_pane = nullptr;
    CGameTableView* m_table = nullptr; // the pane's window
    CMJOperateView* m_operate = nullptr;
    CAdvertBetView* m_advert = nullptr;
    CMJGamePlayerView* m_players = nullptr;
    CGameChatView* m_chat = nullptr; // null when the blank pane stands in its place
    QWidget* m_chatPane = nullptr; // the chat pane or the blank one
    bool m_chatFailed = false;
};
