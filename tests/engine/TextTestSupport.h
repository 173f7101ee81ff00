// A glyph source that fills each character's whole cell, so that layout
// tests can name exact pixels, and helpers to find what a text drew.
#pragma once

#include "engine/render/PixelSurface.h"
#include "engine/text/GlyphRasterizer.h"
#include "engine/text/MarkupTextRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace text_test {

struct RenderedGlyph {
    std::string character;
    GlyphFont font;
};

// A box of full coverage over the cell's columns and the size's rows; it
// keeps every glyph it was asked for.
class BoxGlyphRasterizer final : public GlyphRasterizer {
public:
    explicit BoxGlyphRasterizer(std::vector<RenderedGlyph>* rendered = nullptr, bool opens = true)
        : m_rendered(rendered)
        , m_opens(opens)
    {
    }
    bool Open() override { return m_opens; }
    void Close() override { }
    bool SelectFont(const GlyphFont& font) override
    {
        m_font = font;
        return true;
    }
    void RenderGlyph(std::string_view character, int cellAdvance, GlyphBuffer& buffer) override
    {
        if (m_rendered)
            m_rendered->push_back({ std::string(character), m_font });
        buffer.FillRect(0, 0, cellAdvance, m_font.size);
    }

private:
    std::vector<RenderedGlyph>* m_rendered;
    bool m_opens;
    GlyphFont m_font;
};

// The engine's default font: "宋体" 20, weight 400, wrapping on.
inline void ApplyDefaultFont(CMarkupTextRenderer& renderer)
{
    renderer.MakeFont(20, 400, "宋体", 0, 0);
    TextState state;
    renderer.GetState(state);
    state.wrap = 1;
    renderer.ApplyState(state);
}

inline std::unique_ptr<CMarkupTextRenderer> BoxRenderer(std::vector<RenderedGlyph>* rendered = nullptr)
{
    auto renderer = std::make_unique<CMarkupTextRenderer>(std::make_unique<BoxGlyphRasterizer>(rendered));
    renderer->Init();
    // Every glyph drawn reaches the rasterizer, so that the test sees them all.
    renderer->SetGlyphCacheEnabled(rendered == nullptr);
    ApplyDefaultFont(*renderer);
    return renderer;
}

struct Box {
    int left = 0;
    int top = 0;
    int right = 0; // past the last column
    int bottom = 0; // past the last row
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "[" << b.left << "," << b.top << " .. " << b.right << "," << b.bottom << ")";
}

// The bounding box of the pixels that match (all pixels with alpha when
// pixel is 0); an empty box when there are none.
inline Box BoundsOf(const PixelSurface& s, DWORD pixel = 0)
{
    Box box { s.Width(), s.Height(), 0, 0 };
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const DWORD p = s.At(x, y);
            if (pixel == 0 ? (p >> 24) != 0 : p == pixel) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box.right == 0 ? Box {} : box;
}

inline int CountDrawn(const PixelSurface& s)
{
    int count = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            count += (s.At(x, y) >> 24) != 0;
    return count;
}

inline std::string Characters(const std::vector<RenderedGlyph>& rendered)
{
    std::string text;
    for (const RenderedGlyph& glyph : rendered)
        text += glyph.character;
    return text;
}

} // namespace text_test
