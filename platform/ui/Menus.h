// Pop-up menus as the system keeps them: a menu is a handle to a list of
// items (text, command or submenu, flags, and for owner-drawn items the
// caller's data pointer); owner-drawn items are measured and drawn by the
// object registered for their menu. A tracked menu is a pop-up window of
// our own that draws its items, follows the mouse and the keyboard and
// gives back the command chosen. Texts are GBK. UI thread only.
#pragma once

#include "platform/base/Win32Types.h"

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

namespace platform::ui {

class DrawContext;

using HMENU = std::uint32_t;

// Item flags (the system's values).
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_END = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_RADIOCHECK = 0x0200;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

inline constexpr UINT WM_COMMAND = 0x0111;

struct MeasureItemInfo {
    UINT itemId = 0;
    void* itemData = nullptr;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
};

struct DrawItemInfo {
    UINT itemId = 0;
    UINT itemState = 0; // ODS_ flags
    HMENU menu = 0;
    DrawContext* dc = nullptr;
    RECT rcItem {};
    void* itemData = nullptr;
};

// The object that measures and draws a menu's owner-drawn items.
class MenuItemDrawer {
public:
    virtual ~MenuItemDrawer() = default;
    virtual void MeasureItem(MeasureItemInfo& info) = 0;
    virtual void DrawItem(const DrawItemInfo& info) = 0;
};

HMENU CreatePopupMenu();
// The menu and, as the system does, every submenu still in it.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// The number of menus that exist (to find leaks).
int LiveMenuCount();
void SetMenuItemDrawer(HMENU menu, MenuItemDrawer* drawer);

// idOrSubmenu: the command, or with MF_POPUP the submenu's handle. A
// separator or owner-drawn item keeps data for its drawer.
BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrSubmenu, std::string_view gbkText, void* data = nullptr);
// position -1 (by position) appends.
BOOL InsertMenu(
    HMENU menu, UINT position, UINT flags, UINT idOrSubmenu, std::string_view gbkText, void* data = nullptr);
BOOL ModifyMenu(
    HMENU menu, UINT position, UINT flags, UINT idOrSubmenu, std::string_view gbkText, void* data = nullptr);
// Takes the item out; a submenu goes on existing.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Takes the item out and destroys its submenu.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu); // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position); // 0xFFFFFFFF for a pop-up or no item
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT position, UINT flags); // 0xFFFFFFFF for no item
std::string GetMenuString(HMENU menu, UINT position, UINT flags);
void* GetMenuItemData(HMENU menu, UINT position, UINT flags);
UINT CheckMenuItem(HMENU menu, UINT position, UINT flags); // MF_CHECKED or MF_UNCHECKED in flags
UINT EnableMenuItem(HMENU menu, UINT position, UINT flags); // MF_GRAYED or MF_DISABLED in flags

// Shows the menu at (x, y) (its right edge at x with TPM_RIGHTALIGN) and
// waits until an item is chosen or the menu is dismissed; the command, 0 when
// cancelled.
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, QWidget* owner);
// The menu window being tracked, innermost first; null when none (for tests
// and for callers that drive a tracked menu).
QWidget* ActivePopupMenuWindow();
// The menu that window shows; 0 when none.
HMENU ActivePopupMenu();
// The menu as its window draws it, the item at `selected` highlighted (-1 none).
QImage RenderPopupMenu(HMENU menu, int selected);

} // namespace platform::ui
