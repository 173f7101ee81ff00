// Writer of the engine's ".pps" sprites, for every coding the reader takes,
// and of ".quad" global palettes.
#pragma once

#include "engine/render/PpsFormat.h"

#include <string>
#include <string_view>
#include <vector>

struct PpsFrame {
    // The frame's pixels in the decoded layout of the image's flags: index
    // (and alpha) for palette images, blue, green, red, alpha otherwise.
    std::vector<BYTE> pixels;
    DWORD delay = 0;
    bool zlibColourPlane = false; // coding 6: frame flag 0x20
};

struct PpsSprite {
    BYTE coding = PPS_CODING_RLE;
    DWORD flags = 0; // image flags
    WORD width = 0;
    WORD height = 0;
    DWORD colourKey = 256;
    std::vector<BYTE> palette; // inline palette entries, red, green, blue
    std::string paletteName; // named global palette (flag 0x02)
    WORD paletteCount = 0; // 0: the inline palette's entry count
    std::vector<PpsFrame> frames;
    std::int16_t originX = 0;
    std::int16_t originY = 0;
};

// The file's bytes. Frames whose pixel count does not match width x height
// are written as they stand, so tests can make bad files on purpose.
std::string WritePps(const PpsSprite& sprite);

// A ".quad" file: the 32-byte name, the entry count, the entries.
std::string WriteQuad(std::string_view name, const std::vector<BYTE>& entries);
