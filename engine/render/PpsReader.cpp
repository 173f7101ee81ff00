/*
 * Turns the bytes of a sprite file into an ImageRecord, reading through one ByteReader in file
 * order: header, palette name or inline palette, frames, then the optional origin. LoadPpsImage
 * checks the sizes and gives each frame its slice of one pixel buffer. DecodePpsFrame fills that
 * slice, unpacking a colour plane and, where there is one, an alpha plane, and interleaving the
 * two. Everything is gathered in a local record that replaces the caller's only after the last
 * check.
 */
#include "engine/render/PpsReader.h"

#include "engine/core/EngineLog.h"
#include "engine/render/PpsPlanes.h"

#include <cstring>
#include <vector>

namespace {

enum class PlaneCode { RunLength, Zlib };

// The element size reaches the run-length form only: 3 for colour triples, 1 for palette indices
// and alpha bytes.
bool DecodePlane(PlaneCode code, const BYTE* source, std::size_t size, BYTE* out, std::size_t capacity, int element)
{
    if (code == PlaneCode::Zlib)
        return InflatePlane(source, size, out, capacity);
    return DecodeRunLength(source, size, out, capacity, element);
}

// The range test leans on the numeric order of the constants from PPS_CODING_RLE to
// PPS_CODING_MIXED, so a coding added outside that range would not be decoded.
bool IsDecodedCoding(BYTE coding)
{
    return coding == PPS_CODING_RAW || (coding >= PPS_CODING_RLE && coding <= PPS_CODING_MIXED);
}

bool Fail(const char* reason)
{
    WriteGameLog("pps:文件格式错误,%s", reason);
    return false;
}

} // namespace

// It cannot tell how many bytes follow frameData, so the caller must first compare firstSize +
// secondSize with what remains, as LoadPpsImage does.
bool DecodePpsFrame(const BYTE* frameData, const PpsFrameHeader& frame, BYTE coding, BYTE* output)
{
    const std::size_t decoded = frame.decodedSize;
    const BYTE* first = frameData;
    const BYTE* second = frameData + frame.firstSize;
    if (decoded == 0)
        return true; // an image of width or height 0 has nothing to decode into
    if (coding == PPS_CODING_RAW) {
        // A raw part longer than the frame is accepted and its tail ignored; a shorter one would
        // make the copy read past it.
        if (frame.firstSize < decoded)
            return Fail("原始帧数据不足");
        std::memcpy(output, first, decoded);
        return true;
    }
    // The zeros come from LoadPpsImage, which clears the whole pixel buffer before the first
    // frame; another caller has to clear output itself.
    if (!IsDecodedCoding(coding))
        return true; // nothing is decoded: the frame stays zero

    PlaneCode colourCode = PlaneCode::RunLength;
    if (coding == PPS_CODING_ZLIB || (coding == PPS_CODING_MIXED && (frame.frameFlags & FRAME_ZLIB_COLOUR)))
        colourCode = PlaneCode::Zlib;
    // Only PPS_CODING_RLE has run-length alpha, so a mixed frame may pair run-length colour with
    // zlib alpha.
    const PlaneCode alphaCode = coding == PPS_CODING_RLE ? PlaneCode::RunLength : PlaneCode::Zlib;

    const bool palette = (frame.frameFlags & FRAME_PALETTE) != 0;
    const bool alpha = (frame.frameFlags & FRAME_ALPHA) != 0;
    // One index byte per pixel is already the output layout, so this case decodes straight into
    // output with no plane between.
    if (palette && !alpha) {
        if (!DecodePlane(colourCode, first, frame.firstSize, output, decoded, 1))
            return Fail("颜色平面解码失败");
        return true;
    }
    // A palette frame that gets here has alpha, hence 2 bytes a pixel against 4 for true colour:
    // 8192 decoded bytes are 4096 palette pixels or 2048 true-colour ones.
    const std::size_t pixels = palette ? decoded / 2 : decoded / 4;
    std::vector<BYTE> colourPlane(pixels * (palette ? 1 : 3));
    if (!DecodePlane(colourCode, first, frame.firstSize, colourPlane.data(), colourPlane.size(), palette ? 1 : 3))
        return Fail("颜色平面解码失败");
    std::vector<BYTE> alphaPlane;
    if (alpha) {
        alphaPlane.resize(pixels);
        if (!DecodePlane(alphaCode, second, frame.secondSize, alphaPlane.data(), alphaPlane.size(), 1))
            return Fail("透明平面解码失败");
    }
    InterleavePlanes(colourPlane.data(), alpha ? alphaPlane.data() : nullptr, output, pixels, palette ? 8 : 32);
    return true;
}

DWORD LoadPpsImage(const BYTE* data, std::size_t size, ImageRecord& record)
{
    ByteReader in(data, size);
    PpsHeader header {};
    // The size is tested first so that memcmp stays within a short file. The reader does not move
    // here, so ReadPpsHeader starts at the first byte.
    if (size < 3 || std::memcmp(data, "pps", 3) != 0) {
        Fail("文件头不是pps");
        return 0;
    }
    if (!ReadPpsHeader(in, header)) {
        Fail("文件头不完整");
        return 0;
    }

    const std::size_t bytesPerPixel = static_cast<std::size_t>(ImageBytesPerPixel(header.flags));
    const std::size_t frameBytes = static_cast<std::size_t>(header.width) * header.height * bytesPerPixel;
    const std::size_t totalBytes = frameBytes * header.frameCount;
    // Checked before the pixel buffer is allocated, so a header cannot ask for more than the
    // limit.
    if (totalBytes > kMaxPpsDecodedBytes) {
        Fail("图像太大");
        return 0;
    }
    if (header.decodedSize != totalBytes) {
        Fail("解码长度与图像尺寸不符");
        return 0;
    }

    ImageRecord image;
    image.id = record.id;
    image.width = header.width;
    image.height = header.height;
    image.frameCount = header.frameCount;
    image.flags = header.flags;
    image.colourKey = header.colourKey;
    image.paletteCount = header.paletteCount;

    if (header.flags & IMAGE_NAMED_PALETTE) {
        char name[kPaletteNameSize];
        if (!in.Bytes(name, sizeof name)) {
            Fail("调色板名称不完整");
            return 0;
        }
        // The name may fill its field with no terminating zero, so the search for the end is
        // bounded by the field's size.
        image.paletteName.assign(name, strnlen(name, sizeof name));
        // 256 is one more than a byte can hold, so no one-byte index equals it.
        if (!(header.flags & IMAGE_COLOUR_KEY))
            image.colourKey = 256;
    } else if (header.flags & IMAGE_INLINE_PALETTE) {
        if (header.paletteCount > kMaxPaletteEntries) {
            Fail("调色板颜色数超过256");
            return 0;
        }
        image.ownPalette.resize(static_cast<std::size_t>(header.paletteCount) * 3);
        if (!in.Bytes(image.ownPalette.data(), image.ownPalette.size())) {
            Fail("调色板不完整");
            return 0;
        }
    }

    image.pixels.assign(totalBytes, 0);
    if (header.flags & IMAGE_DELAYS)
        image.delays.assign(header.frameCount, 0);
    const WORD layout = FrameFlagsForImage(header.flags);
    for (std::size_t f = 0; f < header.frameCount; ++f) {
        PpsFrameHeader frame {};
        if (!ReadPpsFrameHeader(in, frame)) {
            Fail("帧头不完整");
            return 0;
        }
        if (frame.decodedSize != frameBytes) {
            Fail("帧解码长度与图像尺寸不符");
            return 0;
        }
        // Summed in 64 bits because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass the
        // test below.
        const std::uint64_t parts = static_cast<std::uint64_t>(frame.firstSize) + frame.secondSize;
        if (parts > in.Remaining()) {
            Fail("帧数据不完整");
            return 0;
        }
        // The frame's own flags decide how its planes are split, so they must agree with the
        // image's. Raw frames are copied without a look at the flags.
        if (IsDecodedCoding(header.coding) && header.coding != PPS_CODING_RAW
            && (frame.frameFlags & (FRAME_PALETTE | FRAME_ALPHA)) != layout) {
            Fail("帧格式与图像格式不符");
            return 0;
        }
        if (!DecodePpsFrame(in.Here(), frame, header.coding, image.pixels.data() + f * frameBytes))
            return 0;
        // Here() left the reader in place, so both parts are stepped over now, including bytes the
        // decoder did not use.
        in.Skip(static_cast<std::size_t>(parts));
        if (header.flags & IMAGE_DELAYS)
            image.delays[f] = frame.delay;
    }

    // The origin follows the last frame, x in the high half and y in the low, both signed:
    // 0x0005FFFE gives x 5, y -2.
    if (header.flags & IMAGE_ORIGIN) {
        const DWORD origin = in.U32();
        if (!in.Ok()) {
            Fail("原点数据不完整");
            return 0;
        }
        image.originX = static_cast<std::int16_t>(HIWORD(origin));
        image.originY = static_cast<std::int16_t>(LOWORD(origin));
    }

    record = std::move(image);
    return header.decodedSize;
}
