/*
 * Turns the body of a tag into a list of items: the text is lower-cased, the script and comment
 * forms are told apart by their first token, and the rest is split at semicolons into names with
 * optional values. Names are looked up in a table, and reading ends at the first item that is
 * unknown or has a malformed value.
 */
#include "engine/text/MarkupTag.h"

#include "engine/core/EngineText.h"

#include <array>
#include <utility>

namespace {

struct ItemName {
    std::string_view name;
    TagItemKind kind;
};

constexpr std::array kItemNames {
    ItemName { "color", TagItemKind::Colour },
    ItemName { "c", TagItemKind::Colour },
    ItemName { "rgb", TagItemKind::Rgb },
    ItemName { "/color", TagItemKind::EndColour },
    ItemName { "size", TagItemKind::Size },
    ItemName { "/size", TagItemKind::EndSize },
    ItemName { "fontname", TagItemKind::FontName },
    ItemName { "/fontname", TagItemKind::EndFontName },
    ItemName { "bold", TagItemKind::Bold },
    ItemName { "/bold", TagItemKind::EndBold },
    ItemName { "underline", TagItemKind::Underline },
    ItemName { "/underline", TagItemKind::EndUnderline },
    ItemName { "italic", TagItemKind::Italic },
    ItemName { "/italic", TagItemKind::EndItalic },
    ItemName { "rowspace", TagItemKind::RowSpace },
    ItemName { "/rowspace", TagItemKind::EndRowSpace },
    ItemName { "pitch", TagItemKind::Pitch },
    ItemName { "/pitch", TagItemKind::EndPitch },
    ItemName { "rightmargin", TagItemKind::RightMargin },
    ItemName { "/rightmargin", TagItemKind::EndRightMargin },
    ItemName { "leftmargin", TagItemKind::LeftMargin },
    ItemName { "/leftmargin", TagItemKind::EndLeftMargin },
    ItemName { "break", TagItemKind::Break },
};

bool FindKind(std::string_view name, TagItemKind& kind)
{
    for (const ItemName& item : kItemNames) {
        if (item.name == name) {
            kind = item.kind;
            return true;
        }
    }
    return false;
}

// The first token: up to the first ':' (or the end), leading spaces skipped.
std::string_view FirstToken(std::string_view body)
{
    // For "script:abc" the result is "script"; a body of nothing but spaces gives an empty token,
    // which matches neither special form.
    const std::size_t start = body.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    body.remove_prefix(start);
    return body.substr(0, body.find(':'));
}

// Reads one item's value into the item; false when the value is malformed.
bool ReadValue(TagItem& item)
{
    item.number = ToInt(item.value);
    if (item.kind == TagItemKind::Colour) {
        item.colour = static_cast<COLORREF>(item.number);
    } else if (item.kind == TagItemKind::Rgb) {
        // "rgb=255,0,16" yields RGB(255, 0, 16). The casts keep the low eight bits, so a part of
        // 256 counts as 0.
        std::vector<std::string> parts;
        if (SplitComma(item.value, parts) != 3)
            return false;
        item.colour = RGB(
            static_cast<BYTE>(ToInt(parts[0])), static_cast<BYTE>(ToInt(parts[1])), static_cast<BYTE>(ToInt(parts[2])));
    }
    return true;
}

} // namespace

MarkupTag ReadMarkupTag(std::string_view text)
{
    MarkupTag tag;
    tag.body = std::string(text);
    LowerCaseGbk(tag.body);
    // The views taken from here on point into tag.body, which must not change while they are in
    // use.
    const std::string_view body = tag.body;
    const std::string_view first = FirstToken(body);
    if (first == "script") {
        tag.kind = MarkupTag::Kind::Script;
        return tag;
    }
    if (first == "//") {
        tag.kind = MarkupTag::Kind::Comment;
        return tag;
    }

    std::size_t pos = 0;
    bool understood = true;
    while (understood) {
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == ';'))
            ++pos;
        if (pos >= body.size())
            break;
        // For "size=20;bold" the first round takes "size" and "20" and stops at the ';', the
        // second takes "bold" with an empty value. A space before the '=' stays part of the name,
        // so "size =20" is not recognised.
        const std::size_t nameEnd = std::min(body.find_first_of("=;", pos), body.size());
        TagItem item;
        const std::string_view name = body.substr(pos, nameEnd - pos);
        pos = nameEnd;
        if (pos < body.size() && body[pos] == '=') {
            while (pos < body.size() && (body[pos] == ' ' || body[pos] == '='))
                ++pos;
            const std::size_t valueEnd = std::min(body.find(';', pos), body.size());
            item.value = std::string(body.substr(pos, valueEnd - pos));
            pos = valueEnd;
        }
        understood = FindKind(name, item.kind) && ReadValue(item);
        // Items read before the bad one are kept, and the rest of the body is dropped.
        if (understood)
            tag.items.push_back(std::move(item));
        else if (tag.items.empty())
            return tag; // NotATag
    }
    // A body of only spaces and semicolons also gets here, with no items: it counts as a tag that
    // changes nothing.
    tag.kind = MarkupTag::Kind::Items;
    return tag;
}
