// PC Paintbrush files: run-length coded planes of 1, 2, 4 or 8 bits. One
// plane of 8 bits takes the 256-entry table at the end of the file; four
// planes of one bit, or one of up to 4 bits, the header's 16 entries; three
// planes of 8 bits are true colour.
#include "platform/base/WireReader.h"
#include "platform/image/ImageReaders.h"

namespace platform {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kTrailingTable = 769; // 0x0C and 256 entries

// The whole run-length stream into lines x lineBytes bytes; a run may cross
// a line's end. False when the data ends before the picture does.
bool Unpack(const BYTE* src, std::size_t size, std::vector<BYTE>& out, bool coded)
{
    const std::size_t total = out.size();
    if (!coded) {
        if (size < total)
            return false;
        std::copy(src, src + total, out.begin());
        return true;
    }
    std::size_t at = 0, n = 0;
    while (n < total) {
        if (at >= size)
            return false;
        BYTE b = src[at++];
        std::size_t count = 1;
        if ((b & 0xC0) == 0xC0) {
            count = b & 0x3Fu;
            if (at >= size)
                return false;
            b = src[at++];
        }
        if (count > total - n)
            count = total - n;
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(n), count, b);
        n += count;
    }
    return true;
}

} // namespace

bool DecodePcx(const BYTE* data, std::size_t size, Picture& picture)
{
    CWireReader in(data, size);
    BYTE manufacturer = 0, version = 0, encoding = 0, bits = 0;
    WORD xMin = 0, yMin = 0, xMax = 0, yMax = 0, hDpi = 0, vDpi = 0;
    if (size < kHeaderSize || !in.U8(manufacturer) || !in.U8(version) || !in.U8(encoding) || !in.U8(bits)
        || !in.U16(xMin) || !in.U16(yMin) || !in.U16(xMax) || !in.U16(yMax) || !in.U16(hDpi) || !in.U16(vDpi))
        return false;
    const BYTE* headerTable = data + 16;
    const BYTE planes = data[65];
    const WORD lineBytes = static_cast<WORD>(data[66] | (data[67] << 8));
    if (manufacturer != 0x0A || encoding > 1 || xMax < xMin || yMax < yMin)
        return false;
    const std::size_t width = static_cast<std::size_t>(xMax - xMin) + 1;
    const std::size_t height = static_cast<std::size_t>(yMax - yMin) + 1;
    if (!PictureSizeAllowed(width, height))
        return false;

    const bool trueColour = bits == 8 && planes == 3;
    const bool packed = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool planar16 = bits == 1 && planes == 4;
    if (!trueColour && !packed && !planar16)
        return false;
    if (lineBytes == 0 || lineBytes < (width * bits + 7) / 8)
        return false;

    const std::size_t scanBytes = static_cast<std::size_t>(planes) * lineBytes;
    // The stream can describe at most 63 bytes a byte of input.
    if (scanBytes > (size - kHeaderSize) * 63 / height)
        return false;
    std::vector<BYTE> scan(scanBytes * height);
    if (!Unpack(data + kHeaderSize, size - kHeaderSize, scan, encoding == 1))
        return false;

    PictureFrame frame;
    if (trueColour) {
        frame.Allocate(static_cast<int>(width), static_cast<int>(height), 0);
        for (std::size_t y = 0; y < height; ++y) {
            const BYTE* line = scan.data() + y * scanBytes;
            DWORD* out = frame.Colours() + y * width;
            for (std::size_t x = 0; x < width; ++x)
                out[x] = line[2 * lineBytes + x] | (static_cast<DWORD>(line[lineBytes + x]) << 8)
                    | (static_cast<DWORD>(line[x]) << 16) | 0xFF000000u;
        }
        picture.Frames().push_back(std::move(frame));
        return true;
    }

    const int depth = planar16 ? 4 : bits;
    const std::size_t entries = std::size_t { 1 } << depth;
    frame.Allocate(static_cast<int>(width), static_cast<int>(height), static_cast<int>(entries));
    if (depth == 8) {
        // The table after the pixels, marked by 0x0C; grey when it is missing.
        const bool hasTable = size >= kHeaderSize + kTrailingTable && data[size - kTrailingTable] == 0x0C;
        const BYTE* table = data + size - kTrailingTable + 1;
        for (std::size_t i = 0; i < 256; ++i)
            frame.palette[i] = hasTable ? RgbQuad { table[3 * i + 2], table[3 * i + 1], table[3 * i], 0 }
                                        : RgbQuad { BYTE(i), BYTE(i), BYTE(i), 0 };
    } else if (depth == 1) {
        frame.palette[0] = RgbQuad { 0, 0, 0, 0 };
        frame.palette[1] = RgbQuad { 255, 255, 255, 0 };
    } else {
        for (std::size_t i = 0; i < entries; ++i)
            frame.palette[i] = RgbQuad { headerTable[3 * i + 2], headerTable[3 * i + 1], headerTable[3 * i], 0 };
    }
    for (std::size_t y = 0; y < height; ++y) {
        const BYTE* line = scan.data() + y * scanBytes;
        BYTE* out = frame.indices.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            if (planar16) {
                BYTE index = 0;
                for (int p = 0; p < 4; ++p)
                    index |= static_cast<BYTE>(((line[p * lineBytes + x / 8] >> (7 - (x & 7))) & 1) << p);
                out[x] = index;
            } else if (bits == 8) {
                out[x] = line[x];
            } else {
                const std::size_t bit = x * bits;
                out[x] = static_cast<BYTE>((line[bit / 8] >> (8 - bits - bit % 8)) & (entries - 1));
            }
        }
    }
    picture.Frames().push_back(std::move(frame));
    return true;
}

} // namespace platform
