/*
 * Builds a TGA file in memory: an 18-byte header, the palette if there is one, then the pixels.
 * Each pixel first becomes a short byte string in file order, so plain and run-length output share
 * one list and the packet coder works for any pixel size.
 */
#include "engine/core/LittleEndian.h"
#include "tools/make-assets/ImageWriters.h"

namespace {

// Run-length packets: a run of equal pixels or a literal stretch, at most
// 128 pixels each, running on across rows.
std::string Packets(const std::vector<std::string>& pixels)
{
    std::string out;
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run > 1) {
            // The high bit marks a run and the low seven bits hold its length less one: five equal
            // pixels give 0x84 and the pixel once.
            out.push_back(static_cast<char>(0x80 | (run - 1)));
            out += pixels[i];
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // The stretch stops before a pixel that equals its successor, so that the pair can start a
        // run: A B B gives the literal A, then a run of two.
        while (i + literal < pixels.size() && literal < 128
            && (i + literal + 1 >= pixels.size() || pixels[i + literal] != pixels[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<char>(literal - 1));
        for (std::size_t k = 0; k < literal; ++k)
            out += pixels[i + k];
        i += literal;
    }
    return out;
}

} // namespace

std::string WriteTga(const WriterImage& image, bool rle, bool topDown)
{
    if (image.width <= 0 || image.height <= 0 || image.width > 65535 || image.height > 65535
        || image.palette.size() > 256)
        return {};
    const bool mapped = image.Indexed();
    const int pixelBits = mapped ? 8 : (image.alpha ? 32 : 24);
    ByteWriter out;
    out.U8(0); // no id
    out.U8(mapped ? 1 : 0);
    // Type 1 is colour-mapped and 2 true colour; adding 8 makes them run-length coded, 9 and 10.
    out.U8(static_cast<BYTE>((mapped ? 1 : 2) + (rle ? 8 : 0)));
    out.U16(0);
    out.U16(static_cast<WORD>(image.palette.size()));
    out.U8(mapped ? 24 : 0);
    out.U16(0);
    out.U16(0);
    out.U16(static_cast<WORD>(image.width));
    out.U16(static_cast<WORD>(image.height));
    out.U8(static_cast<BYTE>(pixelBits));
    // The low bits count the alpha bits; 0x20 says that the top row comes first.
    out.U8(static_cast<BYTE>((pixelBits == 32 ? 8 : 0) | (topDown ? 0x20 : 0)));
    for (COLORREF c : image.palette) {
        out.U8(GetBValue(c));
        out.U8(GetGValue(c));
        out.U8(GetRValue(c));
    }
    std::vector<std::string> pixels;
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            if (mapped) {
                pixels.emplace_back(1, static_cast<char>(image.indices[static_cast<std::size_t>(y) * image.width + x]));
                continue;
            }
            const DWORD c = image.ColourAt(x, y);
            // The colour is 0xAARRGGBB, so taking the low byte first gives TGA's blue, green, red.
            std::string p { static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16) };
            if (pixelBits == 32)
                p.push_back(static_cast<char>(c >> 24));
            pixels.push_back(std::move(p));
        }
    }
    if (rle) {
        out.Bytes(Packets(pixels));
    } else {
        for (const std::string& p : pixels)
            out.Bytes(p);
    }
    return out.Take();
}
