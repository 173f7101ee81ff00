// Windows bitmaps: the core and info headers, 1, 4 and 8 bits with a colour
// table (plain and run-length), 16, 24 and 32 bits (plain and bit fields).
// Icons reuse the bitmap body with their transparency mask.
#include "platform/base/WireReader.h"
#include "platform/image/ImageReaders.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

// The compression values DecodeDib accepts; its switch refuses any other and ties each run-length
// kind to its own depth.
constexpr DWORD kPlain = 0;
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;
constexpr DWORD kBitFields = 3;

struct DibHeader {
    DWORD headerSize = 0;
    LONG width = 0;
    LONG height = 0;
    WORD bitCount = 0;
    DWORD compression = kPlain;
    DWORD coloursUsed = 0;
    DWORD masks[4] {};
    std::size_t tableOffset = 0; // where the colour table starts
    // 4 bytes for a table entry, or 3 under the 12-byte header; the table's length and the default
    // place of the bits are computed from it.
    std::size_t entryBytes = 4;
};

// The header's own size decides what is read: 12 means the short form with 16-bit sizes and no
// compression field, 40 or more the long form. Width, height and depth are stored as found, and
// DecodeDib does the range checks.
bool ReadDibHeader(const BYTE* dib, std::size_t size, DibHeader& h)
{
    CWireReader in(dib, size);
    if (!in.U32(h.headerSize))
        return false;
    if (h.headerSize == 12) {
        WORD width = 0, height = 0, planes = 0;
        if (!in.U16(width) || !in.U16(height) || !in.U16(planes) || !in.U16(h.bitCount))
            return false;
        h.width = width;
        h.height = height;
        h.entryBytes = 3;
        h.tableOffset = 12;
        return true;
    }
    if (h.headerSize < 40 || h.headerSize > size)
        return false;
    WORD planes = 0;
    DWORD sizeImage = 0, xppm = 0, yppm = 0, important = 0;
    if (!in.I32(h.width) || !in.I32(h.height) || !in.U16(planes) || !in.U16(h.bitCount) || !in.U32(h.compression)
        || !in.U32(sizeImage) || !in.U32(xppm) || !in.U32(yppm) || !in.U32(h.coloursUsed) || !in.U32(important))
        return false;
    h.tableOffset = h.headerSize;
    if (h.compression == kBitFields) {
        // The masks follow a 40-byte header and lie inside the longer ones.
        const int count = h.headerSize >= 56 ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            if (!in.U32(h.masks[i]))
                return false;
        }
        // Here the three masks stand between the header and the table: 40 + 3 * 4 = 52.
        if (h.headerSize == 40)
            h.tableOffset = 52;
    }
    return true;
}

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(DWORD m)
        : mask(m)
    {
        // countr_zero gives 32 for 0, and shifting a DWORD by 32 is undefined, so an absent
        // channel keeps shift and bits at 0 and Take yields 0.
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    // Take needs the set bits to form one unbroken group, since it uses their count as the width
    // of the value. 0x7C00 shifts down to 0x1F, and 0x1F & 0x20 is 0, so it passes; a mask of 5
    // gives 5 & 6 = 4 and fails.
    bool Contiguous() const { return mask == 0 || ((mask >> shift) & ((mask >> shift) + 1)) == 0; }
    BYTE Take(DWORD pixel) const
    {
        if (bits == 0)
            return 0;
        DWORD v = (pixel & mask) >> shift;
        // A wide channel keeps its top 8 bits: with 10 bits, 1023 >> 2 is 255.
        if (bits > 8)
            return static_cast<BYTE>(v >> (bits - 8));
        // Scaling by the largest value lets full intensity reach 255: with 5 bits, 31 gives 255
        // and 16 gives 4080 / 31 = 131.
        return static_cast<BYTE>(v * 255u / ((1u << bits) - 1u));
    }
};

DWORD PixelFromChannels(BYTE r, BYTE g, BYTE b, BYTE a = 255)
{
    return static_cast<DWORD>(b) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(r) << 16)
        | (static_cast<DWORD>(a) << 24);
}

// Run-length bitmaps: runs and literal stretches, end of line, end of file
// and jumps; a run past a row's end is cut, anything past the last row ends it.
bool DecodeRle(const BYTE* bits, std::size_t size, bool four, PictureFrame& frame, bool topDown)
{
    const std::size_t width = static_cast<std::size_t>(frame.width);
    const std::size_t height = static_cast<std::size_t>(frame.height);
    const std::size_t entries = frame.palette.size();
    std::size_t x = 0, row = 0, at = 0;
    // Refuses an index the palette lacks, even where it would fall outside the picture. Past the
    // row's end x still advances and only the write is skipped.
    auto put = [&](BYTE index) {
        if (index >= entries)
            return false;
        if (x < width && row < height) {
            const std::size_t top = topDown ? row : height - 1 - row;
            frame.indices[top * width + x] = index;
        }
        ++x;
        return true;
    };
    // Codes come as byte pairs. Data that stops between two codes ends the picture without
    // failing, and pixels not reached keep what they held on entry.
    while (at + 1 < size && row < height) {
        const BYTE count = bits[at];
        const BYTE value = bits[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // A 4-bit run alternates the two halves of value, high half first: count 5 with
                // value 0x12 gives 1, 2, 1, 2, 1.
                const BYTE index = four ? static_cast<BYTE>((i & 1) ? (value & 0x0F) : (value >> 4)) : value;
                if (!put(index))
                    return false;
            }
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // jump right and up
            if (at + 1 >= size)
                break;
            // Neither sum needs a check here: put skips writes beyond the width, and the loop ends
            // once row reaches height.
            x += bits[at];
            row += bits[at + 1];
            at += 2;
        } else { // literal stretch, padded to a 16-bit boundary
            // value counts pixels, not bytes: five 4-bit ones take (5 + 1) / 2 = 3 bytes, and one
            // byte of padding is skipped after them because 3 is odd.
            const std::size_t bytes = four ? (value + 1u) / 2u : value;
            // The loop condition leaves at no greater than size, so the subtraction cannot wrap.
            if (bytes > size - at)
                return false;
            for (int i = 0; i < value; ++i) {
                const BYTE b = bits[at + (four ? i / 2 : i)];
                if (!put(four ? static_cast<BYTE>((i & 1) ? (b & 0x0F) : (b >> 4)) : b))
                    return false;
            }
            at += bytes + (bytes & 1u);
        }
    }
    return true;
}

} // namespace

// The order matters: header and size limits, depth against compression, colour table, bits, then
// alpha. The later loops index by offsets and row lengths that the earlier checks have bounded, so
// a new format has to pass them too. On false the frame may already be partly filled; DecodeBmp
// and DecodeIco then drop it.
bool DecodeDib(const BYTE* dib, std::size_t size, std::size_t bitsOffset, PictureFrame& frame, bool iconMask)
{
    DibHeader h;
    if (dib == nullptr || !ReadDibHeader(dib, size, h))
        return false;
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        return false;
    const bool topDown = h.height < 0;
    // A negative height marks rows stored from the top down; the sign is changed in 64 bits.
    std::size_t height = static_cast<std::size_t>(topDown ? -static_cast<std::int64_t>(h.height) : h.height);
    if (iconMask) {
        // An icon's height counts picture and mask rows together, so 64 means 32 rows; below 2,
        // halving would leave none.
        if (topDown || height < 2)
            return false;
        height /= 2;
    }
    const std::size_t width = static_cast<std::size_t>(h.width);
    if (!PictureSizeAllowed(width, height))
        return false;

    const int bpp = h.bitCount;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (!paletted && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    switch (h.compression) {
    case kPlain:
        break;
    case kRle8:
        if (bpp != 8 || topDown || iconMask)
            return false;
        break;
    case kRle4:
        if (bpp != 4 || topDown || iconMask)
            return false;
        break;
    case kBitFields:
        if (bpp != 16 && bpp != 32)
            return false;
        break;
    default:
        return false;
    }

    std::size_t entries = 0;
    if (paletted) {
        const std::size_t most = std::size_t { 1 } << bpp;
        entries = h.coloursUsed != 0 ? h.coloursUsed : most;
        if (entries > most)
            return false;
        // A header that gives no count (the core one, or a count of 0) has
        // as many entries as lie before the bits, up to the most.
        if (h.coloursUsed == 0 && bitsOffset > h.tableOffset)
            entries = std::min(entries, (bitsOffset - h.tableOffset) / h.entryBytes);
        // Reached when the bits start before one whole entry fits. With 8 bits per pixel, a table
        // at 40 and bits at 104, the limit above gives 64 / 4 = 16 entries.
        if (entries == 0)
            return false;
    }
    // The first test keeps the subtraction in the second from wrapping.
    if (h.tableOffset > size || entries * h.entryBytes > size - h.tableOffset)
        return false;
    frame.Allocate(static_cast<int>(width), static_cast<int>(height), static_cast<int>(entries));
    for (std::size_t i = 0; i < entries; ++i) {
        const BYTE* e = dib + h.tableOffset + i * h.entryBytes;
        frame.palette[i] = RgbQuad { e[0], e[1], e[2], 0 };
    }
    if (bitsOffset == 0) {
        // A 16, 24 or 32-bit picture is not drawn from a table but may still declare one, which
        // has to be stepped over; a declared count above 256 is taken as none.
        const std::size_t tableEntries = paletted ? entries : (h.coloursUsed <= 256 ? h.coloursUsed : 0);
        bitsOffset = h.tableOffset + tableEntries * h.entryBytes;
    }
    if (bitsOffset > size)
        return false;
    const BYTE* bits = dib + bitsOffset;
    const std::size_t available = size - bitsOffset;

    // The switch has already refused top-down and icon data for these kinds, hence the fixed
    // false. Run-length rows have no fixed length, so the stride check below does not apply to
    // them.
    if (h.compression == kRle8 || h.compression == kRle4)
        return DecodeRle(bits, available, h.compression == kRle4, frame, false);

    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 = 12
    // bytes.
    const std::size_t stride = (width * static_cast<std::size_t>(bpp) + 31) / 32 * 4;
    // Division avoids an overflowing product. Passing means height * stride fits in available,
    // which the row loop and the mask offset depend on.
    if (stride > available / height)
        return false;

    DWORD masks[4] = { h.masks[0], h.masks[1], h.masks[2], 0 };
    // Of the plain depths only 16 bits is read through these masks, 5 bits a channel; the 24 and
    // 32-bit branches below pick whole bytes.
    if (h.compression == kPlain) {
        if (bpp == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    if (!red.Contiguous() || !green.Contiguous() || !blue.Contiguous())
        return false;

    for (std::size_t r = 0; r < height; ++r) {
        const BYTE* src = bits + r * stride;
        // Frame rows run from the top, while the file's run from the bottom unless topDown is set:
        // with height 3, file row 0 lands in row 2.
        const std::size_t top = topDown ? r : height - 1 - r;
        if (paletted) {
            BYTE* out = frame.indices.data() + top * width;
            for (std::size_t x = 0; x < width; ++x) {
                BYTE index;
                if (bpp == 8)
                    index = src[x];
                else if (bpp == 4)
                    index = static_cast<BYTE>((x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4));
                else
                    index = static_cast<BYTE>((src[x / 8] >> (7 - (x & 7))) & 1);
                // The table may be shorter than the depth allows, so an index can miss it; one
                // such pixel fails the whole picture.
                if (index >= entries)
                    return false;
                out[x] = index;
            }
            continue;
        }
        DWORD* out = frame.Colours() + top * width;
        if (bpp == 24) {
            for (std::size_t x = 0; x < width; ++x)
                out[x] = PixelFromChannels(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        } else if (bpp == 32 && h.compression == kPlain) {
            // The fourth byte is kept for now. After the loop it is either overwritten with 255 or
            // tested to see whether an icon has alpha of its own.
            for (std::size_t x = 0; x < width; ++x)
                out[x] = PixelFromChannels(src[4 * x + 2], src[4 * x + 1], src[4 * x], src[4 * x + 3]);
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                const DWORD pixel = bpp == 16 ? static_cast<DWORD>(src[2 * x] | (src[2 * x + 1] << 8))
                                              : CWireReader::Load32(src + 4 * x);
                out[x] = PixelFromChannels(red.Take(pixel), green.Take(pixel), blue.Take(pixel));
            }
        }
    }

    if (!iconMask) {
        // A plain bitmap carries no alpha: its fourth byte is unused.
        if (!frame.Indexed()) {
            DWORD* pixels = frame.Colours();
            for (std::size_t i = 0; i < frame.PixelCount(); ++i)
                pixels[i] |= 0xFF000000u;
        }
        return true;
    }
    // An icon: a 32-bit one with any alpha keeps it; otherwise the mask
    // (a set bit is a transparent pixel) gives alpha 0 or 255.
    bool ownAlpha = false;
    if (bpp == 32) {
        const DWORD* pixels = frame.Colours();
        for (std::size_t i = 0; i < frame.PixelCount(); ++i) {
            if ((pixels[i] >> 24) != 0) {
                ownAlpha = true;
                break;
            }
        }
    }
    // The mask has one bit per pixel, padded to 4 bytes: 48 pixels take (48 + 31) / 32 * 4 = 8
    // bytes.
    const std::size_t maskStride = (width + 31) / 32 * 4;
    const std::size_t maskOffset = height * stride;
    // The stride check keeps maskOffset within available. A mask that is cut short is ignored as a
    // whole, so it makes no pixel transparent.
    const bool haveMask = maskStride <= (available - maskOffset) / height;
    // An index has no room for alpha, so indexed frames get a separate array; colour words hold it
    // in their top byte and need only the flag.
    if (frame.Indexed())
        frame.alpha.assign(width * height, 255);
    else
        frame.alphaValid = true;
    for (std::size_t r = 0; r < height; ++r) {
        const std::size_t top = height - 1 - r;
        const BYTE* mask = haveMask ? bits + maskOffset + r * maskStride : nullptr;
        for (std::size_t x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
            const bool clear = mask != nullptr && ((mask[x / 8] >> (7 - (x & 7))) & 1) != 0;
            const std::size_t at = top * width + x;
            if (frame.Indexed()) {
                frame.alpha[at] = clear ? 0 : 255;
            } else if (!ownAlpha) {
                frame.Colours()[at] = (frame.Colours()[at] & 0x00FFFFFFu) | (clear ? 0u : 0xFF000000u);
            }
        }
    }
    return true;
}

bool DecodeBmp(const BYTE* data, std::size_t size, Picture& picture)
{
    CWireReader in(data, size);
    BYTE magic[2] {};
    DWORD fileSize = 0, reserved = 0, bitsOffset = 0;
    if (!in.Bytes(magic, 2) || magic[0] != 'B' || magic[1] != 'M' || !in.U32(fileSize) || !in.U32(reserved)
        || !in.U32(bitsOffset))
        return false;
    constexpr std::size_t kFileHeader = 14;
    if (bitsOffset < kFileHeader || bitsOffset > size)
        return false;
    PictureFrame frame;
    // Offset and size are rebased from the file's start to the info header. An offset of exactly
    // 14 becomes 0, which DecodeDib takes to mean right after the table.
    if (!DecodeDib(data + kFileHeader, size - kFileHeader, bitsOffset - kFileHeader, frame, false))
        return false;
    // Added only after success, so a refused file leaves the picture's frames as they were.
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
