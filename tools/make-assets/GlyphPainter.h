// Characters drawn into a picture with FreeType, the face found by its
// family through fontconfig. A face that is not installed or a character it
// lacks is a fault, never a silent stand-in: the pictures must show what
// their descriptions say.
#pragma once

#include "tools/make-assets/PixelCanvas.h"

#include <cstdint>
#include <string>

struct GlyphText {
    int centreX = 0; // the middle of the characters' ink
    int centreY = 0;
    int size = 12; // pixels per em
    std::uint32_t argb = 0xFF000000u;
    std::string face; // "kai", "hei" or a family with '_' for each blank
    bool bold = false;
    std::string text; // UTF-8
};

// Draws the text blended over the picture; false with a message naming the
// face or the character at fault. Safe from several threads (one draws at a
// time).
bool DrawGlyphText(PixelCanvas& canvas, const GlyphText& glyphs, std::string& error);
