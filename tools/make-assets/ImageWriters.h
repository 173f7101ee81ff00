// Writers of every standard image format the engine loads, for the asset
// maker and the tests' fixtures. Each returns the whole file; an image that
// the format cannot hold gives an empty result.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <vector>

// A picture to write: indexed when the palette is not empty (one index a
// pixel), else true colour (0xAARRGGBB words: bytes blue, green, red, alpha).
// Rows top-down.
struct WriterImage {
    int width = 0;
    int height = 0;
    std::vector<DWORD> colours;
    std::vector<BYTE> indices;
    std::vector<COLORREF> palette;
    bool alpha = false; // true colour: write the alpha bytes (PNG, TGA, TIFF, ICO)
    int transIndex = -1; // indexed PNG and GIF: the transparent entry
    WORD delay = 0; // GIF frames, in 1/100 s

    bool Indexed() const { return !palette.empty(); }
    // The pixel at (x, y) as 0xAARRGGBB, whichever the layout.
    DWORD ColourAt(int x, int y) const;
};

// Bitmaps: indexed images at 1, 4 or 8 bits (rle8: run-length coded 8 bits),
// true colour at 16 (5-5-5), 24 or 32 bits.
std::string WriteBmp(const WriterImage& image, int bits, bool rle8 = false);
// The bitmap body of an icon (info header with twice the height, colour
// table, bits, transparency mask from alpha below 128 or the transparent
// index), used by WriteIco.
std::string WriteIconBitmap(const WriterImage& image, int bits);
// An icon of one image (bits as WriteBmp's; 32 keeps alpha), or a PNG one.
std::string WriteIco(const WriterImage& image, int bits, bool asPng = false);
// Targa: colour-mapped for indexed images, else 24 or 32 bits (image.alpha).
std::string WriteTga(const WriterImage& image, bool rle, bool topDown = false);
// A wireless bitmap: entry 0 of a 2-entry palette is black, or colours of
// more than half brightness are white.
std::string WriteWbmp(const WriterImage& image);
// PC Paintbrush: indexed 8 bits with the trailing table, or three planes.
std::string WritePcx(const WriterImage& image);
std::string WritePng(const WriterImage& image);
std::string WriteJpeg(const WriterImage& image, int quality = 90);
// An animated GIF: every frame the first one's size and palette.
std::string WriteGif(const std::vector<WriterImage>& frames);
std::string WriteTiff(const WriterImage& image);
