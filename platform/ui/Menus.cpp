/*
 * Keeps menus in one registry of handles and shows a menu as a pop-up window with a nested event
 * loop. The editing and query functions look the handle up anew at each call, so a destroyed
 * handle gives a failure value. TrackPopupMenu opens the root window; a window opens one child for
 * its selected submenu, and all levels share the loop and the slot for the chosen command.
 * Choosing writes the slot and quits the loop; dismissing only quits it, which leaves the 0 the
 * slot started with. The registry has no lock.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Colors.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

namespace {

// The failure value of several queries and also, as position -1, the request to append.
constexpr UINT kNoItem = 0xFFFFFFFF;

// MakeItem fills either id or submenu, depending on MF_POPUP, and leaves the other 0, so an
// owner-drawn submenu item reaches its drawer with itemId 0.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU submenu = 0;
    std::string text;
    void* data = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
    // Not owned. It serves this menu only; a submenu needs its own registration.
    MenuItemDrawer* drawer = nullptr;
};

struct MenuRegistry {
    // A std::map keeps its nodes in place, so a pointer from Find stays valid while other menus
    // come and go; erasing its own handle ends it.
    std::map<HMENU, Menu> menus;
    HMENU next = 0x4D00; // handles are never 0
};

MenuRegistry& Registry()
{
    static MenuRegistry registry;
    return registry;
}

Menu* Find(HMENU handle)
{
    auto& menus = Registry().menus;
    const auto found = menus.find(handle);
    return found == menus.end() ? nullptr : &found->second;
}

// The menu and position of an item: by position in this menu, or by command
// anywhere in its tree (the first found, depth first).
bool Locate(HMENU handle, UINT position, UINT flags, HMENU& holder, std::size_t& index)
{
    Menu* menu = Find(handle);
    if (menu == nullptr)
        return false;
    if (flags & MF_BYPOSITION) {
        if (position >= menu->items.size())
            return false;
        holder = handle;
        index = position;
        return true;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        // A submenu item is searched through, not matched itself, so it can be addressed only with
        // MF_BYPOSITION.
        if (item.flags & MF_POPUP) {
            if (Locate(item.submenu, position, flags, holder, index))
                return true;
        } else if (item.id == position && !(item.flags & MF_SEPARATOR)) {
            holder = handle;
            index = i;
            return true;
        }
    }
    return false;
}

// The item itself, or null.
MenuItem* LocateItem(HMENU handle, UINT position, UINT flags)
{
    HMENU holder = 0;
    std::size_t index = 0;
    if (!Locate(handle, position, flags, holder, index))
        return nullptr;
    // Points into the items vector, so it holds only until items are inserted or removed there.
    return &Find(holder)->items[index];
}

MenuItem MakeItem(UINT flags, UINT idOrSubmenu, std::string_view text, void* data)
{
    MenuItem item;
    // MF_BYPOSITION says how to find an item, not what it is, so it is not stored and GetMenuState
    // does not report it.
    item.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP)
        item.submenu = idOrSubmenu;
    else
        item.id = idOrSubmenu;
    item.text = std::string(text);
    item.data = data;
    return item;
}

// Lets Step pass over separators. Greyed and disabled items still take the highlight; Choose is
// what refuses them.
bool IsSelectable(const MenuItem& item)
{
    return !(item.flags & MF_SEPARATOR);
}

constexpr int kPlainMarginX = 20; // room for a check on the left and an arrow on the right

// The window of a tracked menu: one per open level.
class MenuWindow : public QWidget {
public:
    MenuWindow(HMENU menu, MenuWindow* parentLevel, QEventLoop* loop, UINT* chosen)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
        , m_menu(menu)
        , m_parentLevel(parentLevel)
        , m_loop(loop)
        , m_chosen(chosen)
    {
        // The windows live on the stack or in m_child, so deletion by Qt on close would free them
        // a second time.
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Without tracking, move events come only while a button is down and the highlight would
        // not follow the pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        Measure();
    }
    ~MenuWindow() override { CloseChild(); }

    HMENU MenuHandle() const { return m_menu; }
    int Selected() const { return m_selected; }
    MenuWindow* Child() const { return m_child.get(); }
    void Select(int index)
    {
        m_selected = index;
        update();
    }

    // Paints without the window being shown; the size is already set by Measure in the
    // constructor.
    QImage Render()
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintItems(painter);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintItems(painter);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const int index = ItemAt(event->position().toPoint());
        // Returning while the pointer stays on the selected row keeps its open submenu from being
        // closed and rebuilt at each movement.
        if (index < 0 || index == m_selected)
            return;
        Select(index);
        OpenChildIfPopup(false);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!rect().contains(event->position().toPoint())) {
            Cancel();
            return;
        }
        const int index = ItemAt(event->position().toPoint());
        if (index >= 0)
            Choose(index);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Down:
            Step(1);
            break;
        case Qt::Key_Up:
            Step(-1);
            break;
        case Qt::Key_Right:
            OpenChildIfPopup(true);
            break;
        case Qt::Key_Left:
        case Qt::Key_Escape:
            // Left and Escape close one level at a time; the root has no parent, so there they end
            // the whole menu.
            if (m_parentLevel != nullptr) {
                m_parentLevel->CloseChild();
                return; // this window is gone
            }
            Cancel();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_selected >= 0)
                Choose(m_selected);
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }

    void hideEvent(QHideEvent*) override
    {
        // A pop-up the window system closed (a click elsewhere) ends the whole menu.
        if (m_parentLevel == nullptr && m_loop != nullptr)
            m_loop->quit();
    }

private:
    // Stacks the items from top to bottom and sizes the window. Row tops are counted from inside
    // the border: heights 19, 9 and 19 give tops 0, 19 and 28 and a window 53 high. It runs once,
    // in the constructor, so later changes to the menu do not move an open window's rows.
    void Measure()
    {
        const Menu* menu = Find(m_menu);
        m_rows.clear();
        int width = 0;
        int top = 0;
        const QFontMetrics metrics(GetMenuFont());
        // The conditional yields a copy of the items that lasts for the loop. Without a menu the
        // copy is empty, so the body may use menu unchecked.
        for (const MenuItem& item : menu ? menu->items : std::vector<MenuItem>()) {
            int itemWidth = 0;
            int itemHeight = 0;
            // PaintItems makes the same test, and the two must agree, or an item would be painted
            // by other code than measured it. With no drawer registered, an owner-drawn item gets
            // the plain look.
            if ((item.flags & MF_OWNERDRAW) && menu->drawer != nullptr) {
                MeasureItemInfo info { item.id, item.data, 0, 0 };
                menu->drawer->MeasureItem(info);
                itemWidth = static_cast<int>(info.itemWidth);
                itemHeight = static_cast<int>(info.itemHeight);
            } else if (item.flags & MF_SEPARATOR) {
                itemHeight = GetMenuItemHeight() / 2;
            } else {
                itemWidth = metrics.horizontalAdvance(ToQString(item.text)) + 2 * kPlainMarginX;
                itemHeight = GetMenuItemHeight();
            }
            m_rows.push_back({ top, itemHeight });
            top += itemHeight;
            width = std::max(width, itemWidth);
        }
        // A 3-pixel border as the system's menus have; owner-drawn items fill the rest.
        resize(width + 2 * kBorder, top + 2 * kBorder);
    }

    void PaintItems(QPainter& painter)
    {
        DrawContext dc(painter);
        const RECT whole { 0, 0, width(), height() };
        dc.FillSolidRect(whole, GetSysColor(COLOR_MENU));
        dc.Draw3dRect(whole, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        const RECT inner { 1, 1, width() - 1, height() - 1 };
        dc.Draw3dRect(inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        const Menu* menu = Find(m_menu);
        if (menu == nullptr)
            return;
        // The menu may have changed since Measure, so the loop ends with the shorter of the two
        // lists.
        for (std::size_t i = 0; i < menu->items.size() && i < m_rows.size(); ++i) {
            const MenuItem& item = menu->items[i];
            const RECT rc { kBorder, kBorder + m_rows[i].top, width() - kBorder,
                kBorder + m_rows[i].top + m_rows[i].height };
            UINT state = 0;
            if (static_cast<int>(i) == m_selected)
                state |= ODS_SELECTED;
            // Either flag greys the item and MF_DISABLED adds its own bit: MF_GRAYED gives state
            // 2, MF_DISABLED gives 2 | 4 = 6.
            if (item.flags & (MF_GRAYED | MF_DISABLED))
                state |= ODS_GRAYED | ((item.flags & MF_DISABLED) ? ODS_DISABLED : 0);
            if (item.flags & MF_CHECKED)
                state |= ODS_CHECKED;
            // The clip keeps a drawer inside its own row; restore undoes the clip and other
            // painter changes before the next item.
            painter.save();
            painter.setClipRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
            if ((item.flags & MF_OWNERDRAW) && menu->drawer != nullptr) {
                DrawItemInfo info { item.id, state, m_menu, &dc, rc, item.data };
                menu->drawer->DrawItem(info);
            } else {
                PaintPlain(dc, item, rc, state);
            }
            painter.restore();
        }
    }

    static void PaintPlain(DrawContext& dc, const MenuItem& item, const RECT& rc, UINT state)
    {
        if (item.flags & MF_SEPARATOR) {
            // The line is a band two pixels high: a row from 22 to 31 has its middle at 26 and the
            // line from 25 to 27.
            const int middle = (rc.top + rc.bottom) / 2;
            dc.DrawEdge(RECT { rc.left, middle - 1, rc.right, middle + 1 }, EdgeKind::Etched);
            return;
        }
        const bool selected = state & ODS_SELECTED;
        dc.FillSolidRect(rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        dc.SelectFont(GetMenuFont());
        dc.SetBkMode(BkMode::Transparent);
        // Grey wins over the highlight's text colour, so an unavailable item can still be told
        // apart while selected.
        dc.SetTextColor(
            GetSysColor((state & ODS_GRAYED) ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
        RECT text { rc.left + kPlainMarginX, rc.top, rc.right - kPlainMarginX, rc.bottom };
        dc.DrawText(item.text, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }

    // Takes the border off to match the row tops: with tops 0, 19 and 28, y = 22 becomes 19 and
    // hits the second row. The top and bottom borders give -1, while the side borders count as
    // part of the row.
    int ItemAt(QPoint point) const
    {
        const int y = point.y() - kBorder;
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (y >= m_rows[i].top && y < m_rows[i].top + m_rows[i].height && point.x() >= 0 && point.x() < width())
                return static_cast<int>(i);
        return -1;
    }

    // Moves the highlight past separators and wraps at the ends: with 4 items, up from 0 gives (0
    // - 1 + 4) % 4 = 3, the added count keeping the operand from going negative. With nothing
    // selected, down starts at the first item and up at the last. The tries are limited to count,
    // so a menu of separators alone leaves the selection as it was.
    void Step(int direction)
    {
        const Menu* menu = Find(m_menu);
        if (menu == nullptr || menu->items.empty())
            return;
        const int count = static_cast<int>(menu->items.size());
        int index = m_selected;
        for (int tries = 0; tries < count; ++tries) {
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (IsSelectable(menu->items[index])) {
                Select(index);
                return;
            }
        }
    }

    void OpenChildIfPopup(bool selectFirst)
    {
        // Done first, so a level has at most one child and moving to a plain item closes the
        // submenu left behind.
        CloseChild();
        const Menu* menu = Find(m_menu);
        if (menu == nullptr || m_selected < 0 || m_selected >= static_cast<int>(menu->items.size()))
            return;
        const MenuItem& item = menu->items[m_selected];
        if (!(item.flags & MF_POPUP) || (item.flags & (MF_GRAYED | MF_DISABLED)) || !IsMenu(item.submenu))
            return;
        m_child = std::make_unique<MenuWindow>(item.submenu, this, m_loop, m_chosen);
        // The child overlaps this window's right border. Leaving kBorder out of y lines the rows
        // up, because the child's own border pushes its first row down by the same amount.
        m_child->move(mapToGlobal(QPoint(width() - kBorder, m_rows[m_selected].top)));
        m_child->show();
        if (selectFirst)
            m_child->Step(1);
    }

    void CloseChild()
    {
        if (m_child) {
            // The child has a parent level, so its hideEvent leaves the loop running.
            m_child->hide();
            m_child.reset();
        }
        // Takes the activation back, so that keys go to this level again.
        activateWindow();
    }

    // Acts on a row picked by click or key. A submenu is opened with its first selectable item
    // highlighted; a separator or unavailable item does nothing and the menu stays open; otherwise
    // the command is stored and tracking ends.
    void Choose(int index)
    {
        const Menu* menu = Find(m_menu);
        if (menu == nullptr || index >= static_cast<int>(menu->items.size()))
            return;
        const MenuItem& item = menu->items[index];
        if (item.flags & MF_POPUP) {
            Select(index);
            OpenChildIfPopup(true);
            return;
        }
        if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))
            return;
        if (m_chosen != nullptr)
            *m_chosen = item.id;
        Cancel();
    }

    // Ends tracking from any level, as the loop is shared. Choose ends through here too, so this
    // must not reset *m_chosen.
    void Cancel()
    {
        if (m_loop != nullptr)
            m_loop->quit();
    }

    struct Row {
        int top;
        int height;
    };
    static constexpr int kBorder = 3;
    HMENU m_menu;
    MenuWindow* m_parentLevel;
    QEventLoop* m_loop;
    UINT* m_chosen;
    std::vector<Row> m_rows;
    int m_selected = -1;
    std::unique_ptr<MenuWindow> m_child;
};

// Holds the root window only; deeper levels are reached through Child(). The QPointer turns null
// by itself if the window is destroyed.
QPointer<MenuWindow>& TrackedWindow()
{
    static QPointer<MenuWindow> window;
    return window;
}

} // namespace

HMENU CreatePopupMenu()
{
    MenuRegistry& registry = Registry();
    // The counter goes up and is not set back, so the next menu does not inherit a destroyed
    // menu's handle.
    const HMENU handle = registry.next++;
    registry.menus.emplace(handle, Menu {});
    return handle;
}

BOOL DestroyMenu(HMENU handle)
{
    Menu* menu = Find(handle);
    if (menu == nullptr)
        return FALSE;
    // Moved out before the erase because the recursion below still needs them. As the entry is
    // gone by then, a submenu that leads back here, or is listed twice, is simply not found the
    // second time.
    const std::vector<MenuItem> items = std::move(menu->items);
    Registry().menus.erase(handle);
    for (const MenuItem& item : items)
        if (item.flags & MF_POPUP)
            DestroyMenu(item.submenu);
    return TRUE;
}

BOOL IsMenu(HMENU handle)
{
    return Find(handle) != nullptr;
}

// Submenus have entries of their own and are counted too.
int LiveMenuCount()
{
    return static_cast<int>(Registry().menus.size());
}

void SetMenuItemDrawer(HMENU handle, MenuItemDrawer* drawer)
{
    if (Menu* menu = Find(handle))
        menu->drawer = drawer;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT idOrSubmenu, std::string_view gbkText, void* data)
{
    // Forcing MF_BYPOSITION keeps kNoItem from being looked up as a command.
    return InsertMenu(handle, kNoItem, flags | MF_BYPOSITION, idOrSubmenu, gbkText, data);
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT idOrSubmenu, std::string_view gbkText, void* data)
{
    Menu* menu = Find(handle);
    // A submenu must exist before it is attached, and a menu cannot be put directly into itself.
    if (menu == nullptr || ((flags & MF_POPUP) && (!IsMenu(idOrSubmenu) || idOrSubmenu == handle)))
        return FALSE;
    HMENU holder = handle;
    std::size_t index = menu->items.size();
    if (!(flags & MF_BYPOSITION)) {
        // By command, the new item goes in front of the match, in whichever submenu holds it.
        // Without a match Locate leaves holder untouched, so the item is appended to the menu
        // given.
        if (!Locate(handle, position, flags, holder, index))
            index = menu->items.size();
    } else if (position != kNoItem && position < menu->items.size()) {
        index = position;
    }
    Menu* target = Find(holder);
    target->items.insert(
        target->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, idOrSubmenu, gbkText, data));
    return TRUE;
}

BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT idOrSubmenu, std::string_view gbkText, void* data)
{
    HMENU holder = 0;
    std::size_t index = 0;
    if (!Locate(handle, position, flags, holder, index))
        return FALSE;
    if ((flags & MF_POPUP) && !IsMenu(idOrSubmenu))
        return FALSE;
    // The whole item is replaced, so a check mark or data pointer not passed again is lost. A
    // submenu it held is not destroyed and lives on under its handle.
    Find(holder)->items[index] = MakeItem(flags, idOrSubmenu, gbkText, data);
    return TRUE;
}

namespace {

// Takes the item out of its menu; the item as it was, when there was one.
std::optional<MenuItem> TakeItem(HMENU handle, UINT position, UINT flags)
{
    HMENU holder = 0;
    std::size_t index = 0;
    if (!Locate(handle, position, flags, holder, index))
        return std::nullopt;
    auto& items = Find(holder)->items;
    // Copied before the erase, since DeleteMenu still needs the flags and the submenu handle.
    MenuItem item = items[index];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    return item;
}

} // namespace

BOOL RemoveMenu(HMENU handle, UINT position, UINT flags)
{
    return TakeItem(handle, position, flags) ? TRUE : FALSE;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags)
{
    const std::optional<MenuItem> item = TakeItem(handle, position, flags);
    if (!item)
        return FALSE;
    if (item->flags & MF_POPUP)
        DestroyMenu(item->submenu);
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    const Menu* menu = Find(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position)
{
    const Menu* menu = Find(handle);
    if (menu == nullptr || position < 0 || position >= static_cast<int>(menu->items.size()))
        return kNoItem;
    const MenuItem& item = menu->items[position];
    return (item.flags & MF_POPUP) ? kNoItem : item.id;
}

HMENU GetSubMenu(HMENU handle, int position)
{
    const Menu* menu = Find(handle);
    if (menu == nullptr || position < 0 || position >= static_cast<int>(menu->items.size()))
        return 0;
    const MenuItem& item = menu->items[position];
    return (item.flags & MF_POPUP) ? item.submenu : 0;
}

UINT GetMenuState(HMENU handle, UINT position, UINT flags)
{
    const MenuItem* item = LocateItem(handle, position, flags);
    return item ? item->flags : kNoItem;
}

std::string GetMenuString(HMENU handle, UINT position, UINT flags)
{
    const MenuItem* item = LocateItem(handle, position, flags);
    return item ? item->text : std::string();
}

void* GetMenuItemData(HMENU handle, UINT position, UINT flags)
{
    const MenuItem* item = LocateItem(handle, position, flags);
    return item ? item->data : nullptr;
}

namespace {

// Sets the bits of `mask` to those of `flags`; the bits as they were, or kNoItem.
UINT ChangeItemFlags(HMENU handle, UINT position, UINT flags, UINT mask)
{
    MenuItem* item = LocateItem(handle, position, flags);
    if (item == nullptr)
        return kNoItem;
    const UINT before = item->flags & mask;
    // The flags argument both addresses the item and carries the new bits; the mask separates
    // them. With mask 3, an item at 0x0102 and flags 0x0401 become 0x0101, and 2 is returned.
    // Passing none of the mask's bits clears them.
    item->flags = (item->flags & ~mask) | (flags & mask);
    return before;
}

} // namespace

UINT CheckMenuItem(HMENU handle, UINT position, UINT flags)
{
    return ChangeItemFlags(handle, position, flags, MF_CHECKED);
}

UINT EnableMenuItem(HMENU handle, UINT position, UINT flags)
{
    return ChangeItemFlags(handle, position, flags, MF_GRAYED | MF_DISABLED);
}

UINT TrackPopupMenu(HMENU handle, UINT flags, int x, int y, QWidget* owner)
{
    if (!IsMenu(handle) || GetMenuItemCount(handle) == 0)
        return 0;
    (void)owner; // the window is a top-level pop-up; its owner only receives the command
    QEventLoop loop;
    UINT chosen = 0;
    MenuWindow window(handle, nullptr, &loop, &chosen);
    int left = (flags & TPM_RIGHTALIGN) ? x - window.width() : x;
    int top = y;
    // Kept on the screen, as the system's menus are.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last column inside, hence the + 1: on an area 1920 wide from 0, a
        // window of 200 asked for at 1800 moves to 1720. The inner max keeps the upper bound from
        // falling below the lower one when the menu is larger than the screen.
        left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - window.width()));
        top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - window.height()));
    }
    window.move(left, top);
    // Set before the loop starts, so code run from the loop can reach the window through
    // ActivePopupMenuWindow.
    TrackedWindow() = &window;
    window.show();
    window.activateWindow();
    window.setFocus();
    loop.exec();
    TrackedWindow() = nullptr;
    window.hide();
    // Events handled during the loop may have destroyed the menu; its command is then dropped.
    return IsMenu(handle) ? chosen : 0;
}

QWidget* ActivePopupMenuWindow()
{
    MenuWindow* window = TrackedWindow().data();
    while (window != nullptr && window->Child() != nullptr)
        window = window->Child();
    return window;
}

HMENU ActivePopupMenu()
{
    // The cast holds because ActivePopupMenuWindow returns a MenuWindow or null.
    const auto* window = static_cast<MenuWindow*>(ActivePopupMenuWindow());
    return window ? window->MenuHandle() : 0;
}

QImage RenderPopupMenu(HMENU handle, int selected)
{
    // There is no loop or result slot here, as the window is never shown; the members that use
    // them check for null.
    MenuWindow window(handle, nullptr, nullptr, nullptr);
    window.Select(selected);
    return window.Render();
}

} // namespace platform::ui
