// The drawing record of an entity (16 words): how and where the screen and
// the renderer draw it. It travels to the screen unchanged.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>

// Draw flags.
inline constexpr LONG DRAW_CLIP = 0x02; // clip to the record's clip rectangle
inline constexpr LONG DRAW_HIT_OPAQUE = 0x04; // hit only on opaque pixels
inline constexpr LONG DRAW_INSIDE = 0x08; // draw only onto opaque destination pixels
inline constexpr LONG DRAW_VISIBLE_MARK = 0x10;
inline constexpr LONG DRAW_SMOOTH = 0x20; // smooth turning
inline constexpr LONG DRAW_INVERT = 0x800; // invert the destination under the sprite
inline constexpr LONG DRAW_VISIBLE_MARK_HIGH = 0x10000000;

struct DrawRecord {
    double angle = 0.0; // degrees, 0 unturned
    LONG reserved = 0;
    LONG viewX = 0; // centre in the layer's view, written by the layer's visibility test
    LONG viewY = 0;
    LONG x = 0; // centre in the world
    LONG y = 0;
    LONG z = 0;
    LONG width = 0;
    LONG height = 0;
    LONG radius = 0; // half diagonal; 0 or less: not yet computed
    LONG flags = 0;
    RECT clip {};

    // Both visible marks set (the image kind's test).
    bool HasFlagPair() const
    {
        return (flags & (DRAW_VISIBLE_MARK | DRAW_VISIBLE_MARK_HIGH)) == (DRAW_VISIBLE_MARK | DRAW_VISIBLE_MARK_HIGH);
    }
    friend bool operator==(const DrawRecord&, const DrawRecord&) = default;
};

static_assert(sizeof(DrawRecord) == 64);
static_assert(offsetof(DrawRecord, viewX) == 12 && offsetof(DrawRecord, x) == 20 && offsetof(DrawRecord, z) == 28);
static_assert(offsetof(DrawRecord, radius) == 40 && offsetof(DrawRecord, flags) == 44);
static_assert(offsetof(DrawRecord, clip) == 48);
