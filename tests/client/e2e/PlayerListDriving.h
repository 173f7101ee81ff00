// Driving the player list's rows and its context menu as a user does, for
// the end-to-end suites of the framework's and the games' player lists.
#pragma once

#include "client/ui/ColumnListCtrl.h"
#include "client/ui/IconMenuItem.h"
#include "platform/ui/Menus.h"
#include "tests/client/e2e/support/ClientSession.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace client_e2e {

struct MenuLine {
    UINT id;
    std::string text; // GBK
    bool greyed;
};

// One snapshot of the tracked menu, or none when no menu came up.
struct MenuSeen {
    bool shown = false;
    std::vector<MenuLine> lines;
    const MenuLine* Find(UINT id) const
    {
        for (const MenuLine& line : lines)
            if (line.id == id)
                return &line;
        return nullptr;
    }
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const MenuLine& line : lines)
            ids.push_back(line.id);
        return ids;
    }
};

inline void SendKey(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

// Runs the trigger; if a menu comes up, notes its items and then either
// chooses the last item (Up from nothing selected wraps to it) or leaves.
inline MenuSeen WatchMenu(const std::function<void()>& trigger, bool chooseLast = false)
{
    MenuSeen seen;
    QTimer::singleShot(0, [&seen, chooseLast] {
        const platform::ui::HMENU menu = platform::ui::ActivePopupMenu();
        QWidget* window = platform::ui::ActivePopupMenuWindow();
        if (menu == 0 || window == nullptr)
            return;
        seen.shown = true;
        for (int i = 0; i < platform::ui::GetMenuItemCount(menu); ++i) {
            const auto* item = static_cast<const CIconMenuItem*>(
                platform::ui::GetMenuItemData(menu, static_cast<UINT>(i), platform::ui::MF_BYPOSITION));
            const UINT state = platform::ui::GetMenuState(menu, static_cast<UINT>(i), platform::ui::MF_BYPOSITION);
            seen.lines.push_back({ platform::ui::GetMenuItemID(menu, i), item ? item->GetText() : std::string(),
                (state & platform::ui::MF_GRAYED) != 0 });
        }
        if (chooseLast) {
            SendKey(window, Qt::Key_Up);
            SendKey(window, Qt::Key_Return);
        }
        if (platform::ui::ActivePopupMenuWindow() != nullptr)
            SendKey(window, Qt::Key_Escape);
    });
    trigger();
    PumpUntil([] { return false; }, 50);
    return seen;
}

// A point on the row's name (the row is wider than the pane shows).
inline QPoint RowPoint(CColumnListCtrl& list, int row)
{
    list.scrollToItem(list.topLevelItem(row));
    const QRect rect = list.visualItemRect(list.topLevelItem(row));
    return QPoint(rect.left() + 10, rect.center().y());
}

inline void RightClick(QWidget* target, const QPoint& at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

} // namespace client_e2e
