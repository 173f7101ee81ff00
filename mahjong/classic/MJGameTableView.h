// CMJGameTableView: the classic table pane, the frame's left pane when the
// player asked for the classic table. The game object's classic layer paints
// the table into an off-screen image (made anew at the first paint after a
// size change) over the view's background and the seat plates; the view
// carries the start button, the looker-on's request to see the hand and the
// five operation buttons as child controls, runs the one-second game timer
// 10000 of the turn clock, passes the game's own timers to the game object
// and the mouse to the own-hand input.
#pragma once

#include "client/ui/GameTableView.h"
#include "mahjong/classic/ClassicHandInput.h"
#include "mahjong/classic/ClassicViewHost.h"
#include "mahjong/scene/LookOnRequest.h"
#include "mahjong/views/MJTablePane.h"
#include "platform/messages/MessageTarget.h"

#include <QFont>
#include <QImage>
#include <array>
#include <memory>

class CAdvertBetView;
class CClassicTable;
class CSeatLabels;
class CSkinButton;
class CVariantScene;
class ClassicTableOps;
class QPushButton;

class CMJGameTableView : public CGameTableView,
                         public platform::MessageTarget,
                         public ClassicViewHost,
                         public CMJTablePane {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 140;
    static constexpr UINT kGameTimerId = CMJTablePane::kGameTimerId;
    static constexpr UINT kGameTimerPeriodMs = CMJTablePane::kGameTimerPeriodMs;
    static constexpr UINT TIMER_ASK_WATCH = mjscene::kAskWatchTimerId;
    static constexpr UINT kAskWatchMs = mjscene::kAskWatchPauseMs;
    // The colour an enabled operation button shows.
    static constexpr COLORREF kEnabledColor = 214;
    static constexpr COLORREF kStaticTextColor = RGB(255, 255, 0);
    static constexpr int kOperationButtons = 5;
    static constexpr int kButtonSize = 28;
    static constexpr LONG kAskWatchWidth = 70;
    static constexpr LONG kStartWidth = 80;
    static constexpr LONG kStartHeight = 30;
    // The operation buttons' numbers (1 peng, 2 gang, 3 chi, 4 hu, 5 pass).
    enum Operation : int { kPeng = 1, kGang = 2, kChi = 3, kHu = 4, kPass = 5 };

    explicit CMJGameTableView(QWidget* parent = nullptr, const platform::TickClock& clock = platform::SystemClock());
    ~CMJGameTableView() override;

    // The ports, then the game's classic table paints into this view from now on.
    void SetPorts(const PanePorts& ports) override;

    // The classic table the view paints and hit-tests with (not owned); null: background and plates only.
    void SetTableOps(ClassicTableOps* table);
    ClassicTableOps* TableOps() const { return m_table; }
    // Null until a table is set.
    CClassicHandInput* HandInput() const { return m_input.get(); }

    // --- The table-view operations ---
    UINT StartGameTimer() override;
    void RestartGameTimer() override;
    void OnPlayerSat(const PlayerRecord& player) override;
    void OnPlayerLeft(const PlayerRecord& player) override;
    void OnSeatsReset() override;
    void OnGameOver() override;
    void DrawBackground(platform::ui::DrawContext& dc, const RECT& rect) override { PaintTableBackground(dc, rect); }
    void PaintTableBackground(platform::ui::DrawContext& dc, const RECT& rect) override;
    // An area the table composed: into the off-screen image, then onto the screen at once.
    void PresentArea(const RECT& rect, const QImage& table) override;
    // An area painted again from the table into the off-screen image, then onto the screen at once.
    void RedrawArea(const RECT& rect) override;
    // After a hand: the table cleared for the next one, unless a game still runs.
    void OnHandEndHook() override;
    virtual CVariantScene* GetGame() const;
    virtual CSeatLabels* GetSeatLabels() const;
    // The results pane the seats feed, null without one.
    virtual CAdvertBetView* GetAdvertView() const;
    // The off-screen image painted again, not yet shown.
    virtual void RepaintTable();
    virtual void LayoutControls(int width, int height);
    virtual void EnableSkinButton(CSkinButton& button, int enable);
    virtual void CreateFonts();
    void OnSkinApplied() override;
    void OnInitialUpdate() override;
    // The whole pane painted anew from the table.
    void Redraw() override;
    CGameTableView& PaneView() override { return *this; }
    HWND PaneHandle() const override { return Handle(); }
    // The classic table is painted by the game's classic display: nothing to attach.
    void TakeGame(CVariantScene* /*game*/, const std::function<void()>& /*installScripts*/) override { }

    // --- The buttons as the game object's classic layer drives them ---
    // 过 胡 豆 碰 shown for a seated player when on, 吃 too where chi is allowed;
    // shown, they stand for a hand in play, so the start button goes.
    void ShowOperationBar(int on) override;
    // 1 碰, 2 豆 (then captioned 杠), 3 吃, 4 胡, 5 过.
    void SetOperationButton(int number, int enable) override;
    // The operation buttons at their places for the view's size.
    void LayoutOperationButtons(int width, int height);
    void LayoutButtonsForSize() override { LayoutOperationButtons(ClientWidth(), ClientHeight()); }
    // The looker-on's request to see the hand (command 1801).
    void OnAskWatch();
    // A command of one of the child controls.
    void OnCommand(int id);
    // The classic chi and gang buttons (commands 1814 and 1812).
    void OnChiClicked();
    void OnGangClicked();

    QPushButton* StartButton() const { return m_start; }
    QPushButton* AskWatchButton() const { return m_askWatch; }
    // 1810 过, 1811 胡, 1812 豆, 1813 碰, 1814 吃; null for any other id.
    CSkinButton* OperationButton(int controlId) const;
    const QImage& OffscreenImage() const { return m_offscreen; }
    // How many times the off-screen image was made anew.
    int OffscreenBuilds() const { return m_offscreenBuilds; }
    const QFont& ButtonFont() const { return m_fonts[0]; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnTimer(UINT id) override;
    BOOL OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The three paints into the off-screen image, made anew first when asked;
    // only inside the clip rectangle when one is given.
    void PaintOffscreen(const RECT* clip = nullptr);
    void OnTableEntered();
    static UINT KeyFlags(const QMouseEvent& event);

    ClassicTableOps* m_table = nullptr;
    CClassicTable* m_classic = nullptr; // the game's, when the view paints it
    std::unique_ptr<CClassicHandInput> m_input;
    std::array<CSkinButton*, kOperationButtons> m_operations {}; // 过 胡 豆 碰 吃, children
    QPushButton* m_askWatch = nullptr;
    QPushButton* m_start = nullptr;
    QImage m_offscreen;
    std::array<QFont, 2> m_fonts;
    bool m_rebuild = true;
    bool m_stale = true; // the off-screen image no longer shows the table
    int m_offscreenBuilds = 0;
};
