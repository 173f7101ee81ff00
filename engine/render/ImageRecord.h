// A decoded engine image: frames of width x height stacked vertically in
// one pixel buffer (rows top-down), in the layout its flags name: palette
// index (and alpha) for palette images, blue, green, red, alpha otherwise.
#pragma once

#include "engine/render/PpsFormat.h"

#include <cstdint>
#include <string>
#include <vector>

struct ImageRecord {
    DWORD id = 0;
    WORD width = 0; // of one frame
    WORD height = 0;
    std::vector<BYTE> pixels; // all frames; its size is the pixel byte count
    DWORD colourKey = 256; // a palette index for palette images; 256 = none
    WORD frameCount = 0;
    DWORD flags = 0;
    // The inline palette (flag 0x04): entries of red, green, blue.
    std::vector<BYTE> ownPalette;
    // The name of the global palette (flag 0x02) until it is attached.
    std::string paletteName;
    // A global palette's entries, which belong to the palette (flag 0x02).
    const BYTE* sharedPalette = nullptr;
    WORD sharedPaletteCount = 0;
    WORD paletteCount = 0;
    std::vector<DWORD> delays; // one per frame (flag 0x10)
    std::int16_t originX = 0;
    std::int16_t originY = 0;

    bool IsPaletteImage() const { return (flags & (IMAGE_NAMED_PALETTE | IMAGE_INLINE_PALETTE)) != 0; }
    bool HasAlpha() const { return (flags & IMAGE_ALPHA) != 0; }
    int BytesPerPixel() const { return ImageBytesPerPixel(flags); }
    // The palette entries to draw with, or null when the image has none (yet).
    const BYTE* Palette() const;
    // How many entries Palette() holds (at most 256).
    int PaletteEntries() const;
    // Points a named-palette image at a loaded global palette.
    void AttachGlobalPalette(const BYTE* entries, int entryCount);
    // Frees the buffers and clears every field.
    void Release() { *this = ImageRecord {}; }
};

inline void ReleaseImageRecord(ImageRecord* record)
{
    if (record != nullptr)
        record->Release();
}
inline void FreeImageRecord(ImageRecord* record)
{
    ReleaseImageRecord(record);
}
