// The body of one mark-up tag (the text between "<" and ">"), read into the
// items the renderer applies. Reading is separate from applying: an item that
// is not understood stops the list, and when it is the first one the "tag" is
// no tag at all but text.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <string_view>
#include <vector>

enum class TagItemKind {
    Colour, // color=N, c=N
    Rgb, // rgb=R,G,B
    EndColour,
    Size,
    EndSize,
    FontName,
    EndFontName,
    Bold,
    EndBold,
    Underline,
    EndUnderline,
    Italic,
    EndItalic,
    RowSpace,
    EndRowSpace,
    Pitch,
    EndPitch,
    RightMargin,
    EndRightMargin,
    LeftMargin,
    EndLeftMargin,
    Break,
};

struct TagItem {
    TagItemKind kind = TagItemKind::Break;
    std::string value; // as written (lower-cased), "" when missing
    int number = 0; // the value read as atoi reads it
    COLORREF colour = 0; // Colour and Rgb
};

struct MarkupTag {
    enum class Kind {
        NotATag, // the first item is not understood: the "<" is text
        Items,
        Script, // "script:..." — kept, nothing drawn
        Comment, // "//:..." — nothing at all
    };
    Kind kind = Kind::NotATag;
    std::vector<TagItem> items; // the items before the first one not understood
    std::string body; // the lower-cased body
};

MarkupTag ReadMarkupTag(std::string_view body);
