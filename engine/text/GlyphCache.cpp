/*
 * Numbers fonts in order of first use and keeps copies of their rendered glyphs under that number.
 * A full byte budget drops the glyphs but keeps the numbers; a full font limit drops both and
 * starts a new generation.
 */
#include "engine/text/GlyphCache.h"

#include <cstring>
#include <tuple>

bool GlyphCache::FontLess(const GlyphFont& a, const GlyphFont& b)
{
    return std::tie(a.face, a.size, a.weight, a.italic, a.underline)
        < std::tie(b.face, b.size, b.weight, b.italic, b.underline);
}

std::size_t GlyphCache::FontId(const GlyphFont& font)
{
    auto found = m_fontIds.find(font);
    if (found != m_fontIds.end())
        return found->second;
    // Numbering restarts at 0 here, so numbers handed out earlier now mean other fonts or none.
    if (m_fontIds.size() >= kFontLimit)
        Clear();
    m_glyphs.emplace_back();
    return m_fontIds.emplace(font, m_glyphs.size() - 1).first->second;
}

const GlyphCache::Glyph* GlyphCache::Find(std::size_t fontId, unsigned code) const
{
    if (fontId >= m_glyphs.size())
        return nullptr;
    const auto& glyphs = m_glyphs[fontId];
    auto found = glyphs.find(code);
    return found == glyphs.end() ? nullptr : &found->second;
}

const GlyphCache::Glyph& GlyphCache::Store(std::size_t fontId, unsigned code, const GlyphView& view)
{
    const std::size_t bytes = static_cast<std::size_t>(view.width) * view.height;
    if (m_bytes + bytes > kByteBudget) {
        // The per-font maps themselves stay, so fontId still indexes its own; glyph pointers
        // handed out before are dead.
        for (auto& glyphs : m_glyphs)
            glyphs.clear();
        m_bytes = 0;
    }
    Glyph glyph;
    glyph.left = view.left;
    glyph.top = view.top;
    glyph.width = view.width;
    glyph.height = view.height;
    glyph.coverage.resize(bytes);
    // Rows are packed, so a kept glyph's stride is its width.
    for (int y = 0; y < view.height; ++y)
        std::memcpy(&glyph.coverage[static_cast<std::size_t>(y) * view.width],
            view.data + static_cast<std::ptrdiff_t>(y) * view.stride, static_cast<std::size_t>(view.width));
    m_bytes += bytes;
    return m_glyphs.at(fontId).insert_or_assign(code, std::move(glyph)).first->second;
}

void GlyphCache::Clear()
{
    m_fontIds.clear();
    m_glyphs.clear();
    m_bytes = 0;
    ++m_generation;
}
