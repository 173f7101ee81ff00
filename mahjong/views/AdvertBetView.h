// CAdvertBetView: the advert and results pane of the frame's right-hand
// column. A strip of two self-drawn tabs over two windows sharing the space
// below it: "Torvane", the browser with the hall's advert page (kept to the
// hall's list of hosts), and "战绩榜", the results table with one row per
// seated player, the running total and one column per finished hand,
// newest first. Hovering a tab selects it; a few seconds after the player
// looked at the results the advert comes back, once its page has loaded and
// the pointer has left the pane. The browser, and the web engine with it, is
// made only for the first page: the advert's a moment after the table is
// up, or the server's advert text if it comes first.
#pragma once

#include "client/ui/GameFormView.h"
#include "mahjong/table/TableModel.h"
#include "mahjong/views/PanePorts.h"
#include "platform/messages/MessageTarget.h"
#include "platform/ui/WindowTimers.h"

#include <QFont>
#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAdvertHtmlCtrl;
class CColumnListCtrl;
class QPainter;
struct PlayerRecord;
namespace rules {
struct GameResultRecord;
}

class CAdvertBetView : public CGameFormView, public platform::MessageTarget, public PaneWithPorts {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 132;
    static constexpr int kBrowserPlaceId = 135;
    static constexpr int kListId = 1;
    static constexpr UINT kReturnTimer = 1;
    static constexpr UINT kFirstPageTimer = 2;
    // From the table's entry to the advert's first navigation: the table is
    // drawn and dealt before the web engine starts.
    static constexpr UINT kFirstPageDelayMs = 1000;
    static constexpr int kSeatRecords = 8;
    static constexpr int kHandColumnWidth = 75;
    static constexpr int kBuiltTabHeight = 24;
    static constexpr COLORREF kStripColor = 0x293E08;
    static constexpr COLORREF kListColor = 0xFFFFF0;
    static constexpr COLORREF kDefaultSelectedColor = 0x78AC54;
    static constexpr COLORREF kDefaultUnselectedColor = 0x437401;
    static constexpr const char* kColumnSpec = "用户名|100|0|总成绩|75|2|";

    struct HandRecord {
        std::int32_t nHand = 0;
        std::array<std::int32_t, mjtable::kPositions> values {};
    };
    // Where the pointer is on the screen (QCursor::pos unless a test says).
    using CursorReader = std::function<QPoint()>;

    explicit CAdvertBetView(QWidget* parent = nullptr, const platform::TickClock& clock = platform::SystemClock());
    ~CAdvertBetView() override;

    // The tabs and the results list; the browser's place (the template's
    // static control) waits for the first page.
    virtual void OnInitialUpdate();

    virtual void DrawTabs(QPainter& dc);
    virtual void AddTab(const std::string& gbkTitle);
    // The unselected tab whose shape holds the point, else the selected one; -1 without tabs.
    virtual int HitTestTab(int x, int y) const;
    virtual void SetTabHeight(int height) { m_tabHeight = height; }
    virtual void InitTabs();
    // Totals and hands cleared, every hand column gone, "0" in every total.
    virtual void ResetRounds();
    // A finished hand: its column next to the totals, each chair's value added to its total.
    virtual void AddRound(const rules::GameResultRecord& result);
    virtual void AddPlayerRow(const PlayerRecord& record);
    virtual void RemovePlayerRow(const PlayerRecord& record);
    virtual void RebuildRows();

    // WM_TABLE_ENTERED and WM_ADVERT_TEXT: wParam a heap std::string (GBK), the pane's.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The address the frame posted with WM_TABLE_ENTERED (GBK); empty before.
    const std::string& AdvertUrl() const { return m_advertUrl; }
    int SelectedTab() const { return m_selectedTab; }
    int TabCount() const { return static_cast<int>(m_tabTitles.size()); }
    int TabHeight() const { return m_tabHeight; }
    int TabWidth(int index) const { return m_tabWidths.at(static_cast<std::size_t>(index)); }
    int ReturnsLeft() const { return m_returnsLeft; }
    int ReturnDelaySeconds() const { return m_returnDelay; }
    COLORREF SelectedColor() const { return m_selectedColor; }
    COLORREF UnselectedColor() const { return m_unselectedColor; }
    const std::array<std::int32_t, mjtable::kPositions>& Totals() const { return m_totals; }
    const std::vector<HandRecord>& Hands() const { return m_hands; }
    CColumnListCtrl* List() const { return m_list; }
    // Null until the first page is asked for.
    CAdvertHtmlCtrl* Browser() const { return m_browser; }
    platform::ui::WindowTimers& Timers() { return m_timers; }
    void SetCursorReader(CursorReader reader) { m_cursorReader = std::move(reader); }
    // The tab strip as drawn (the pane's width by the tab height).
    QImage RenderStrip();

protected:
    BOOL OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    virtual void OnTimer(UINT id);
    virtual void OnTableEntered(const std::string& advertUrl);

private:
    // The tab's outline at x: the trapezoid it is drawn as.
    QPolygon TabShape(int x, int width) const;
    void ShowSelectedWindow();
    bool IsPointerInside() const;
    // The browser made on first use, in the place below the tabs, on the
    // hall's list of hosts.
    CAdvertHtmlCtrl& EnsureBrowser();
    // The advert's first navigation, if it still waits.
    void StartFirstPage();

    CColumnListCtrl* m_list = nullptr; // children of the pane
    CAdvertHtmlCtrl* m_browser = nullptr;
    int m_selectedTab = 1;
    int m_returnDelay = 5;
    int m_returnsLeft = 3;
    std::array<std::int32_t, mjtable::kPositions> m_totals {};
    std::vector<HandRecord> m_hands;
    int m_handColumnWidth = kHandColumnWidth;
    int m_tabHeight = 20;
    QFont m_normalFont;
    QFont m_boldFont;
    COLORREF m_selectedColor = 0;
    COLORREF m_unselectedColor = 0;
    std::vector<int> m_tabWidths;
    std::vector<std::string> m_tabTitles;
    platform::ui::WindowTimers m_timers;
    CursorReader m_cursorReader;
    std::string m_advertUrl;
    bool m_firstPageWaits = false;
};
