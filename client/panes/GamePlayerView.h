// CGamePlayerView: the pane that lists everyone at the table, the seated
// players first, then the lookers-on, with portrait, name, level, score,
// silver and, for a looker-on, the player watched. It rebuilds itself when
// the table is entered and follows comings, goings and scores; a click puts
// a greeting into the chat input, a double click asks the hall for the
// player's details, and a context menu greets, shows details, level, score
// and silver, and calls a player. It also raises the request of a looker-on
// who wants to see the player's hand.
//
// Rows are found by their item data (the user id), never by position, so a
// user who left and came back (and so moved to the end) still gets his own
// scores.
#pragma once

#include "client/net/NotifyHost.h"
#include "client/ui/GameFormView.h"
#include "platform/base/TickClock.h"
#include "platform/messages/MessageTarget.h"
#include "resources/DialogIds.h"
#include "resources/SoundIds.h"

#include <QFont>
#include <QPoint>
#include <cstdint>
#include <set>
#include <span>
#include <string>

class CColumnListCtrl;
class CIconMenu;
namespace rules {
struct GameResultRecord;
}

class CGamePlayerView : public CGameFormView, public platform::MessageTarget, public CNoticePlayerList {
    Q_OBJECT
public:
    static constexpr int kTemplateId = resources::IDD_PLAYER_PANE;
    static constexpr int kListId = 1;
    static constexpr int kCallSound = resources::IDW_CALL_PLAYER;
    static constexpr int kLookOnRequestSound = resources::IDW_REQUEST;
    static constexpr COLORREF kDefaultFriendColor = 8421440;
    static constexpr COLORREF kDefaultKnownColor = 10715996;
    static constexpr COLORREF kDefaultUnwelcomeColor = 3158064;
    // The look-on request pop-up: colours, size, margin from the main window's corner (points) and hold.
    static constexpr COLORREF kLookOnColor = 0x808000;
    static constexpr int kLookOnWidth = 160;
    static constexpr int kLookOnHeight = 80;
    static constexpr int kLookOnMargin = 10;
    static constexpr int kLookOnHoldSeconds = 30;
    // The columns: title|width|format for each.
    static constexpr const char* kSilverRoomColumns = "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|";
    static constexpr const char* kColumns = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";

    explicit CGamePlayerView(int templateId = kTemplateId, QWidget* parent = nullptr);
    ~CGamePlayerView() override;

    // --- What the notice dispatcher and the game call ---
    void AddPlayer(const PlayerRecord& record) override;
    // Removes the user's row and permission, then clears the whole record.
    void RemovePlayer(PlayerRecord& record) override;
    // The hand's levels, scores and silver into the seat records and their rows.
    virtual void ApplyRoundResult(const rules::GameResultRecord& result);
    // Nothing for user id 0 or an empty name; a user already listed moves to the end.
    void AddPlayerRow(const PlayerRecord& record) override;
    void RemovePlayerRow(const PlayerRecord& record) override;
    // The scores notice: each item's user gets his record's level, score and silver in his row.
    void UpdateScores(std::span<const std::uint8_t> body) override;
    void RebuildSeats() override;
    virtual void CreateFonts();
    // "name," into the chat input.
    virtual void GreetPlayer(int row);
    // The hall shows the row's player's details.
    virtual void ShowPlayerInfo(int row);
    virtual void ShowContextMenu(int row, const QPoint& screenPoint);
    // Called just before the context menu is tracked; the game adds its own items.
    virtual void ExtendContextMenu(int row, CIconMenu& menu);
    virtual int CreateList();
    virtual void SetupColumns();

    bool IsWatchAllowed(std::int32_t userId) const { return m_watchAllowed.count(userId) != 0; }
    // Raises the look-on request of that looker-on at the main window's bottom right.
    void ShowLookOnRequest(std::int32_t userId);

    // The pane's set-up once the frame has made it: the list colours of the user's data file.
    virtual void OnInitialUpdate();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CColumnListCtrl& List() { return *m_list; }
    const CColumnListCtrl& List() const { return *m_list; }
    int ContextRow() const { return m_contextRow; }
    std::int32_t ContextUserId() const { return m_contextUserId; }
    COLORREF FriendColor() const { return m_friendColor; }
    COLORREF KnownColor() const { return m_knownColor; }
    COLORREF UnwelcomeColor() const { return m_unwelcomeColor; }
    BOOL IsRowColoring() const { return m_rowColoring; }
    const QFont& NormalFont() const { return m_normalFont; }
    const QFont& BoldFont() const { return m_boldFont; }
    // The clock of the look-on pop-ups (the system's unless a test gives its own, which must outlive them).
    void SetPopupClock(const platform::TickClock& clock) { m_popupClock = &clock; }

protected:
    BOOL OnSize(int cx, int cy) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void OnTableEntered();
    virtual void OnCommand(int id);
    // The context menu asked for at a screen point, or (-1, -1) from the keyboard.
    void OnContextMenuRequest(const QPoint& screenPoint);
    std::set<std::int32_t>& WatchPermissions() { return m_watchAllowed; }

private:
    int RowOfUser(std::int32_t userId) const;
    // The row's level, score and silver columns from the record.
    void ShowRecordValues(int row, const PlayerRecord& record);
    void SetColumnText(int row, const char* gbkTitle, const std::string& gbkText);
    std::string ColumnText(int row, const char* gbkTitle) const;
    void SetChatInput(const std::string& gbkText);
    void PostPlayerInfo(std::int32_t userId);
    void CallPlayer(std::int32_t userId);

    COLORREF m_knownColor = kDefaultKnownColor;
    COLORREF m_friendColor = kDefaultFriendColor;
    COLORREF m_unwelcomeColor = kDefaultUnwelcomeColor;
    BOOL m_rowColoring = FALSE; // nothing turns it on
    QFont m_normalFont;
    QFont m_boldFont;
    int m_contextRow = -1;
    std::int32_t m_contextUserId = 0;
    CColumnListCtrl* m_list = nullptr; // a child of the pane
    std::set<std::int32_t> m_watchAllowed;
    const platform::TickClock* m_popupClock = &platform::SystemClock();
};
