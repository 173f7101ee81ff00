// The engine's 32-bit drawing targets: pixels of blue, green, red, alpha
// bytes (a DWORD 0xAARRGGBB), rows top-down, each row exactly width pixels.
#pragma once

#include "platform/base/Win32Types.h"

#include <vector>

// Describes a target or a source without owning it.
struct SurfaceDesc {
    BYTE* pixels = nullptr;
    int width = 0; // pixels per row
    int height = 0;
    int bytesPerPixel = 4;
};

// An owned 32-bit surface, zero-filled (alpha 0) when made.
class PixelSurface {
public:
    PixelSurface() = default;
    PixelSurface(int width, int height) { Resize(width, height); }

    void Resize(int width, int height)
    {
        m_width = width > 0 ? width : 0;
        m_height = height > 0 ? height : 0;
        m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
    }
    void Fill(DWORD pixel) { m_pixels.assign(m_pixels.size(), pixel); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    DWORD* Pixels() { return m_pixels.data(); }
    const DWORD* Pixels() const { return m_pixels.data(); }
    DWORD& At(int x, int y) { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    DWORD At(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    SurfaceDesc Desc() { return SurfaceDesc { reinterpret_cast<BYTE*>(m_pixels.data()), m_width, m_height, 4 }; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<DWORD> m_pixels;
};

// The pixel value of a COLORREF (0x00BBGGRR) with an alpha byte.
constexpr DWORD PixelFromColour(COLORREF colour, BYTE alpha = 255)
{
    return static_cast<DWORD>(GetBValue(colour)) | (static_cast<DWORD>(GetGValue(colour)) << 8)
        | (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(alpha) << 24);
}
