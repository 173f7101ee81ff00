// A decoded picture of a standard image file, held in memory: one or more
// frames, each either palette indices (up to 256 entries) or true colour,
// with an optional alpha channel, a transparent index or colour and a delay.
// Rows are counted from the bottom in every query, as the engine's image
// loader reads them; the storage itself keeps rows top-down.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>
#include <vector>

namespace platform {

enum class ImageFormat { Unknown, Bmp, Gif, Jpeg, Png, Ico, Tiff, Tga, Mng, Pcx, Wbmp, Wmf };

// A palette entry or a colour in the order blue, green, red, unused.
struct RgbQuad {
    BYTE blue = 0;
    BYTE green = 0;
    BYTE red = 0;
    BYTE reserved = 0;
    friend constexpr bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

constexpr RgbQuad QuadFromColour(COLORREF colour)
{
    return RgbQuad { GetBValue(colour), GetGValue(colour), GetRValue(colour), 0 };
}
constexpr COLORREF ColourFromQuad(RgbQuad quad)
{
    return RGB(quad.red, quad.green, quad.blue);
}

// The most bytes all frames of one picture may take, as 4 bytes a pixel,
// and the largest side (the engine keeps sizes in 16 bits).
inline constexpr std::size_t kMaxPictureBytes = 128u * 1024u * 1024u;
inline constexpr int kMaxPictureSide = 65535;

// Whether frames of that size fit within the limits above.
bool PictureSizeAllowed(std::size_t width, std::size_t height, std::size_t frames = 1);

struct PictureFrame {
    int width = 0;
    int height = 0;
    std::vector<RgbQuad> palette; // empty: a true-colour frame
    std::vector<BYTE> indices; // indexed frames: width x height, rows top-down
    // True colour: 4 bytes a pixel, blue, green, red, alpha (a DWORD
    // 0xAARRGGBB), rows top-down. A frame without an alpha channel keeps
    // alpha 255 in every pixel.
    std::vector<BYTE> colourBytes;
    std::vector<BYTE> alpha; // indexed frames with an alpha channel: one byte a pixel
    bool alphaValid = false; // true colour: the top byte of each colour is alpha
    long transIndex = -1;
    bool hasTransColour = false;
    RgbQuad transColour;
    DWORD delay = 0; // in 1/100 s

    bool Indexed() const { return !palette.empty(); }
    DWORD* Colours() { return reinterpret_cast<DWORD*>(colourBytes.data()); }
    const DWORD* Colours() const { return reinterpret_cast<const DWORD*>(colourBytes.data()); }
    std::size_t PixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
    // Allocates the pixel storage of an indexed (paletteEntries > 0) or
    // true-colour frame; the decoder writes every pixel.
    void Allocate(int frameWidth, int frameHeight, int paletteEntries);
};

class Picture {
public:
    // Decodes a whole file of that format; false (and an empty picture) when
    // it cannot be decoded. MNG and WMF are not decoded.
    bool Decode(const BYTE* data, std::size_t size, ImageFormat format);

    bool IsValid() const { return !m_frames.empty(); }
    DWORD GetWidth() const { return IsValid() ? static_cast<DWORD>(Current().width) : 0; }
    DWORD GetHeight() const { return IsValid() ? static_cast<DWORD>(Current().height) : 0; }
    // The number of frames of an animation; 0 for a picture of one frame.
    long GetNumFrames() const { return m_frames.size() > 1 ? static_cast<long>(m_frames.size()) : 0; }
    // The palette's size in bytes (4 an entry), 0 for true colour.
    DWORD GetPaletteSize() const;
    RgbQuad GetPaletteColor(BYTE index) const;
    bool AlphaIsValid() const;
    long GetTransIndex() const { return IsValid() ? Current().transIndex : -1; }
    void SetTransIndex(long index);
    // The transparent colour: the transparent index's entry, the colour set
    // or decoded, else black.
    RgbQuad GetTransColor() const;
    bool HasTransColor() const;
    void SetTransColor(RgbQuad colour);
    // The palette entry nearest to a colour (0 for true colour).
    BYTE GetNearestIndex(RgbQuad colour) const;
    // Every frame is kept by Decode; these choose which one the queries read.
    void SetRetrieveAllFrames(bool) { }
    long GetFrame() const { return static_cast<long>(m_current); }
    void SetFrame(long frame);
    DWORD GetFrameDelay() const { return IsValid() ? Current().delay : 0; }

    // Pixels at (x, y), y counted from the bottom row; out of range gives 0.
    BYTE GetPixelIndex(long x, long y) const;
    RgbQuad GetPixelColor(long x, long y) const; // without alpha
    BYTE AlphaGet(long x, long y) const;
    // Whole rows, y counted from the bottom: indices, alpha (indexed frames
    // with alpha) and colours (true colour).
    const BYTE* IndexRow(long y) const;
    const BYTE* AlphaRow(long y) const;
    const DWORD* ColourRow(long y) const;

    // For the decoders.
    std::vector<PictureFrame>& Frames() { return m_frames; }
    const std::vector<PictureFrame>& Frames() const { return m_frames; }
    void Clear();

private:
    const PictureFrame& Current() const { return m_frames[m_current]; }
    PictureFrame& Current() { return m_frames[m_current]; }
    std::size_t TopRow(long y) const { return static_cast<std::size_t>(Current().height - 1 - y); }
    bool Inside(long x, long y) const;

    std::vector<PictureFrame> m_frames;
    std::size_t m_current = 0;
};

// The format of a lower-case file extension with its dot (".png"); Unknown
// for any other, the four-letter ".jpeg" and ".tiff" included.
ImageFormat FormatFromExtension(const char* extension);

} // namespace platform
