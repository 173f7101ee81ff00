/*
 * Builds pop-up menus whose items are drawn here, with pictures, ticks and right-aligned
 * shortcuts. An item exists twice, as an entry of the platform menu and as a record in m_items at
 * the same position; the entry carries a pointer to the record, which MeasureItem and DrawItem get
 * back as itemData. Items come one by one through InsertItem or all at once from LoadMenuTemplate,
 * which nests one CIconMenu per pop-up. Changes must keep both sides in step, and a record must
 * live as long as its entry can be drawn.
 */
#include "client/ui/IconMenu.h"

#include "client/ui/MemoryDC.h"
#include "client/ui/MenuImages.h"
#include "foundation/DailyLog.h"
#include "platform/messages/Messages.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/UiText.h"
#include "resources/Menus.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Every submenu handle any icon menu made, so a menu going can forget its own.
std::vector<HMENU>& ProcessSubmenus()
{
    static std::vector<HMENU> submenus;
    return submenus;
}

// Removes all occurrences, and a handle that is not in the list does no harm. DestroyIconMenu
// relies on that, as it also passes handles that were never listed or are already gone.
void Forget(std::vector<HMENU>& list, HMENU handle)
{
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

std::string Utf16ToGbk(std::span<const WORD> text)
{
    std::u16string units(text.begin(), text.end());
    return FromQString(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
}

RECT Rect(LONG left, LONG top, LONG right, LONG bottom)
{
    return RECT { left, top, right, bottom };
}

QFont ItemFont(bool bold)
{
    QFont font = GetMenuFont();
    font.setBold(bold);
    return font;
}

// The text as measured: a tab takes the room of a space.
int TextWidth(const QFont& font, const std::string& gbk)
{
    std::string shown = gbk;
    std::replace(shown.begin(), shown.end(), '\t', ' ');
    return QFontMetrics(font).horizontalAdvance(ToQString(shown));
}

// DrawClassic and DrawFlat unpack this by position, not by name, so the order of the fields must
// match their bindings. Two swapped bools would still compile.
struct ItemState {
    bool selected;
    bool disabled;
    bool checked;
    bool hasImage;
    int inset; // above the image column's box
};

ItemState StateOf(const DrawItemInfo& info, const CIconMenuItem& item)
{
    const RECT& rc = info.rcItem;
    // The inset centres a box of kIconHeight + 4 in the row: a row 10 pixels taller than
    // kIconHeight gives (10 − 4) / 2 = 3. A lower row gives 0 instead of a negative inset.
    return ItemState { (info.itemState & ODS_SELECTED) != 0, (info.itemState & ODS_GRAYED) != 0,
        (info.itemState & ODS_CHECKED) != 0, item.m_images && item.m_imageIndex >= 0,
        std::max(0, (static_cast<int>(rc.bottom - rc.top) - CIconMenu::kIconHeight - 4) / 2) };
}

// The sunken line across a separator's middle.
void DrawEtchedLine(DrawContext& dc, LONG left, LONG right, int middle)
{
    dc.FillSolidRect(RECT { left, middle - 1, right, middle }, GetSysColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(RECT { left, middle, right, middle + 1 }, GetSysColor(COLOR_BTNHIGHLIGHT));
}

} // namespace

CIconMenu::CIconMenu() = default;

CIconMenu::~CIconMenu()
{
    DestroyIconMenu();
}

int CIconMenu::ProcessSubmenuCount()
{
    return static_cast<int>(ProcessSubmenus().size());
}

BOOL CIconMenu::CreatePopupMenu()
{
    // A second call leaves the existing handle alone and returns FALSE. InsertItem calls this by
    // itself when there is no menu yet.
    if (m_menu != 0)
        return FALSE;
    m_menu = platform::ui::CreatePopupMenu();
    SetMenuItemDrawer(m_menu, this);
    return TRUE;
}

// The handle goes into this menu's own list and into the process-wide one. ForgetSubmenu undoes
// both, and the destructor uses the first list to find what to take out of the second.
void CIconMenu::AddSubmenu(HMENU submenu)
{
    m_submenus.push_back(submenu);
    ProcessSubmenus().push_back(submenu);
}

void CIconMenu::ForgetSubmenu(HMENU submenu)
{
    Forget(m_submenus, submenu);
    Forget(ProcessSubmenus(), submenu);
}

// Leaves the object empty but usable: m_menu is 0 again, so CreatePopupMenu can make a new menu
// and a repeated call finds nothing to destroy. Clearing m_submenuObjects runs this same method
// for the nested menus through their destructors.
void CIconMenu::DestroyIconMenu()
{
    Forget(ProcessSubmenus(), m_menu);
    for (HMENU submenu : m_submenus)
        Forget(ProcessSubmenus(), submenu);
    m_submenus.clear();
    m_submenuObjects.clear(); // each destroys its own menu and records
    m_items.clear();
    if (m_menu != 0) {
        DestroyMenu(m_menu);
        m_menu = 0;
    }
}

BOOL CIconMenu::LoadMenu(UINT resourceId)
{
    const std::span<const WORD> words = resources::FindMenuResource(resourceId);
    // An unknown resource returns before LoadMenuTemplate, so the present menu stays as it was.
    if (words.empty())
        return FALSE;
    return LoadMenuTemplate(words);
}

// Reads a menu template, a flat run of words in which an item is its flags, an id unless it is a
// pop-up, and a text ending in a zero word. The items of a pop-up follow it directly. The old
// content goes first, and a failure destroys what was built so far, so the result is a full menu
// or an empty one.
BOOL CIconMenu::LoadMenuTemplate(std::span<const WORD> words)
{
    DestroyIconMenu();
    const auto fail = [this](const char* why) {
        WriteLog("menu template: %s", why);
        DestroyIconMenu();
        return FALSE;
    };
    if (words.size() < 2)
        return fail("no header");
    // The offset is in bytes and pos counts words: an offset of 4 makes the items start at word 2
    // + 2 = 4.
    std::size_t pos = 2 + words[1] / 2; // the items start after the header and its offset
    CreatePopupMenu();
    // One entry for each menu still being filled, the innermost last. ending is set once the
    // menu's last item has been read; the menu stays open after that if this item is a pop-up
    // whose own items are still to come.
    struct Level {
        CIconMenu* menu;
        bool ending;
    };
    std::vector<Level> open { { this, false } };
    while (!open.empty()) {
        if (pos >= words.size())
            return fail("the template ends before its last item");
        UINT flags = words[pos++];
        UINT id = 0;
        // A pop-up has no id word. Reading one would take the first character of its text for the
        // id and shift all that follows.
        if (!(flags & MF_POPUP)) {
            if (pos >= words.size())
                return fail("an item without its id");
            id = words[pos++];
        }
        const auto terminator = std::find(words.begin() + static_cast<std::ptrdiff_t>(pos), words.end(), WORD(0));
        if (terminator == words.end())
            return fail("an unterminated text");
        const std::string text
            = Utf16ToGbk(words.subspan(pos, static_cast<std::size_t>(terminator - words.begin()) - pos));
        pos = static_cast<std::size_t>(terminator - words.begin()) + 1;
        const bool end = flags & MF_END;
        flags &= ~MF_END;
        CIconMenu* current = open.back().menu;
        if (flags & MF_POPUP) {
            // Marks the parent, not the new pop-up, so it has to happen before the child is pushed
            // and becomes the back of the stack.
            if (end)
                open.back().ending = true;
            if (open.size() >= static_cast<std::size_t>(kMaxLoadDepth))
                return fail("pop-ups nested too deep");
            auto submenu = std::make_unique<CIconMenu>();
            submenu->CreatePopupMenu();
            // The plain pointer stays valid after the move below, because moving a unique_ptr
            // leaves the object where it is. The child is appended while still empty and filled by
            // the next rounds of the loop.
            CIconMenu* child = submenu.get();
            current->AppendItem(text, flags, child->m_menu);
            current->m_submenuObjects.push_back(std::move(submenu));
            open.push_back({ child, false });
            continue;
        }
        current->AppendItem(text, flags, id);
        if (end)
            open.back().ending = true;
        // One item can close several menus. If the last item of a pop-up is read and that pop-up
        // was the last item of the top menu, both are popped here and the outer loop ends.
        // Shortcuts are aligned only now because the widest caption is not known before the menu
        // is complete.
        while (!open.empty() && open.back().ending) {
            open.back().menu->AlignAccelerators();
            open.pop_back();
        }
    }
    // The loaded menu's own items are text items; only its pop-ups draw themselves.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CIconMenuItem& record = *m_items[i];
        const bool popup = record.m_flags & MF_POPUP;
        ModifyMenu(m_menu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | (popup ? MF_POPUP : 0), record.m_commandId,
            record.m_text, &record);
        // MF_POPUP has to stay in the record: FindMenuOf, ModifyItem and RemoveItem tell a pop-up
        // from a command by it.
        record.m_flags = MF_BYPOSITION | (popup ? MF_POPUP : 0);
    }
    return TRUE;
}

// Builds the record only; InsertRecord puts it into the menu. A picture is looked up just for
// plain commands with an imageId of 0 or more, and the record gets an image list of its own, so no
// list is shared between items.
std::unique_ptr<CIconMenuItem> CIconMenu::MakeRecord(
    std::string_view gbkText, UINT flags, UINT idOrSubmenu, int imageId) const
{
    auto record = std::make_unique<CIconMenuItem>();
    record->m_text = std::string(gbkText);
    record->m_flags = flags;
    record->m_commandId = idOrSubmenu;
    if (imageId < 0 || (flags & (MF_POPUP | MF_SEPARATOR)))
        return record;
    int image = 0;
    // A command the toolbar lookup does not find falls back to picture 0.
    if (!FindToolbarImage(idOrSubmenu, imageId, image) || image < 0)
        image = 0;
    auto images = std::make_unique<ImageList>(kIconWidth, kIconHeight);
    const COLORREF mask = m_useBitmapBackground ? m_bitmapBackground : platform::ui::GetSysColor(COLOR_BTNFACE);
    if (AddImage(*images, imageId, mask) == 0)
        return record; // no such bitmap: an item without a picture
    // A command beyond the bitmap's pictures shows its first.
    record->m_imageIndex = image < images->Count() ? image : 0;
    record->m_imageId = imageId;
    record->m_images = std::move(images);
    return record;
}

// The menu takes the entry first and m_items follows only on success, so a refused item changes
// neither and the record is freed on return. The pointer given to the menu stays good after the
// move into m_items, as the record itself does not move.
bool CIconMenu::InsertRecord(int position, std::unique_ptr<CIconMenuItem> record)
{
    // A position below 0 or past the end means append; AppendItem uses this with −1. The menu is
    // told −1 as well, while m_items needs the real index.
    const int at = position < 0 || position > GetItemCount() ? GetItemCount() : position;
    const UINT flags = record->m_flags | MF_BYPOSITION;
    const BOOL inserted = platform::ui::InsertMenu(m_menu, static_cast<UINT>(at == GetItemCount() ? -1 : at), flags,
        record->m_commandId, record->m_text, record.get());
    if (!inserted)
        return false;
    m_items.insert(m_items.begin() + at, std::move(record));
    return true;
}

BOOL CIconMenu::AppendItem(std::string_view gbkText, UINT flags, UINT idOrSubmenu, int imageId)
{
    return InsertItem(static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubmenu, gbkText, imageId);
}

BOOL CIconMenu::InsertItem(UINT position, UINT flags, UINT id, std::string_view gbkText, int imageId)
{
    if (m_menu == 0)
        CreatePopupMenu();
    CIconMenu* holder = this;
    int at = static_cast<int>(position);
    // Without MF_BYPOSITION the position is a command id, searched for in the pop-ups too, and the
    // new item goes before that command in whichever menu holds it. If the command is not found,
    // the item becomes the first one of this menu.
    if (!(flags & MF_BYPOSITION) && !FindMenuOf(position, holder, at)) {
        holder = this;
        at = 0;
    }
    // An id of 0 that is not a pop-up makes a separator, whatever other flags came with it. For
    // other items MF_BYPOSITION is dropped because it describes the call, not the item;
    // InsertRecord adds it back for the menu.
    if (!(flags & MF_POPUP) && id == 0)
        flags = MF_SEPARATOR | MF_OWNERDRAW;
    else
        flags = (flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
    std::unique_ptr<CIconMenuItem> record = MakeRecord(gbkText, flags, id, imageId);
    // The handle is listed before the insertion, so a failed insertion has to take it out again
    // below.
    if (flags & MF_POPUP)
        holder->AddSubmenu(id);
    if (!holder->InsertRecord(at, std::move(record))) {
        if (flags & MF_POPUP)
            holder->ForgetSubmenu(id);
        return FALSE;
    }
    return TRUE;
}

// Searches in item order and goes down into a pop-up before looking at the items after it, so the
// first match in reading order wins. holder and position are written only on success. A pop-up
// added as a bare handle, with no object in m_submenuObjects, is not searched.
bool CIconMenu::FindMenuOf(UINT command, CIconMenu*& holder, int& position)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        const CIconMenuItem& record = *m_items[i];
        if (record.m_flags & MF_POPUP) {
            for (const auto& submenu : m_submenuObjects)
                if (submenu->m_menu == record.m_commandId && submenu->FindMenuOf(command, holder, position))
                    return true;
        } else if (record.m_commandId == command && !(record.m_flags & MF_SEPARATOR)) {
            holder = this;
            position = i;
            return true;
        }
    }
    return false;
}

// Changes all items with this command, here and in the nested pop-ups, not only the first. A null
// text keeps the old one, but the picture is always replaced: without a list, or with an empty
// image, the item ends up with none. The result is that of the last item changed.
BOOL CIconMenu::ModifyItem(const char* gbkText, UINT commandId, const ImageList* list, int index)
{
    std::vector<std::pair<CIconMenu*, int>> found;
    std::vector<CIconMenu*> menus { this };
    // menus grows while it is walked, which is why the loop uses an index; push_back could
    // invalidate iterators.
    for (std::size_t m = 0; m < menus.size(); ++m) {
        for (int i = 0; i < menus[m]->GetItemCount(); ++i) {
            const CIconMenuItem& record = *menus[m]->m_items[i];
            if (!(record.m_flags & (MF_POPUP | MF_SEPARATOR)) && record.m_commandId == commandId)
                found.push_back({ menus[m], i });
        }
        for (const auto& submenu : menus[m]->m_submenuObjects)
            menus.push_back(submenu.get());
    }
    if (found.empty()) {
        // The item the caller means is not there yet: it joins the menu.
        if (!AppendItem(gbkText ? gbkText : "", MF_STRING, commandId))
            return FALSE;
        found.push_back({ this, GetItemCount() - 1 });
    }
    BOOL result = FALSE;
    for (const auto& [menu, position] : found) {
        CIconMenuItem& record = *menu->m_items[position];
        if (gbkText != nullptr)
            record.m_text = gbkText;
        record.m_images.reset();
        record.m_imageIndex = -1;
        record.m_imageId = -1;
        if (list != nullptr && !list->Image(index).isNull()) {
            // The picture goes into a new list that belongs to the record, so its index there is
            // 0, whatever index it had in the caller's list.
            record.m_images = std::make_unique<ImageList>(list->Width(), list->Height());
            record.m_images->Add(list->Image(index));
            record.m_imageIndex = 0;
            record.m_imageId = 0;
        }
        record.m_flags = (record.m_flags | MF_OWNERDRAW) & ~MF_BYPOSITION;
        result = platform::ui::ModifyMenu(menu->m_menu, static_cast<UINT>(position), record.m_flags | MF_BYPOSITION,
            commandId, record.m_text, &record);
    }
    return result;
}

// By command, the item may sit in a nested pop-up, so the call is repeated on the menu that holds
// it, with the position found there.
BOOL CIconMenu::RemoveItem(UINT position, UINT flags)
{
    if (!(flags & MF_BYPOSITION)) {
        CIconMenu* holder = nullptr;
        int at = 0;
        if (!FindMenuOf(position, holder, at))
            return FALSE;
        return holder->RemoveItem(static_cast<UINT>(at), MF_BYPOSITION);
    }
    if (position >= static_cast<UINT>(GetItemCount()))
        return FALSE;
    const CIconMenuItem& record = *m_items[position];
    // The flag and the handle are copied out before the removal, as the record they come from is
    // erased at the end. If the menu refuses the removal, nothing has been changed yet.
    const bool popup = record.m_flags & MF_POPUP;
    const HMENU submenu = popup ? record.m_commandId : 0;
    if (!platform::ui::RemoveMenu(m_menu, position, MF_BYPOSITION))
        return FALSE;
    if (popup) {
        ForgetSubmenu(submenu);
        // The submenu goes with its records, its own pop-ups and its handle.
        const auto object = std::find_if(m_submenuObjects.begin(), m_submenuObjects.end(),
            [submenu](const auto& kept) { return kept->m_menu == submenu; });
        if (object != m_submenuObjects.end())
            m_submenuObjects.erase(object);
    }
    m_items.erase(m_items.begin() + position);
    return TRUE;
}

// Only the record gets the new text. MeasureItem and DrawCaption read it from there, so an item
// drawn here shows it the next time it is painted.
BOOL CIconMenu::SetMenuText(UINT position, std::string_view gbkText, UINT flags)
{
    if (!(flags & MF_BYPOSITION)) {
        CIconMenu* holder = nullptr;
        int at = 0;
        if (!FindMenuOf(position, holder, at))
            return FALSE;
        return holder->SetMenuText(static_cast<UINT>(at), gbkText, MF_BYPOSITION);
    }
    if (position >= static_cast<UINT>(GetItemCount()))
        return FALSE;
    m_items[position]->m_text = std::string(gbkText);
    return TRUE;
}

// Goes through the handle at that position to find the object. The result is null for a plain item
// and for a pop-up without an object in m_submenuObjects; the menu keeps ownership of what it
// returns.
CIconMenu* CIconMenu::GetSubMenu(int position) const
{
    const HMENU handle = platform::ui::GetSubMenu(m_menu, position);
    for (const auto& submenu : m_submenuObjects)
        if (handle != 0 && submenu->m_menu == handle)
            return submenu.get();
    return nullptr;
}

const CIconMenuItem* CIconMenu::GetItem(int position) const
{
    return position >= 0 && position < GetItemCount() ? m_items[position].get() : nullptr;
}

// With TPM_RETURNCMD the caller gets the chosen command itself and nothing is posted. Otherwise
// the command goes to ownerHandle as WM_COMMAND, and the return value only says whether something
// was chosen: 1 or 0.
UINT CIconMenu::TrackPopupMenu(UINT flags, int x, int y, QWidget* owner, HWND ownerHandle)
{
    const UINT command = platform::ui::TrackPopupMenu(m_menu, flags, x, y, owner);
    if (flags & TPM_RETURNCMD)
        return command;
    if (command != 0 && ownerHandle != 0)
        PostMessage(ownerHandle, WM_COMMAND, command, 0);
    return command != 0 ? 1 : 0;
}

// Pads the text before the tab with spaces until it is as wide as the widest caption plus one
// space. With spaces 4 pixels wide and a widest caption of 50 the goal is 54, so a caption of 30
// gets six spaces. Items without a tab count for the width but stay unchanged. A second run would
// add one more space, so it belongs at the end of loading.
void CIconMenu::AlignAccelerators()
{
    const QFont font = GetMenuFont();
    int widest = 0;
    for (const auto& record : m_items) {
        const std::size_t tab = record->m_text.find('\t');
        widest = std::max(widest, TextWidth(font, record->m_text.substr(0, tab) + " "));
    }
    for (const auto& record : m_items) {
        const std::size_t tab = record->m_text.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string before = record->m_text.substr(0, tab);
        const std::string after = record->m_text.substr(tab);
        while (TextWidth(font, before) < widest)
            before += ' ';
        record->m_text = before + after;
        platform::ui::ModifyMenu(m_menu, record->m_commandId, record->m_flags & ~MF_BYPOSITION, record->m_commandId,
            record->m_text, record.get());
    }
}

COLORREF CIconMenu::LightenColor(COLORREF color, double factor)
{
    // Written as a negated test so that a NaN is turned away too. Inside the range, a channel of
    // 100 with factor 0.35 becomes 0.35 × 155 + 100 = 154.25, cut to 154.
    if (!(factor > 0.0 && factor <= 1.0))
        return color;
    const auto lighten = [factor](int c) { return static_cast<BYTE>(std::trunc(factor * (255 - c) + c)); };
    return RGB(lighten(GetRValue(color)), lighten(GetGValue(color)), lighten(GetBValue(color)));
}

void CIconMenu::DrawTick(DrawContext& dc, int x, int y, COLORREF color)
{
    // The top of each of the seven columns, three pixels tall: the stroke runs down to the third
    // column and then up to the right, filling a box of 7 by 7.
    static constexpr int kStart[] = { 2, 3, 4, 3, 2, 1, 0 };
    for (int i = 0; i < 7; ++i)
        dc.FillSolidRect(Rect(x + i, y + kStart[i], x + i + 1, y + kStart[i] + 3), color);
}

void CIconMenu::DrawBullet(DrawContext& dc, int x, int y, COLORREF color)
{
    // The painter belongs to the drawing context, so its state is saved and put back for whatever
    // is drawn next.
    QPainter& painter = dc.Painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(color));
    painter.drawEllipse(x, y, 6, 6);
    painter.restore();
}

// Turns a picture into a sunken grey outline for disabled items. It is first laid on the ground
// colour, so that transparent parts equal the ground; pixels in the ground, face or highlight
// colour then count as background and stay transparent in the result.
QImage CIconMenu::EmbossImage(const QImage& image, COLORREF ground)
{
    QImage composed(image.size(), QImage::Format_RGB32);
    composed.fill(ToQColor(ground));
    {
        // The inner block ends the painter before the pixels of composed are read.
        QPainter painter(&composed);
        painter.drawImage(0, 0, image);
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const auto isShape = [&](int x, int y) {
        const QRgb p = composed.pixel(x, y);
        const COLORREF c = RGB(qRed(p), qGreen(p), qBlue(p));
        return c != face && c != highlight && c != ground;
    };
    QImage result(image.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    const QRgb light = ToQColor(highlight).rgb();
    const QRgb dark = ToQColor(GetSysColor(COLOR_BTNSHADOW)).rgb();
    // The light copy, one pixel right and down, has to come before the dark one. With shape pixels
    // at (3, 3) and (4, 4), the light pixel put at (4, 4) is then covered by the dark one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isShape(x, y) && x + 1 < image.width() && y + 1 < image.height())
                result.setPixel(x + 1, y + 1, light);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isShape(x, y))
                result.setPixel(x, y, dark);
    return result;
}

bool CIconMenu::IsFlatLook()
{
    return GetSysColor(COLOR_BTNFACE) != GetSysColor(COLOR_MENU);
}

// Must choose the font as DrawItem does, or a bold caption would get too little room. An
// m_boldItem of 0 means that no item is bold.
void CIconMenu::MeasureItem(MeasureItemInfo& info)
{
    const auto* record = static_cast<const CIconMenuItem*>(info.itemData);
    if (record == nullptr)
        return;
    if (record->m_flags & MF_SEPARATOR) {
        // A separator asks for no width, so it does not widen the menu, and takes half the usual
        // height.
        info.itemWidth = 0;
        info.itemHeight = static_cast<UINT>(GetMenuItemHeight() / 2);
        return;
    }
    const int textWidth = TextWidth(ItemFont(m_boldItem != 0 && record->m_commandId == m_boldItem), record->m_text);
    int width = textWidth + 2 * kIconWidth + 1;
    if (record->m_extraImages != nullptr && record->m_extraImages->Count() > 0) {
        const int count = record->m_extraImages->Count();
        // Room for the extra pictures: three of 16 pixels with spacing 2 and margin 4 need 48 + 4
        // + 4 = 56.
        width += record->m_extraImages->Width() * count + (count - 1) * record->m_extraSpacing + record->m_extraMargin;
    }
    info.itemWidth = static_cast<UINT>(width);
    info.itemHeight = static_cast<UINT>(std::max(kIconHeight + 4, GetMenuItemHeight()));
}

// Draws the part before the first tab at the left and the part after the last tab at the right,
// ending kIconWidth before the edge. Text between two tabs is not shown: "A\tB\tC" draws A and C.
void CIconMenu::DrawCaption(DrawContext& dc, const CIconMenuItem& item, RECT rect, COLORREF color)
{
    dc.SetTextColor(color);
    dc.SetBkMode(BkMode::Transparent);
    const std::size_t first = item.m_text.find('\t');
    if (first == std::string::npos) {
        dc.DrawText(item.m_text, rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        return;
    }
    RECT left = rect;
    dc.DrawText(std::string_view(item.m_text).substr(0, first), left, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    RECT right = rect;
    right.right -= kIconWidth;
    const std::size_t last = item.m_text.rfind('\t');
    dc.DrawText(std::string_view(item.m_text).substr(last + 1), right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void CIconMenu::DrawItem(const DrawItemInfo& info)
{
    const auto* record = static_cast<const CIconMenuItem*>(info.itemData);
    if (record == nullptr || info.dc == nullptr)
        return;
    // The font is set before the two styles part, as both draw their captions with whatever the
    // context holds. The off-screen context below needs it handed over.
    info.dc->SelectFont(ItemFont(m_boldItem != 0 && record->m_commandId == m_boldItem));
    if (!IsFlatLook()) {
        DrawClassic(info, *record);
        return;
    }
    if (info.itemState & ODS_GRAYED) {
        // A disabled item shows no selection and is drawn off-screen in one piece.
        DrawItemInfo plain = info;
        plain.itemState &= ~ODS_SELECTED;
        CMemoryDC memory(*info.dc, info.rcItem);
        memory->SelectFont(info.dc->Font());
        DrawFlat(memory.Dc(), plain, *record);
        return;
    }
    DrawFlat(*info.dc, info, *record);
}

void CIconMenu::DrawClassic(const DrawItemInfo& info, const CIconMenuItem& item)
{
    DrawContext& dc = *info.dc;
    const RECT rc = info.rcItem;
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    if (item.m_flags & MF_SEPARATOR) {
        dc.FillSolidRect(rc, background);
        DrawEtchedLine(dc, rc.left, rc.right, (rc.top + rc.bottom) / 2);
        return;
    }
    const auto [selected, disabled, checked, hasImage, m] = StateOf(info, item);
    dc.FillSolidRect(rc, background);
    // With a picture or a tick the highlight starts after the image column, which keeps its own
    // frame and background.
    if (selected)
        dc.FillSolidRect((hasImage || checked) ? Rect(rc.left + kIconWidth + 5, rc.top, rc.right, rc.bottom) : rc,
            GetSysColor(COLOR_HIGHLIGHT));
    if (hasImage) {
        const RECT frame = Rect(rc.left + 1, rc.top + m + 1, rc.left + kIconWidth + 3, rc.top + m + kIconHeight + 3);
        if (checked && !selected)
            dc.FillSolidRect(frame, GetSysColor(COLOR_3DLIGHT));
        // A disabled picture gets no 3D frame. For the others the two edge colours change places:
        // shadow first looks pressed in for a checked item, highlight first looks raised for a
        // selected one.
        if (disabled) {
            dc.DrawImage(rc.left + 2, rc.top + m + 2, EmbossImage(item.m_images->Image(item.m_imageIndex), background));
        } else {
            item.m_images->Draw(dc, item.m_imageIndex, rc.left + 2, rc.top + m + 2);
            if (checked)
                dc.Draw3dRect(frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            else if (selected)
                dc.Draw3dRect(frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
    } else if (checked) {
        const RECT box = Rect(rc.left + 1, rc.top + m + 2, rc.left + kIconWidth + 1, rc.top + m + kIconHeight + 2);
        dc.FillSolidRect(box, GetSysColor(selected ? COLOR_MENU : COLOR_3DLIGHT));
        dc.Draw3dRect(box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (item.m_flags & MF_RADIOCHECK)
            DrawBullet(dc, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
        else
            DrawTick(dc, box.left + 4, box.top + 4, GetSysColor(COLOR_MENUTEXT));
    }
    RECT caption = Rect(rc.left + kIconWidth + 9, rc.top, rc.right, rc.bottom);
    if (disabled) {
        if (selected) {
            DrawCaption(dc, item, caption, background);
        } else {
            // The light copy, shifted by one pixel, goes first and the grey text over it, which
            // makes the caption look engraved. On the highlight a single caption in the background
            // colour is used instead.
            RECT shadow = Rect(caption.left + 1, caption.top + 1, caption.right + 1, caption.bottom + 1);
            DrawCaption(dc, item, shadow, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawCaption(dc, item, caption, kDisabledTextColor);
        }
    } else {
        DrawCaption(dc, item, caption, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
    if (item.m_extraImages != nullptr) {
        // Starts right after the measured text, so it depends on the font DrawItem selected. With
        // a width of 16 and spacing 2, each picture stands 18 pixels after the one before.
        int x = caption.left + TextWidth(dc.Font(), item.m_text) + item.m_extraMargin;
        for (int i = 0; i < item.m_extraImages->Count(); ++i) {
            const QImage picture = item.m_extraImages->Image(i);
            dc.DrawImage(x, rc.top + m + item.m_extraOffset + 2, disabled ? EmbossImage(picture, background) : picture);
            x += item.m_extraImages->Width() + item.m_extraSpacing;
        }
    }
}

void CIconMenu::DrawFlat(DrawContext& dc, const DrawItemInfo& info, const CIconMenuItem& item)
{
    const RECT rc = info.rcItem;
    COLORREF strip = GetSysColor(COLOR_BTNFACE);
    COLORREF menu = GetSysColor(COLOR_MENU);
    const bool differ = strip != menu;
    if (!differ) {
        strip = LightenColor(strip, 0.35);
        menu = RGB(255, 255, 255);
    }
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The higher the factor, the paler the colour: a highlight channel of 0 becomes 178 with 0.7
    // and 216 with 0.85, so a check box still stands out on a selected row.
    const COLORREF selection = LightenColor(highlight, differ ? 0.7 : 0.85);
    const COLORREF checkGround = LightenColor(highlight, 0.85);
    const RECT stripRect = Rect(rc.left, rc.top, rc.left + kIconWidth + 5, rc.bottom);
    if (item.m_flags & MF_SEPARATOR) {
        dc.FillSolidRect(rc, menu);
        dc.FillSolidRect(stripRect, strip);
        // The line begins at kIconWidth + 5 + 4, the same left edge as the captions.
        DrawEtchedLine(dc, stripRect.right + 4, rc.right, (rc.top + rc.bottom) / 2);
        return;
    }
    const auto [selected, disabled, checked, hasImage, m] = StateOf(info, item);
    if (selected) {
        // The selection covers the whole row including the strip, so the strip is painted only for
        // the other rows.
        dc.FillSolidRect(rc, selection);
        dc.Draw3dRect(rc, highlight, highlight);
    } else {
        dc.FillSolidRect(rc, menu);
        dc.FillSolidRect(stripRect, strip);
    }
    if (hasImage) {
        if (checked) {
            const RECT ground = Rect(rc.left + 1, rc.top, rc.left + kIconWidth + 4, rc.bottom - (differ ? 1 : 0));
            dc.FillSolidRect(ground, checkGround);
            dc.Draw3dRect(ground, highlight, highlight);
            if (selected)
                dc.Draw3dRect(Rect(rc.left, rc.top, rc.left + kIconWidth + 4, rc.bottom), highlight, highlight);
        }
        // The embossing needs the colour that really lies under the picture, since it takes pixels
        // of that colour for background.
        if (disabled)
            dc.DrawImage(rc.left + 2, rc.top + m + 2,
                EmbossImage(item.m_images->Image(item.m_imageIndex), selected ? selection : strip));
        else
            item.m_images->Draw(dc, item.m_imageIndex, rc.left + 2, rc.top + m + 2);
    } else if (checked) {
        const RECT box = Rect(
            rc.left + 2, rc.top + m + 2, rc.left + kIconWidth + 2, rc.top + m + kIconHeight + 2 + (differ ? 1 : 0));
        dc.FillSolidRect(box, checkGround);
        dc.Draw3dRect(box, highlight, highlight);
        if (item.m_flags & MF_RADIOCHECK)
            DrawBullet(dc, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
        else
            DrawTick(dc, box.left + 5, box.top + 4, GetSysColor(COLOR_MENUTEXT));
    }
    const RECT caption = Rect(rc.left + kIconWidth + 9, rc.top, rc.right, rc.bottom);
    COLORREF text = GetSysColor(COLOR_MENUTEXT);
    if (disabled)
        text = differ ? kDisabledTextColor : LightenColor(kDisabledTextColor, 0.55);
    DrawCaption(dc, item, caption, text);
}
