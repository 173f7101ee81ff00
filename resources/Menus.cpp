/*
 * Turns the item tables of two menus into binary menu templates and hands them out by id.
 * FindMenuResource builds both on its first call through BuildMenuTemplate, which converts each
 * text from GBK to UTF-8 and then to UTF-16.
 */
#include "resources/Menus.h"

#include "platform/base/GbkText.h"
#include "resources/MenuIds.h"

#include <map>

namespace resources {

namespace {

constexpr WORD kPopup = 0x10;
constexpr WORD kEnd = 0x80;

// The first row is the pop-up itself and, as the only item of the top level, also its end (0x90);
// the rows after it are its contents. An item added at the bottom must take over kEnd from the row
// before it.
const MenuTemplateItem kPlayerListMenu[] = {
    { kPopup | kEnd, 0, "playerlist" },
    { 0, ID_PLAYER_HELLO, "hello" },
    { 0, 0, "" },
    { 0, ID_PLAYER_DETAILS, "详细信息" },
    { 0, 0, "" },
    { 0, ID_PLAYER_LEVEL, "级别" },
    { 0, ID_PLAYER_SCORE, "积分" },
    { 0, ID_PLAYER_SILVER, "银子" },
    { 0, 0, "" },
    { 0, ID_PLAYER_ALLOW_LOOK, "允许看牌" },
    { 0, 0, "" },
    { kEnd, ID_PLAYER_CALL, "呼叫玩家" },
};

const MenuTemplateItem kSkinMenu[] = {
    { kPopup | kEnd, 0, "skin" },
    { kEnd, ID_SKIN_PLACEHOLDER, "更多皮肤..." },
};

// UTF-8 (valid, from our own conversion) to UTF-16 code units.
void AppendUtf16(std::vector<WORD>& words, const std::string& utf8)
{
    // For example E7 BA A7: the lead gives length 3 and the bits 7, then 7 → 0x1FA → 0x7EA7, a
    // single word.
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // Beyond 16 bits a character takes a surrogate pair: 0x20000 less 0x10000 gives 0xD840 and
        // 0xDC00.
        if (code >= 0x10000) {
            code -= 0x10000;
            words.push_back(static_cast<WORD>(0xD800 + (code >> 10)));
            words.push_back(static_cast<WORD>(0xDC00 + (code & 0x3FF)));
        } else {
            words.push_back(static_cast<WORD>(code));
        }
    }
}

} // namespace

std::vector<WORD> BuildMenuTemplate(std::span<const MenuTemplateItem> items)
{
    std::vector<WORD> words { 0, 0 }; // version, header offset
    for (const MenuTemplateItem& item : items) {
        words.push_back(item.flags);
        // A reader expects a pop-up's text right after its flags, so an id word here would be read
        // as text.
        if (!(item.flags & kPopup))
            words.push_back(item.id);
        AppendUtf16(words, platform::GbkToUtf8(item.text));
        words.push_back(0);
    }
    return words;
}

std::span<const WORD> FindMenuResource(unsigned id)
{
    // Built once and never changed, so the spans returned stay valid until the program ends.
    static const std::map<unsigned, std::vector<WORD>> menus = {
        { IDR_PLAYERLIST_MENU, BuildMenuTemplate(kPlayerListMenu) },
        { IDR_SKIN_MENU, BuildMenuTemplate(kSkinMenu) },
    };
    const auto found = menus.find(id);
    return found == menus.end() ? std::span<const WORD>() : std::span<const WORD>(found->second);
}

} // namespace resources
