// Painting helpers the panes and the game share.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/ui/DrawContext.h"

#include <QFont>
#include <QImage>
#include <string_view>

// Fills the rectangle with copies of the bitmap on a grid anchored at the
// context's origin: the pixel at (x, y) shows the bitmap's pixel (x mod
// width, y mod height), so neighbouring rectangles join without seams. A
// bitmap without width (none) fills with the colour instead.
void TileBitmap(platform::ui::DrawContext& dc, const RECT& rect, const QImage& bitmap, COLORREF color);

// The width and height of the whole (GBK) text in that font; the context
// keeps the font it had.
SIZE GetTextSize(platform::ui::DrawContext& dc, const QFont& font, std::string_view text);
