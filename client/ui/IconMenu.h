// The program's pop-up menu: items drawn by the program with an image
// column on the left (check marks, bullets and pictures), a bold default
// item, accelerator texts aligned on the right, in a classic 3-D look or a
// flat look chosen from the system colours. A menu object lives for one
// pop-up: built or loaded from a menu resource, tracked, destroyed.
#pragma once

#include "client/ui/IconMenuItem.h"
#include "platform/ui/Menus.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QWidget;
namespace platform::ui {
class DrawContext;
}

class CIconMenu : public platform::ui::MenuItemDrawer {
public:
    static constexpr int kMaxLoadDepth = 8; // nesting a menu template may have

    CIconMenu();
    ~CIconMenu() override;
    CIconMenu(const CIconMenu&) = delete;
    CIconMenu& operator=(const CIconMenu&) = delete;

    platform::ui::HMENU GetSafeHmenu() const { return m_menu; }
    BOOL CreatePopupMenu();
    // The menu resource of that id; 0 when it is missing or malformed.
    BOOL LoadMenu(UINT resourceId);
    // A menu template's words; 0 for one that ends early, lacks an end
    // mark, has an unterminated text or nests deeper than kMaxLoadDepth.
    BOOL LoadMenuTemplate(std::span<const WORD> words);

    // An image id of 0 or more takes the item's picture from the bitmap
    // resource of that id (the toolbar's image of the command, else the first).
    BOOL AppendItem(std::string_view gbkText, UINT flags, UINT idOrSubmenu, int imageId = -1);
    BOOL InsertItem(UINT position, UINT flags, UINT id, std::string_view gbkText, int imageId = -1);
    // Every item of the command in the whole tree gets the text (when not
    // null) and image `index` of the list (no image without a list).
    BOOL ModifyItem(const char* gbkText, UINT commandId, const platform::ui::ImageList* list, int index);
    BOOL RemoveItem(UINT position, UINT flags);
    BOOL SetMenuText(UINT position, std::string_view gbkText, UINT flags);
    void SetBoldItem(UINT commandId) { m_boldItem = commandId; }
    void DestroyIconMenu();

    // The menu object of the pop-up at that position (one this menu made); null otherwise.
    CIconMenu* GetSubMenu(int position) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const CIconMenuItem* GetItem(int position) const;
    // Shows the menu; with TPM_RETURNCMD the command (0 when cancelled), else
    // the command is posted to the owner as WM_COMMAND and 1 returned when one was chosen.
    UINT TrackPopupMenu(UINT flags, int x, int y, QWidget* owner, HWND ownerHandle = 0);

    void MeasureItem(platform::ui::MeasureItemInfo& info) override;
    void DrawItem(const platform::ui::DrawItemInfo& info) override;

    // The flat look when the menu colour differs from the button face.
    static bool IsFlatLook();
    static COLORREF LightenColor(COLORREF color, double factor);
    static void DrawTick(platform::ui::DrawContext& dc, int x, int y, COLORREF color);
    static void DrawBullet(platform::ui::DrawContext& dc, int x, int y, COLORREF color);
    // The item's image as the disabled look shows it: its shape in the
    // highlight colour one pixel down-right, then in the shadow colour.
    static QImage EmbossImage(const QImage& image, COLORREF ground);
    // Spaces before each tab, so every accelerator starts at one x.
    void AlignAccelerators();
    // How many submenu handles all icon menus of the process hold.
    static int ProcessSubmenuCount();

    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 15;
    static constexpr COLORREF kDisabledTextColor = 0x808080;

private:
    void DrawClassic(const platform::ui::DrawItemInfo& info, const CIconMenuItem& item);
    void DrawFlat(platform::ui::DrawContext& dc, const platform::ui::DrawItemInfo& info, const CIconMenuItem& item);
    void DrawCaption(platform::ui::DrawContext& dc, const CIconMenuItem& item, RECT rect, COLORREF color);
    void AddSubmenu(platform::ui::HMENU submenu);
    void ForgetSubmenu(platform::ui::HMENU submenu);
    // The menu object and position that hold the command, depth first.
    bool FindMenuOf(UINT command, CIconMenu*& holder, int& position);
    std::unique_ptr<CIconMenuItem> MakeRecord(
        std::string_view gbkText, UINT flags, UINT idOrSubmenu, int imageId) const;
    bool InsertRecord(int position, std::unique_ptr<CIconMenuItem> record);

    platform::ui::HMENU m_menu = 0;
    std::vector<std::unique_ptr<CIconMenuItem>> m_items; // in position order
    std::vector<platform::ui::HMENU> m_submenus;
    std::vector<std::unique_ptr<CIconMenu>> m_submenuObjects; // the pop-ups LoadMenu made
    UINT m_boldItem = 0;
    COLORREF m_bitmapBackground = 0xC0C0C0;
    bool m_useBitmapBackground = false; // else added bitmaps are masked by the button face colour
};
