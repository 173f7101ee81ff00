/*
 * Picks the palette an image draws with, the shared named one before the inline one, and limits
 * how many of its entries may be read.
 */
#include "engine/render/ImageRecord.h"

#include <algorithm>

const BYTE* ImageRecord::Palette() const
{
    if (flags & IMAGE_NAMED_PALETTE)
        return sharedPalette;
    if ((flags & IMAGE_INLINE_PALETTE) && !ownPalette.empty())
        return ownPalette.data();
    return nullptr;
}

int ImageRecord::PaletteEntries() const
{
    if (flags & IMAGE_NAMED_PALETTE)
        return sharedPalette != nullptr ? std::min<int>(sharedPaletteCount, kMaxPaletteEntries) : 0;
    if (flags & IMAGE_INLINE_PALETTE)
        return std::min<int>(static_cast<int>(ownPalette.size() / 3), kMaxPaletteEntries);
    return 0;
}

// Only the pointer is kept, so the entries must outlive their use by this record.
void ImageRecord::AttachGlobalPalette(const BYTE* entries, int entryCount)
{
    paletteName.clear();
    sharedPalette = entries;
    // Clamped before narrowing: 65537 becomes 256 instead of wrapping to 1.
    sharedPaletteCount = static_cast<WORD>(std::clamp(entryCount, 0, static_cast<int>(kMaxPaletteEntries)));
}
