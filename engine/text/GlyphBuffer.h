// The private 300 x 300 buffer one glyph is rendered into before it is
// blended onto a target: coverage bytes, the glyph's cell at (0, 0) and its
// baseline at the font's ascent. Only the part a glyph touched is cleared.
#pragma once

#include "platform/base/Win32Types.h"

#include <vector>

// A rectangle of coverage bytes in glyph-buffer coordinates.
struct GlyphView {
    const BYTE* data = nullptr; // the byte at (left, top)
    int stride = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class GlyphBuffer {
public:
    static constexpr int kSide = 300;

    GlyphBuffer();

    // Puts a grey bitmap with its top-left corner at (left, top), clipped to
    // the buffer; where coverage is there already the larger value stays.
    void AddBitmap(int left, int top, int width, int rows, const BYTE* bitmap, int pitch);
    // Covers a rectangle fully (an underline), clipped to the buffer.
    void FillRect(int left, int top, int width, int height);

    BYTE At(int x, int y) const { return m_coverage[static_cast<std::size_t>(y) * kSide + x]; }
    // The touched part within the first columns x rows of the buffer.
    GlyphView View(int columns, int rows) const;
    void Clear();

private:
    void Touch(int left, int top, int right, int bottom);

    std::vector<BYTE> m_coverage;
    int m_left = kSide;
    int m_top = kSide;
    int m_right = 0;
    int m_bottom = 0;
};
