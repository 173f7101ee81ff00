// Targa files: colour-mapped (8-bit indices into a map of 15, 16, 24 or
// 32-bit entries), true colour (15, 16, 24, 32 bits) and grey (8 bits), each
// plain or run-length coded, in any of the four corner orders.
#include "platform/base/WireReader.h"
#include "platform/image/ImageReaders.h"

namespace platform {

namespace {

// Holds the 18 header bytes as separate fields. The struct has padding, so it cannot be filled by
// copying those bytes over it.
struct TgaHeader {
    BYTE idLength = 0;
    BYTE mapType = 0;
    BYTE imageType = 0;
    // The pixel value that stands for the map's first entry.
    WORD mapFirst = 0;
    WORD mapLength = 0;
    BYTE mapEntryBits = 0;
    WORD xOrigin = 0;
    WORD yOrigin = 0;
    WORD width = 0;
    WORD height = 0;
    BYTE pixelBits = 0;
    // Bits 0x10 and 0x20 give the corner order; the low four bits say whether 32-bit pixels carry
    // alpha.
    BYTE descriptor = 0;
};

bool ReadHeader(CWireReader& in, TgaHeader& h)
{
    // The chain follows the order of the fields in the file and stops at the first failed read, so
    // reordering it would misread the header.
    return in.U8(h.idLength) && in.U8(h.mapType) && in.U8(h.imageType) && in.U16(h.mapFirst) && in.U16(h.mapLength)
        && in.U8(h.mapEntryBits) && in.U16(h.xOrigin) && in.U16(h.yOrigin) && in.U16(h.width) && in.U16(h.height)
        && in.U8(h.pixelBits) && in.U8(h.descriptor);
}

// A pixel of 15 to 32 bits as 0xAARRGGBB; alpha 255 below 32 bits.
DWORD ColourOf(const BYTE* p, int bits)
{
    switch (bits) {
    case 15:
    case 16: {
        const unsigned v = p[0] | (p[1] << 8);
        // Copies the top three bits into the low ones so that the full range is reached: 31
        // becomes 248 + 7 = 255, and 16 becomes 128 + 4 = 132. The top bit of a 16-bit pixel is
        // not used.
        const auto five = [](unsigned c) { return static_cast<DWORD>((c << 3) | (c >> 2)); };
        return five(v & 31) | (five((v >> 5) & 31) << 8) | (five((v >> 10) & 31) << 16) | 0xFF000000u;
    }
    case 24:
        return p[0] | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) | 0xFF000000u;
    // Reached with 32 bits only, as DecodeTga rejects other depths before calling.
    default:
        return CWireReader::Load32(p);
    }
}

} // namespace

bool DecodeTga(const BYTE* data, std::size_t size, Picture& picture)
{
    CWireReader in(data, size);
    TgaHeader h;
    if (!ReadHeader(in, h) || !in.Skip(h.idLength))
        return false;
    // Types 9 to 11 are the run-length forms of 1 to 3, so type 10 becomes kind 2 with rle set.
    const bool rle = h.imageType >= 9;
    const int kind = rle ? h.imageType - 8 : h.imageType;
    if (kind < 1 || kind > 3 || (h.imageType > 3 && h.imageType < 9) || h.imageType > 11)
        return false;
    if (!PictureSizeAllowed(h.width, h.height))
        return false;

    std::vector<DWORD> map;
    // The map is read for every kind, because the pixels start after it even when they do not use
    // it.
    if (h.mapType == 1) {
        const int entryBits = h.mapEntryBits;
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
            return false;
        // Rounds up to whole bytes, so a 15-bit entry takes 2.
        const std::size_t entryBytes = static_cast<std::size_t>(entryBits + 7) / 8;
        if (static_cast<std::size_t>(h.mapLength) * entryBytes > in.Remaining())
            return false;
        map.resize(h.mapLength);
        for (std::size_t i = 0; i < map.size(); ++i)
            map[i] = ColourOf(in.Current() + i * entryBytes, entryBits);
        in.Skip(static_cast<std::size_t>(h.mapLength) * entryBytes);
    } else if (h.mapType != 0) {
        return false;
    }

    // Every pixel must be in the file: stored plainly, or at most 128 to a
    // packet of two bytes or more.
    const std::size_t total = static_cast<std::size_t>(h.width) * h.height;
    // Tested before the pixel storage is allocated, so a short file cannot claim a large picture.
    // For 300 run-length pixels the least is 3 packets of 2 bytes, 6 in all.
    const std::size_t leastBytes = rle ? (total + 127) / 128 * 2 : total * ((h.pixelBits + 7u) / 8u);
    if (leastBytes > in.Remaining())
        return false;

    PictureFrame frame;
    int pixelBytes = 0;
    if (kind == 1) { // colour-mapped: 8-bit indices from mapFirst
        // Pixel values are single bytes, so the map's last entry may stand for 255 at most.
        if (h.pixelBits != 8 || map.empty() || h.mapFirst >= 256 || h.mapFirst + map.size() > 256)
            return false;
        frame.Allocate(h.width, h.height, static_cast<int>(map.size()));
        for (std::size_t i = 0; i < map.size(); ++i)
            frame.palette[i] = RgbQuad { static_cast<BYTE>(map[i]), static_cast<BYTE>(map[i] >> 8),
                static_cast<BYTE>(map[i] >> 16), 0 };
        pixelBytes = 1;
    } else if (kind == 3) { // grey
        if (h.pixelBits != 8)
            return false;
        frame.Allocate(h.width, h.height, 256);
        for (int i = 0; i < 256; ++i)
            frame.palette[static_cast<std::size_t>(i)] = RgbQuad { BYTE(i), BYTE(i), BYTE(i), 0 };
        pixelBytes = 1;
    } else {
        if (h.pixelBits != 15 && h.pixelBits != 16 && h.pixelBits != 24 && h.pixelBits != 32)
            return false;
        frame.Allocate(h.width, h.height, 0);
        // Without alpha bits in the descriptor the fourth byte is ignored, and store sets alpha to
        // 255.
        frame.alphaValid = h.pixelBits == 32 && (h.descriptor & 0x0F) != 0;
        pixelBytes = (h.pixelBits + 7) / 8;
    }

    const std::size_t width = h.width;
    const std::size_t height = h.height;
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    const BYTE* src = in.Current();
    const std::size_t available = in.Remaining();
    std::size_t at = 0;

    // Puts pixel n, counted in file order, at its top-down place. In a 4 x 3 picture stored from
    // the bottom left, n = 1 is row 0, column 1, so it goes to y = 2, x = 1, index 9; from the
    // bottom right it goes to x = 2, index 10.
    auto store = [&](std::size_t n, const BYTE* p) {
        const std::size_t row = n / width;
        const std::size_t column = n % width;
        const std::size_t y = topDown ? row : height - 1 - row;
        const std::size_t x = rightToLeft ? width - 1 - column : column;
        const std::size_t index = y * width + x;
        if (kind == 1) {
            // The palette holds only the map's own entries, so values are moved down: with
            // mapFirst 16, a pixel of 20 becomes index 4. A value before or after the map fails
            // the decode.
            if (p[0] < h.mapFirst)
                return false;
            frame.indices[index] = static_cast<BYTE>(p[0] - h.mapFirst);
            if (frame.indices[index] >= frame.palette.size())
                return false;
        } else if (kind == 3) {
            frame.indices[index] = p[0];
        } else {
            frame.Colours()[index] = ColourOf(p, h.pixelBits) | (frame.alphaValid ? 0u : 0xFF000000u);
        }
        return true;
    };

    if (!rle) {
        // This bound is what keeps the unchecked reads in the loop below inside the file.
        if (total > available / static_cast<std::size_t>(pixelBytes))
            return false;
        for (std::size_t n = 0; n < total; ++n) {
            if (!store(n, src + n * static_cast<std::size_t>(pixelBytes)))
                return false;
        }
    } else {
        // Packets: a count byte (high bit: one pixel repeated), then the
        // pixels; a packet may run on into the next row.
        std::size_t n = 0;
        while (n < total) {
            if (at >= available)
                return false;
            const BYTE head = src[at++];
            // 0x83 means 4 pixels from one stored value, and 0x03 means 4 stored pixels. The added
            // 1 rules out an empty packet, so the loop always advances.
            const std::size_t count = (head & 0x7Fu) + 1u;
            // A packet running past the picture's last pixel fails the decode instead of being cut
            // short.
            if (count > total - n)
                return false;
            const bool run = (head & 0x80) != 0;
            // At 3 bytes a pixel, a run of 4 takes 3 bytes and 4 plain pixels take 12.
            const std::size_t bytes = run ? static_cast<std::size_t>(pixelBytes) : count * pixelBytes;
            if (bytes > available - at)
                return false;
            for (std::size_t i = 0; i < count; ++i) {
                if (!store(n++, src + at + (run ? 0 : i * static_cast<std::size_t>(pixelBytes))))
                    return false;
            }
            at += bytes;
        }
    }
    // Bytes left after the last pixel are not looked at.
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
