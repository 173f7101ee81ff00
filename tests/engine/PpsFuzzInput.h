// One input of the sprite reader's fuzzing: read it as a sprite and as a
// palette, and draw what reads, so that the renderer meets every image the
// reader lets through. Shared by the libFuzzer target and the bounded
// mutation test that runs in every build.
#pragma once

#include "engine/render/ColorTable.h"
#include "engine/render/DrawImage.h"
#include "engine/render/PpsReader.h"

#include <cstddef>
#include <cstdint>

inline void FeedPpsReader(const std::uint8_t* data, std::size_t size)
{
    CColorTable palette;
    palette.LoadFromQuad(data, size);

    ImageRecord image;
    if (LoadPpsImage(data, size, image) == 0)
        return;
    if (image.flags & IMAGE_NAMED_PALETTE)
        image.AttachGlobalPalette(palette.Entries(), static_cast<int>(palette.Count()));
    PixelSurface target(24, 24);
    static const double kAngles[] = { 0.0, 0.5, 37.0, 90.0 };
    static const LONG kFlags[] = { 0, DRAW_SMOOTH, DRAW_INVERT, DRAW_INSIDE | DRAW_CLIP };
    for (int k = 0; k < 4; ++k) {
        DrawRecord record;
        record.viewX = record.x = 12;
        record.viewY = record.y = 12;
        record.width = k == 1 ? image.width * 2 : image.width;
        record.height = image.height;
        record.angle = kAngles[k];
        record.flags = kFlags[k];
        record.clip = RECT { 2, 2, 20, 20 };
        DrawImage(target.Desc(), record, image, 0, 0, image.width, image.height, k == 3 ? 0.5 : 1.0,
            k == 2 ? 0x80000000u : 0xFF00FFu);
    }
}
