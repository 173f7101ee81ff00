// Whether the pixel of a display item's picture under a point is opaque:
// the hit test of items drawn with the pixel-exact hit flag.
#pragma once

#include "engine/core/DrawRecord.h"

class ResourceManager;
struct KindData;

// (localX, localY): the point relative to the item's top-left, in the
// item's unturned frame and drawn size. Images and canvases can be hit;
// every other kind never is.
bool IsItemPixelOpaque(
    const KindData* content, const DrawRecord& record, LONG localX, LONG localY, ResourceManager& resources);
