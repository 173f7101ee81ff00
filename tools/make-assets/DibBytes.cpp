/*
 * Lays out a 24-bit bitmap file and a single-image 32-bit icon file from a canvas. Each function
 * works out the full size first, allocates the buffer once and writes through a CWireWriter in
 * file order, so sizes and offsets in the headers are known before any pixel is written. RowBytes,
 * InfoHeader and Bgr serve both layouts. If the writer ends in a failed state, the result is an
 * empty string instead of a partial file.
 */
#include "tools/make-assets/DibBytes.h"

#include "foundation/WireWriter.h"

#include <cstdint>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes for 15 bytes of colour.
std::size_t RowBytes(int width, int bitsPerPixel)
{
    return (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// BITMAPINFOHEADER; an icon's image states twice its height (image and mask).
void InfoHeader(CWireWriter& out, int width, int height, int bitsPerPixel, std::size_t imageBytes)
{
    out.U32(kInfoHeaderSize);
    out.I32(width);
    out.I32(height);
    out.U16(1); // planes
    out.U16(static_cast<std::uint16_t>(bitsPerPixel));
    out.U32(0); // BI_RGB
    out.U32(static_cast<std::uint32_t>(imageBytes));
    out.I32(2835); // 72 dots per inch
    out.I32(2835);
    out.U32(0);
    out.U32(0);
}

// The canvas holds 0xAARRGGBB, so taking the low byte first gives blue, green, red. Alpha is
// dropped here; the icon adds it itself.
void Bgr(CWireWriter& out, std::uint32_t argb)
{
    out.U8(static_cast<std::uint8_t>(argb));
    out.U8(static_cast<std::uint8_t>(argb >> 8));
    out.U8(static_cast<std::uint8_t>(argb >> 16));
}

} // namespace

std::string BitmapFileBytes(const PixelCanvas& picture)
{
    const std::size_t row = RowBytes(picture.Width(), 24);
    const std::size_t imageBytes = row * picture.Height();
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize;
    // For a 5 by 2 picture this is 54 + 2 * 16 = 86 bytes. A change to the fields written below
    // must change this sum too.
    std::string bytes(offset + imageBytes, '\0');
    CWireWriter out(bytes.data(), bytes.size());
    out.U8('B');
    out.U8('M');
    out.U32(static_cast<std::uint32_t>(bytes.size()));
    out.U32(0);
    out.U32(static_cast<std::uint32_t>(offset));
    InfoHeader(out, picture.Width(), picture.Height(), 24, imageBytes);
    // The positive height in the header promises the bottom row first.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.Width(); ++x)
            Bgr(out, picture.Pixel(x, y));
        // Fills the row up to its padded length: 16 - 15 = 1 byte at width 5.
        out.Zeros(row - static_cast<std::size_t>(picture.Width()) * 3);
    }
    return out.Ok() ? bytes : std::string();
}

std::string IconFileBytes(const PixelCanvas& picture)
{
    const std::size_t colourRow = RowBytes(picture.Width(), 32);
    const std::size_t maskRow = RowBytes(picture.Width(), 1);
    // A 32 by 32 icon has rows of 128 colour bytes and 4 mask bytes, so 132 * 32 = 4224, plus 40
    // for the header.
    const std::size_t imageBytes = (colourRow + maskRow) * picture.Height();
    const std::size_t entryBytes = kInfoHeaderSize + imageBytes;
    std::string bytes(kIconDirSize + kIconEntrySize + entryBytes, '\0');
    CWireWriter out(bytes.data(), bytes.size());
    out.U16(0);
    out.U16(1); // an icon
    out.U16(1); // one image
    // 256 is written as 0 in the directory's byte fields.
    out.U8(static_cast<std::uint8_t>(picture.Width() & 0xFF));
    out.U8(static_cast<std::uint8_t>(picture.Height() & 0xFF));
    out.U8(0); // no palette
    out.U8(0);
    out.U16(1);
    out.U16(32);
    out.U32(static_cast<std::uint32_t>(entryBytes));
    // The image follows the directory and its single entry, at 6 + 16 = 22.
    out.U32(static_cast<std::uint32_t>(kIconDirSize + kIconEntrySize));
    InfoHeader(out, picture.Width(), picture.Height() * 2, 32, imageBytes);
    for (int y = picture.Height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.Width(); ++x) {
            Bgr(out, picture.Pixel(x, y));
            out.U8(static_cast<std::uint8_t>(picture.Pixel(x, y) >> 24));
        }
    // The mask comes after the whole colour image and is bottom-up as well. Unlike the colour rows
    // at 32 bits, its rows can need padding, which the zero fill supplies.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        std::string mask(maskRow, '\0');
        for (int x = 0; x < picture.Width(); ++x)
            if ((picture.Pixel(x, y) >> 24) == 0)
                mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
        out.Bytes(mask.data(), mask.size());
    }
    return out.Ok() ? bytes : std::string();
}
