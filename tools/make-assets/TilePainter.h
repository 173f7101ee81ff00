// The tile pictures of a skin: one upright tile of any size, face up (the 47
// pictures in the order of the tile image index: the three suits' ranks 1-9,
// the seven honours, twelve flowers, the back) or its back.
#pragma once

#include "tools/make-assets/PixelCanvas.h"

#include <cstdint>
#include <string>

inline constexpr int kTilePictureCount = 47;
inline constexpr int kTileBackIndex = 46;

// A skin's tile colours.
struct TileScheme {
    std::uint32_t face = 0xFFF6F1E2u; // the face's ivory
    std::uint32_t edge = 0xFF8C8060u; // the outline
    std::uint32_t body = 0xFF2E7A4Au; // the back and the tile's thickness
    std::uint32_t bodyLight = 0xFF6CB488u;
    bool joker = false; // every face bears the joker's mark
    bool dim = false; // faces darkened, as for locked tiles
};

// Draws picture index (0-46) upright into a width × height canvas; false
// with a message when a character cannot be drawn.
bool PaintTile(PixelCanvas& canvas, int index, const TileScheme& scheme, std::string& error);
