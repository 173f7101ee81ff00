/*
 * Writes an image as a WBMP: two zero bytes, the width and height as multi-byte integers, then
 * rows of one bit per pixel with white as 1.
 */
#include "tools/make-assets/ImageWriters.h"

namespace {

// Seven bits a byte, highest group first, with the top bit set on all but the last: 300 gives 0x82
// 0x2C. Five groups hold any 32-bit value.
void PutMultiByte(std::string& out, DWORD value)
{
    char groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back(static_cast<char>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

} // namespace

std::string WriteWbmp(const WriterImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    std::string out;
    out.push_back('\0'); // type 0
    out.push_back('\0'); // fixed header
    PutMultiByte(out, static_cast<DWORD>(image.width));
    PutMultiByte(out, static_cast<DWORD>(image.height));
    const std::size_t stride = (static_cast<std::size_t>(image.width) + 7) / 8;
    for (int y = 0; y < image.height; ++y) {
        std::string row(stride, '\0');
        for (int x = 0; x < image.width; ++x) {
            bool white;
            // With two palette entries the index itself is the bit, whatever the two colours are;
            // otherwise the sum of the channels must exceed 384.
            if (image.Indexed() && image.palette.size() == 2) {
                white = image.indices[static_cast<std::size_t>(y) * image.width + x] != 0;
            } else {
                const DWORD c = image.ColourAt(x, y);
                white = (static_cast<int>(c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) > 3 * 128;
            }
            // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
            if (white)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x & 7)));
        }
        out += row;
    }
    return out;
}
