/*
 * Lays out sprite and palette files in memory. For a sprite the order is header, palette, then
 * each frame's header with its one or two data blocks, and last the optional origin. Unless the
 * coding is raw, a frame's pixels are first split into a colour and an alpha plane, which are
 * compressed apart. The image flags decide which parts are present and how many bytes a pixel
 * takes.
 */
#include "tools/sprite-maker/PpsWriter.h"

#include "tools/sprite-maker/RunLengthEncoder.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

std::string Deflate(const std::string& plane)
{
    // The worst-case size for this input; compress2 replaces it with the length really written,
    // and the resize cuts the string to that.
    uLongf size = compressBound(static_cast<uLong>(plane.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plane.data()),
        static_cast<uLong>(plane.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// The two planes of one frame; alpha stays empty when the frame flags have no alpha.
struct Planes {
    std::string colour;
    std::string alpha;
};

// Splits decoded pixels into a colour plane (1 or 3 bytes per pixel) and an alpha plane.
Planes Split(const std::vector<BYTE>& pixels, WORD frameFlags)
{
    Planes p;
    const bool palette = frameFlags & FRAME_PALETTE;
    const bool alpha = frameFlags & FRAME_ALPHA;
    // Without a palette a pixel takes four bytes even when there is no alpha; the fourth is then
    // skipped. The loop drops an incomplete pixel at the end.
    const std::size_t step = palette ? (alpha ? 2 : 1) : 4;
    for (std::size_t i = 0; i + step <= pixels.size(); i += step) {
        if (palette) {
            p.colour.push_back(static_cast<char>(pixels[i]));
            if (alpha)
                p.alpha.push_back(static_cast<char>(pixels[i + 1]));
        } else {
            p.colour.append(reinterpret_cast<const char*>(&pixels[i]), 3);
            if (alpha)
                p.alpha.push_back(static_cast<char>(pixels[i + 3]));
        }
    }
    return p;
}

} // namespace

std::string WritePps(const PpsSprite& sprite)
{
    ByteWriter out;
    PpsHeader header {};
    std::memcpy(header.magic, "pps", 3);
    header.coding = sprite.coding;
    header.flags = sprite.flags;
    header.frameCount = static_cast<WORD>(sprite.frames.size());
    header.width = sprite.width;
    header.height = sprite.height;
    header.colourKey = sprite.colourKey;
    // The sum over all frames, before any coding: two frames of 10 x 10 pixels at four bytes give
    // 800.
    std::size_t decoded = 0;
    for (const PpsFrame& frame : sprite.frames)
        decoded += frame.pixels.size();
    header.decodedSize = static_cast<DWORD>(decoded);
    // A count set by the caller wins, even over the real palette size; otherwise 768 palette bytes
    // give 256 entries.
    header.paletteCount = sprite.paletteCount != 0 ? sprite.paletteCount : static_cast<WORD>(sprite.palette.size() / 3);
    WritePpsHeader(out, header);

    // With both palette flags set, the name is written and the inline entries are left out.
    if (sprite.flags & IMAGE_NAMED_PALETTE) {
        char name[kPaletteNameSize] {};
        // One byte less than the field is copied at most, so the zeroed field always ends in a
        // zero.
        std::memcpy(name, sprite.paletteName.data(), std::min(sprite.paletteName.size(), sizeof name - 1));
        out.Bytes(name, sizeof name);
    } else if (sprite.flags & IMAGE_INLINE_PALETTE) {
        out.Bytes(sprite.palette.data(), sprite.palette.size());
    }

    const WORD layout = FrameFlagsForImage(sprite.flags);
    for (const PpsFrame& frame : sprite.frames) {
        PpsFrameHeader fh {};
        fh.frameFlags = layout;
        fh.delay = frame.delay;
        fh.decodedSize = static_cast<DWORD>(frame.pixels.size());
        std::string first;
        std::string second;
        const bool palette = layout & FRAME_PALETTE;
        // Raw pixels go out interleaved as one block, alpha included, so the second block stays
        // empty.
        if (sprite.coding == PPS_CODING_RAW) {
            first.assign(reinterpret_cast<const char*>(frame.pixels.data()), frame.pixels.size());
        } else if (sprite.coding >= PPS_CODING_RLE && sprite.coding <= PPS_CODING_MIXED) {
            const Planes planes = Split(frame.pixels, layout);
            // Under the mixed coding each frame chooses how its colour plane is packed, and the
            // frame flag records the choice. The zlib coding packs every colour plane that way and
            // sets no flag.
            const bool zlibColour
                = sprite.coding == PPS_CODING_ZLIB || (sprite.coding == PPS_CODING_MIXED && frame.zlibColourPlane);
            if (sprite.coding == PPS_CODING_MIXED && frame.zlibColourPlane)
                fh.frameFlags |= FRAME_ZLIB_COLOUR;
            first = zlibColour ? Deflate(planes.colour)
                               : EncodeRunLength(reinterpret_cast<const BYTE*>(planes.colour.data()),
                                   planes.colour.size(), palette ? 1 : 3);
            // Alpha is run-length coded under the RLE coding alone; the mixed coding deflates it
            // even when the colour plane is run-length coded.
            if (layout & FRAME_ALPHA) {
                second = sprite.coding == PPS_CODING_RLE
                    ? EncodeRunLength(reinterpret_cast<const BYTE*>(planes.alpha.data()), planes.alpha.size(), 1)
                    : Deflate(planes.alpha);
            }
        }
        // The header precedes the blocks but holds their sizes, so both must be encoded before it
        // is written.
        fh.firstSize = static_cast<DWORD>(first.size());
        fh.secondSize = static_cast<DWORD>(second.size());
        WritePpsFrameHeader(out, fh);
        out.Bytes(first);
        out.Bytes(second);
    }

    // The origin follows the last frame, y in the low word and x in the high: x = 3, y = 5 gives
    // 0x00030005.
    if (sprite.flags & IMAGE_ORIGIN)
        out.U32(MAKELONG(static_cast<WORD>(sprite.originY), static_cast<WORD>(sprite.originX)));
    return out.Take();
}

// The name is cut to leave a closing zero, as in a sprite. The count is in entries of three bytes,
// so 768 bytes are stated as 256.
std::string WriteQuad(std::string_view name, const std::vector<BYTE>& entries)
{
    ByteWriter out;
    char field[kPaletteNameSize] {};
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
    out.Bytes(field, sizeof field);
    out.U16(static_cast<WORD>(entries.size() / 3));
    out.Bytes(entries.data(), entries.size());
    return out.Take();
}
