/*
 * Writes a PCX file: a 128-byte header, the run-length coded rows, then for indexed images a
 * palette. Indexed pictures use one plane of palette indices, others three planes of red, green
 * and blue. Each row is built uncompressed and packed on its own.
 */
#include "engine/core/LittleEndian.h"
#include "tools/make-assets/ImageWriters.h"

namespace {

// One line's bytes, run-length coded: runs of up to 63, and any byte of
// the two top bits set as a run of one.
void PackLine(std::string& out, const std::string& line)
{
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        const BYTE b = static_cast<BYTE>(line[i]);
        // The top two bits mark a count byte, so 100 equal bytes b become 0xFF b 0xE5 b (63 + 37),
        // and a single 0xC5 must be written as 0xC1 0xC5 or it would read as a count.
        if (run > 1 || (b & 0xC0) == 0xC0)
            out.push_back(static_cast<char>(0xC0 | run));
        out.push_back(static_cast<char>(b));
        i += run;
    }
}

} // namespace

std::string WritePcx(const WriterImage& image)
{
    if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535
        || image.palette.size() > 256)
        return {};
    const bool indexed = image.Indexed();
    const int planes = indexed ? 1 : 3;
    // Rows are padded to an even length: a width of 5 takes 6 bytes per plane.
    const WORD lineBytes = static_cast<WORD>((image.width + 1) & ~1);
    ByteWriter out;
    out.U8(0x0A);
    out.U8(5);
    out.U8(1);
    out.U8(8);
    out.U16(0);
    out.U16(0);
    out.U16(static_cast<WORD>(image.width - 1));
    out.U16(static_cast<WORD>(image.height - 1));
    out.U16(72);
    out.U16(72);
    out.Bytes(std::string(48, '\0'));
    out.U8(0);
    out.U8(static_cast<BYTE>(planes));
    out.U16(lineBytes);
    out.U16(1);
    // The fields above fill 70 bytes; this pads the header to 128.
    out.Bytes(std::string(128 - 70, '\0'));
    std::string body;
    for (int y = 0; y < image.height; ++y) {
        // Zero-filled, so padding bytes need no separate step.
        std::string line(static_cast<std::size_t>(lineBytes) * planes, '\0');
        for (int x = 0; x < image.width; ++x) {
            if (indexed) {
                line[x] = static_cast<char>(image.indices[static_cast<std::size_t>(y) * image.width + x]);
                continue;
            }
            const DWORD c = image.ColourAt(x, y);
            line[x] = static_cast<char>(c >> 16);
            line[lineBytes + x] = static_cast<char>(c >> 8);
            line[2 * lineBytes + x] = static_cast<char>(c);
        }
        // Packing row by row keeps a run from crossing into the next row, though it may cross
        // planes.
        PackLine(body, line);
    }
    out.Bytes(body);
    if (indexed) {
        out.U8(0x0C);
        // The table has 256 entries whatever the palette's size; unused ones are black.
        for (std::size_t i = 0; i < 256; ++i) {
            const COLORREF c = i < image.palette.size() ? image.palette[i] : 0;
            out.U8(GetRValue(c));
            out.U8(GetGValue(c));
            out.U8(GetBValue(c));
        }
    }
    return out.Take();
}
