/*
 * Looks up one pixel: the stored value of a direct-colour image, or a palette entry reordered to
 * put blue in the low byte.
 */
#include "tools/make-assets/ImageWriters.h"

DWORD WriterImage::ColourAt(int x, int y) const
{
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    if (!Indexed())
        return colours[at];
    const BYTE index = indices[at];
    // An index past the palette gives black instead of reading out of bounds.
    const COLORREF c = index < palette.size() ? palette[index] : 0;
    const DWORD a = static_cast<int>(index) == transIndex ? 0u : 0xFF000000u;
    return GetBValue(c) | (static_cast<DWORD>(GetGValue(c)) << 8) | (static_cast<DWORD>(GetRValue(c)) << 16) | a;
}
