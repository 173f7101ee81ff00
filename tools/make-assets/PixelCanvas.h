// A picture being drawn: width × height pixels of 0xAARRGGBB, starting
// transparent. Drawing outside the picture is clipped.
#pragma once

#include <cstdint>
#include <vector>

class PixelCanvas {
public:
    static constexpr int kMaxSide = 4096;

    PixelCanvas(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    void SetPixel(int x, int y, std::uint32_t argb);
    void FillRect(int x, int y, int width, int height, std::uint32_t argb);
    void FrameRect(int x, int y, int width, int height, std::uint32_t argb);
    // Top-to-bottom (vertical) or left-to-right blend from one colour to the other.
    void Gradient(int x, int y, int width, int height, std::uint32_t from, std::uint32_t to, bool vertical);
    void Line(int x1, int y1, int x2, int y2, std::uint32_t argb);
    void Disc(int centreX, int centreY, int radius, std::uint32_t argb);
    // The pixels from radius - width + 1 to radius away from the centre.
    void Ring(int centreX, int centreY, int radius, int width, std::uint32_t argb);
    // Another picture's pixels copied in with their top-left corner at (x, y), clipped.
    void Paste(const PixelCanvas& from, int x, int y);
    // The picture turned clockwise by quarterTurns × 90 degrees.
    PixelCanvas Turned(int quarterTurns) const;

private:
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};
