/*
 * Turns a WriterImage into a Windows bitmap file, or into the bitmap without a file header that
 * goes inside an icon. Both entry points first ask Writable whether the depth suits the image,
 * then pack the rows bottom-up and join info header, colour table and pixels in that order. The
 * pixels are made before the headers because the headers state their size. A refused image gives
 * an empty string.
 */
#include "engine/core/LittleEndian.h"
#include "tools/make-assets/ImageWriters.h"

namespace {

// COLORREF keeps red in its low byte, while the table stores blue, green, red and a zero. Entries
// past the palette's end are written as black.
void PutTable(ByteWriter& out, const WriterImage& image, std::size_t entries)
{
    for (std::size_t i = 0; i < entries; ++i) {
        const COLORREF c = i < image.palette.size() ? image.palette[i] : 0;
        out.U8(GetBValue(c));
        out.U8(GetGValue(c));
        out.U8(GetRValue(c));
        out.U8(0);
    }
}

// One row of bits as stored, padded to 4 bytes.
std::string PackRow(const WriterImage& image, int y, int bits)
{
    // Rounded up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
    // so 12 bytes. The zero fill is the padding and lets the indices below be OR-ed in.
    std::string row((static_cast<std::size_t>(image.width) * bits + 31) / 32 * 4, '\0');
    for (int x = 0; x < image.width; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
        if (bits <= 8) {
            const BYTE index = image.indices[at];
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // The leftmost pixel takes the highest bits. At 4 bits, x = 1 starts at bit 4 and
            // shifts by 8 - 4 - 4 = 0, the low half of byte 0.
            row[bit / 8] = static_cast<char>(row[bit / 8] | (index << (8 - bits - bit % 8)));
            continue;
        }
        const DWORD c = image.ColourAt(x, y);
        const BYTE b = static_cast<BYTE>(c), g = static_cast<BYTE>(c >> 8), r = static_cast<BYTE>(c >> 16);
        if (bits == 16) {
            // Five bits a channel with the top bit clear: red 255, green 128, blue 0 become 31,
            // 16, 0 and so 0x7E00, stored low byte first.
            const unsigned v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            row[2 * x] = static_cast<char>(v);
            row[2 * x + 1] = static_cast<char>(v >> 8);
        } else {
            const std::size_t n = static_cast<std::size_t>(bits / 8) * x;
            row[n] = static_cast<char>(b);
            row[n + 1] = static_cast<char>(g);
            row[n + 2] = static_cast<char>(r);
            if (bits == 32)
                row[n + 3] = static_cast<char>(c >> 24);
        }
    }
    return row;
}

// Run-length 8-bit rows: runs of equal indices, an end of line after each
// row and an end of bitmap.
std::string Rle8(const WriterImage& image)
{
    std::string out;
    for (int y = image.height - 1; y >= 0; --y) {
        const BYTE* row = image.indices.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width;) {
            // The count is one byte and starts at 1, since a count of 0 introduces an escape. A
            // row of 300 equal pixels becomes runs of 255 and 45.
            int n = 1;
            while (x + n < image.width && n < 255 && row[x + n] == row[x])
                ++n;
            out.push_back(static_cast<char>(n));
            out.push_back(static_cast<char>(row[x]));
            x += n;
        }
        // The length is passed because the marker starts with a zero byte, which would end a plain
        // C string.
        out.append("\0\0", 2);
    }
    out.append("\0\1", 2);
    return out;
}

// heightFactor is 2 for an icon, whose stated height covers colour rows and mask together. A
// positive height means that the rows run bottom-up.
std::string InfoHeader(
    const WriterImage& image, int bits, int heightFactor, DWORD compression, DWORD entries, DWORD imageSize)
{
    ByteWriter out;
    out.U32(40);
    out.U32(static_cast<DWORD>(image.width));
    out.U32(static_cast<DWORD>(image.height * heightFactor));
    out.U16(1);
    out.U16(static_cast<WORD>(bits));
    out.U32(compression);
    out.U32(imageSize);
    out.U32(2835);
    out.U32(2835);
    out.U32(entries);
    out.U32(0);
    return out.Take();
}

std::string Bits(const WriterImage& image, int bits)
{
    std::string bitsBytes;
    for (int y = image.height - 1; y >= 0; --y)
        bitsBytes += PackRow(image, y, bits);
    return bitsBytes;
}

bool Writable(const WriterImage& image, int bits)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    if (image.Indexed())
        return (bits == 1 || bits == 4 || bits == 8) && image.palette.size() <= (std::size_t { 1 } << bits);
    return bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::string WriteBmp(const WriterImage& image, int bits, bool rle8)
{
    // Depth 8 passes Writable for indexed images alone, so Rle8 can count on having indices.
    if (!Writable(image, bits) || (rle8 && bits != 8))
        return {};
    const DWORD entries = image.Indexed() ? static_cast<DWORD>(image.palette.size()) : 0;
    const std::string bitsBytes = rle8 ? Rle8(image) : Bits(image, bits);
    ByteWriter out;
    // With 16 colours the pixels start at 14 + 40 + 64 = 118.
    const DWORD offset = 14 + 40 + entries * 4;
    out.Bytes("BM", 2);
    out.U32(offset + static_cast<DWORD>(bitsBytes.size()));
    out.U32(0);
    out.U32(offset);
    out.Bytes(InfoHeader(image, bits, 1, rle8 ? 1 : 0, entries, static_cast<DWORD>(bitsBytes.size())));
    PutTable(out, image, entries);
    out.Bytes(bitsBytes);
    return out.Take();
}

std::string WriteIconBitmap(const WriterImage& image, int bits)
{
    if (!Writable(image, bits) || bits == 16)
        return {};
    const DWORD entries = image.Indexed() ? static_cast<DWORD>(image.palette.size()) : 0;
    std::string mask;
    const std::size_t maskStride = (static_cast<std::size_t>(image.width) + 31) / 32 * 4;
    for (int y = image.height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < image.width; ++x) {
            // Alpha below 128 counts as transparent. The highest bit is the leftmost pixel: x = 10
            // sets 0x20 in byte 1.
            if ((image.ColourAt(x, y) >> 24) < 128)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x & 7)));
        }
        mask += row;
    }
    const std::string bitsBytes = Bits(image, bits);
    ByteWriter out;
    // The stated image size takes in the mask as well as the colour rows.
    out.Bytes(InfoHeader(image, bits, 2, 0, entries, static_cast<DWORD>(bitsBytes.size() + mask.size())));
    PutTable(out, image, entries);
    out.Bytes(bitsBytes);
    out.Bytes(mask);
    return out.Take();
}
