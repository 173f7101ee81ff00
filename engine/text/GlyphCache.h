// Rendered glyphs kept by font and character, so that a text drawn again
// blends its glyphs without rendering them anew. A kept glyph is the very
// coverage the glyph buffer held, so the cache changes no pixel.
#pragma once

#include "engine/text/GlyphBuffer.h"
#include "engine/text/GlyphRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class GlyphCache {
public:
    // Glyphs of this many coverage bytes at most; past it the cache starts empty again.
    static constexpr std::size_t kByteBudget = 8u << 20;
    // And as many fonts: a text can name a new font in every tag.
    static constexpr std::size_t kFontLimit = 256;

    struct Glyph {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<BYTE> coverage;

        GlyphView View() const { return GlyphView { coverage.data(), width, left, top, width, height }; }
    };

    // A font's number, valid while Generation() stays the same (a new font
    // past the font limit empties the cache and starts a new generation).
    std::size_t FontId(const GlyphFont& font);
    std::uint64_t Generation() const { return m_generation; }

    // code: the byte of a narrow character, lead << 8 | trail of a double-byte one.
    const Glyph* Find(std::size_t fontId, unsigned code) const;
    // Keeps the view's coverage; past the byte budget the glyphs kept before go first.
    const Glyph& Store(std::size_t fontId, unsigned code, const GlyphView& view);
    void Clear();

private:
    std::map<GlyphFont, std::size_t, bool (*)(const GlyphFont&, const GlyphFont&)> m_fontIds { &FontLess };
    std::vector<std::unordered_map<unsigned, Glyph>> m_glyphs;
    std::size_t m_bytes = 0;
    std::uint64_t m_generation = 0;

    static bool FontLess(const GlyphFont& a, const GlyphFont& b);
};
