// Where the renderer's glyphs come from. The renderer lays text out on its
// own fixed grid and asks only for the coverage of one character at a time.
#pragma once

#include "engine/text/GlyphBuffer.h"

#include <string>
#include <string_view>

// The font a glyph is rendered in, as the renderer's text state names it.
struct GlyphFont {
    std::string face; // GBK
    int size = 0; // em height in pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;

    bool operator==(const GlyphFont&) const = default;
};

class GlyphRasterizer {
public:
    virtual ~GlyphRasterizer() = default;

    // Makes the glyph library ready; false when it cannot be had.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The font of the glyphs that follow; false when no face can be had for it.
    virtual bool SelectFont(const GlyphFont& font) = 0;
    // Renders one character (one byte, or a lead and a trail byte of GBK)
    // into the buffer with its cell's top-left corner at (0, 0); cellAdvance
    // is the width of its cell on the renderer's grid (an underline spans it).
    virtual void RenderGlyph(std::string_view character, int cellAdvance, GlyphBuffer& buffer) = 0;
};
