// The program's menu resources, kept as tables of items and handed out as
// the system's menu template: 16-bit little-endian words, a 4-byte header
// (version 0, offset 0), then per item a flags word, an id word (not for
// pop-ups) and the zero-terminated UTF-16 text; MF_END (0x80) marks the last
// item of each level.
#pragma once

#include "platform/base/Win32Types.h"

#include <span>
#include <vector>

namespace resources {

struct MenuTemplateItem {
    WORD flags; // MF_POPUP 0x10, MF_END 0x80, MF_GRAYED 0x1, ...
    WORD id; // unused for a pop-up
    const char* text; // GBK; empty for a separator (id 0)
};

// The words of a menu made of the items in order.
std::vector<WORD> BuildMenuTemplate(std::span<const MenuTemplateItem> items);
// The template of that id; empty when the program has none.
std::span<const WORD> FindMenuResource(unsigned id);

} // namespace resources
