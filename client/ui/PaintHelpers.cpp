/*
 * Forwards tiling to the drawing context, and measures text by selecting the font briefly and then
 * restoring the previous one.
 */
#include "client/ui/PaintHelpers.h"

void TileBitmap(platform::ui::DrawContext& dc, const RECT& rect, const QImage& bitmap, COLORREF color)
{
    dc.TileImage(rect, bitmap, color);
}

SIZE GetTextSize(platform::ui::DrawContext& dc, const QFont& font, std::string_view text)
{
    const QFont previous = dc.SelectFont(font);
    const SIZE size = dc.GetTextExtent(text);
    dc.SelectFont(previous);
    return size;
}
