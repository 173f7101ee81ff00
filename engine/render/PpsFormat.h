// The engine's sprite file ".pps": a 32-byte header, the palette block, the
// frames (each a 20-byte header and its data parts) and an optional origin.
// All numbers little-endian.
#pragma once

#include "engine/core/LittleEndian.h"

#include <cstddef>

// Frame codings (header byte 3): colour plane / alpha plane.
inline constexpr BYTE PPS_CODING_RAW = 1;
inline constexpr BYTE PPS_CODING_NONE = 2;
inline constexpr BYTE PPS_CODING_RLE = 3; // run-length / run-length
inline constexpr BYTE PPS_CODING_RLE_ZLIB = 4; // run-length / zlib
inline constexpr BYTE PPS_CODING_ZLIB = 5; // zlib / zlib
inline constexpr BYTE PPS_CODING_MIXED = 6; // zlib or run-length by frame flag 0x20 / zlib

// Image flags (the same bits as the ImageRecord's).
inline constexpr DWORD IMAGE_COLOUR_KEY = 0x01;
inline constexpr DWORD IMAGE_NAMED_PALETTE = 0x02;
inline constexpr DWORD IMAGE_INLINE_PALETTE = 0x04;
inline constexpr DWORD IMAGE_ALPHA = 0x08;
inline constexpr DWORD IMAGE_DELAYS = 0x10;
inline constexpr DWORD IMAGE_ORIGIN = 0x20;

// Frame flags.
inline constexpr WORD FRAME_PALETTE = 0x01;
inline constexpr WORD FRAME_ALPHA = 0x04;
inline constexpr WORD FRAME_ZLIB_COLOUR = 0x20;

inline constexpr std::size_t kPaletteNameSize = 32;
inline constexpr DWORD kMaxPaletteEntries = 256;

struct PpsHeader {
    char magic[3];
    BYTE coding;
    DWORD flags;
    WORD frameCount;
    WORD width;
    WORD height;
    WORD reserved14;
    DWORD colourKey;
    DWORD decodedSize;
    DWORD reserved24;
    WORD paletteCount;
    WORD reserved30;
};
static_assert(sizeof(PpsHeader) == 32);
static_assert(offsetof(PpsHeader, coding) == 3 && offsetof(PpsHeader, flags) == 4);
static_assert(offsetof(PpsHeader, frameCount) == 8 && offsetof(PpsHeader, width) == 10);
static_assert(offsetof(PpsHeader, height) == 12 && offsetof(PpsHeader, colourKey) == 16);
static_assert(offsetof(PpsHeader, decodedSize) == 20 && offsetof(PpsHeader, paletteCount) == 28);

struct PpsFrameHeader {
    WORD frameFlags;
    WORD reserved2;
    DWORD delay;
    DWORD firstSize; // colour plane
    DWORD secondSize; // alpha plane, 0 when none
    DWORD decodedSize;
};
static_assert(sizeof(PpsFrameHeader) == 20);
static_assert(offsetof(PpsFrameHeader, delay) == 4 && offsetof(PpsFrameHeader, firstSize) == 8);
static_assert(offsetof(PpsFrameHeader, secondSize) == 12 && offsetof(PpsFrameHeader, decodedSize) == 16);

inline bool ReadPpsHeader(ByteReader& in, PpsHeader& h)
{
    in.Bytes(h.magic, 3);
    h.coding = in.U8();
    h.flags = in.U32();
    h.frameCount = in.U16();
    h.width = in.U16();
    h.height = in.U16();
    h.reserved14 = in.U16();
    h.colourKey = in.U32();
    h.decodedSize = in.U32();
    h.reserved24 = in.U32();
    h.paletteCount = in.U16();
    h.reserved30 = in.U16();
    return in.Ok();
}

inline void WritePpsHeader(ByteWriter& out, const PpsHeader& h)
{
    out.Bytes(h.magic, 3);
    out.U8(h.coding);
    out.U32(h.flags);
    out.U16(h.frameCount);
    out.U16(h.width);
    out.U16(h.height);
    out.U16(h.reserved14);
    out.U32(h.colourKey);
    out.U32(h.decodedSize);
    out.U32(h.reserved24);
    out.U16(h.paletteCount);
    out.U16(h.reserved30);
}

inline bool ReadPpsFrameHeader(ByteReader& in, PpsFrameHeader& h)
{
    h.frameFlags = in.U16();
    h.reserved2 = in.U16();
    h.delay = in.U32();
    h.firstSize = in.U32();
    h.secondSize = in.U32();
    h.decodedSize = in.U32();
    return in.Ok();
}

inline void WritePpsFrameHeader(ByteWriter& out, const PpsFrameHeader& h)
{
    out.U16(h.frameFlags);
    out.U16(h.reserved2);
    out.U32(h.delay);
    out.U32(h.firstSize);
    out.U32(h.secondSize);
    out.U32(h.decodedSize);
}

// Bytes per decoded pixel of an image by its flags: 2 palette with alpha,
// 1 palette, 4 true colour.
inline int ImageBytesPerPixel(DWORD imageFlags)
{
    if (imageFlags & (IMAGE_NAMED_PALETTE | IMAGE_INLINE_PALETTE))
        return (imageFlags & IMAGE_ALPHA) ? 2 : 1;
    return 4;
}

// The frame flags whose decoded layout is the image's.
inline WORD FrameFlagsForImage(DWORD imageFlags)
{
    WORD flags = 0;
    if (imageFlags & (IMAGE_NAMED_PALETTE | IMAGE_INLINE_PALETTE))
        flags |= FRAME_PALETTE;
    if (imageFlags & IMAGE_ALPHA)
        flags |= FRAME_ALPHA;
    return flags;
}
