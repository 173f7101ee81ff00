// The settings a text is drawn with: font, colour, spacing, margins and
// wrapping. Copied whole between renderers and canvases, and saved by the
// renderer while it draws.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <cstdint>

struct TextState {
    char face[32] = {}; // zero-terminated GBK face name
    COLORREF colour = 0; // red in the low byte; the top byte is ignored when drawing
    int32_t size = 0; // character height in pixels, at most 300
    int32_t wideAdvance = 0; // advance of a double-byte character; always the size
    int32_t weight = 0; // 400 normal, 700 bold
    int32_t pitch = 0; // extra pixels between characters
    int32_t rowSpace = 0; // extra pixels between lines
    int32_t leftMargin = 0;
    int32_t rightMargin = 0; // pixels kept free at the right edge
    int32_t wrap = 0; // 1: lines that are too long go on in the next line
    int32_t underline = 0;
    int32_t italic = 0;
};
static_assert(sizeof(TextState) == 76);
static_assert(offsetof(TextState, colour) == 32 && offsetof(TextState, italic) == 72);
