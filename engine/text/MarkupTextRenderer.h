// Draws GBK text with the engine's mark-up tags into a 32-bit surface. Text
// is laid out on a fixed grid (a narrow character (size + 1) / 2 wide, a
// double-byte one size wide); each line is first measured, then drawn from
// its start again, so that characters of different sizes share the line's
// baseline. Glyph coverage is blended in the current colour.
#pragma once

#include "engine/text/GlyphBuffer.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/GlyphRasterizer.h"
#include "engine/text/MarkupTag.h"
#include "engine/text/TextState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class PixelSurface;

class CMarkupTextRenderer {
public:
    static constexpr int kMaxSize = 300;
    static constexpr COLORREF kDefaultColour = 0xFF7D327D;
    // The "script" tags kept; past this many the oldest goes.
    static constexpr std::size_t kScriptItemLimit = 256;
    static constexpr int kMeasureWidth = 9999999;
    static constexpr int kMeasureHeight = 999999;

    // Glyphs from FreeType.
    CMarkupTextRenderer();
    explicit CMarkupTextRenderer(std::unique_ptr<GlyphRasterizer> rasterizer);
    ~CMarkupTextRenderer();
    CMarkupTextRenderer(const CMarkupTextRenderer&) = delete;
    CMarkupTextRenderer& operator=(const CMarkupTextRenderer&) = delete;

    // (Re)makes the glyph library and buffer and sets the default colour,
    // pitch and row space; 0 (with the log line and the error box) when
    // they cannot be had, and such a renderer draws nothing.
    int Init();
    void Destroy();

    // Nothing when all five are the current ones; the size is clamped to 300.
    void MakeFont(int size, int weight, std::string_view face, int italic, int underline);
    // The size, weight and face kept; italic and underline off.
    void SetSize(int size);
    void SetColour(COLORREF colour);
    void GetState(TextState& state) const;
    void ApplyState(const TextState& state);
    const TextState& State() const { return m_state; }

    // Draws the text with the pen at (x, y), y the top of the first line.
    void Render(DWORD* pixels, int width, int height, int x, int y, std::string_view text);
    void Render(PixelSurface& target, int x, int y, std::string_view text);
    // Lays the text out without drawing: the widest extent (pen plus right
    // margin) and the baseline of the last line.
    void Measure(int x, int y, std::string_view text, int& width, int& height);

    // The bodies of the "script" tags read, oldest first.
    const std::deque<std::string>& ScriptItems() const { return m_scriptItems; }

    // Rendered glyphs are kept by default; off, every glyph is rendered anew.
    void SetGlyphCacheEnabled(bool enabled);
    void ClearGlyphCache() { m_cache.Clear(); }

private:
    void Layout(DWORD* pixels, std::int64_t width, std::int64_t height, int x, int y, std::string_view text);
    void ApplyTag(const MarkupTag& tag);
    void ApplyItem(const TagItem& item);
    void NewLine();
    void PlaceGlyph(std::string_view character, std::int64_t advance, std::int64_t pitch);
    void DrawGlyph(std::string_view character, int cellAdvance, int columns, std::int64_t top);
    bool SelectGlyphFont();
    void RestoreState(const TextState& state);

    std::unique_ptr<GlyphRasterizer> m_rasterizer;
    std::unique_ptr<GlyphBuffer> m_buffer; // null until Init succeeds
    GlyphCache m_cache;
    bool m_cacheEnabled = true;
    bool m_fontChanged = true;
    bool m_fontReady = false;
    bool m_cacheFontStale = true;
    std::size_t m_cacheFontId = 0;
    std::uint64_t m_cacheGeneration = ~std::uint64_t { 0 };

    TextState m_state;
    int m_narrowAdvance = 0;
    TextState m_saved; // at the start of the text being drawn
    COLORREF m_remembered = 0; // the colour before the last colour item
    COLORREF m_drawColour = 0;
    std::deque<std::string> m_scriptItems;

    // The text being laid out. Positions are 64-bit: margins and spacing
    // come from the text's own tags and may be anything.
    DWORD* m_pixels = nullptr;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::int64_t m_pen = 0;
    std::int64_t m_lineTop = 0;
    std::int64_t m_lineHeight = 0;
    std::int64_t m_baseline = 0;
    std::size_t m_read = 0;
    std::size_t m_lineStartRead = 0;
    std::int64_t m_lineStartPen = 0;
    TextState m_lineStartState;
    COLORREF m_lineStartRemembered = 0;
    bool m_drawing = false; // the line is drawn (else it is being measured)
    bool m_measuring = false; // Measure: nothing is ever drawn
    std::int64_t m_widest = 0;
    std::int64_t m_finalBaseline = 0;
    std::size_t m_wrapRead = 0; // where the last wrap to a new line happened
    bool m_wrapPending = false; // and nothing has been placed since
};
