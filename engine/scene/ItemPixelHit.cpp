/*
 * Tests one pixel of an item's picture by scaling the point from the drawn size back to the source
 * rectangle, then reading that pixel in the image. Images supply a rectangle that follows the
 * current frame, while canvases use their whole area. Anything that cannot be resolved, such as a
 * missing payload or image or a point outside, counts as not hit.
 */
#include "engine/scene/ItemPixelHit.h"

#include "engine/render/ImageRecord.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"

#include <cstdint>

namespace {

// The point of a source rectangle under a point of the drawn size.
bool MapToSource(LONG local, LONG drawn, LONG sourceStart, LONG sourceSize, LONG& at)
{
    if (local < 0 || local >= drawn || drawn <= 0 || sourceSize <= 0)
        return false;
    // The product is taken in 64 bits because it can exceed a LONG. Point 50 of 100 drawn, over 32
    // source pixels starting at 64, gives 64 + 16 = 80.
    at = sourceStart + static_cast<LONG>(static_cast<std::int64_t>(local) * sourceSize / drawn);
    return true;
}

bool IsImagePixelOpaque(const ImageRecord& image, LONG x, LONG y)
{
    // The y passed in counts from the top of the first frame, so the limit covers all stacked
    // frames.
    const LONG rows = image.frameCount > 1 ? LONG { image.height } * image.frameCount : image.height;
    if (x < 0 || y < 0 || x >= image.width || y >= rows)
        return false;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(image.BytesPerPixel());
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * bytesPerPixel;
    if (at + bytesPerPixel > image.pixels.size())
        return false;
    const BYTE* pixel = image.pixels.data() + at;
    if (!image.IsPaletteImage())
        return pixel[3] != 0;
    // In a palette image the first byte is compared with the colour key, and the second is read as
    // alpha only when the image has it.
    if (pixel[0] == image.colourKey)
        return false;
    return !image.HasAlpha() || pixel[1] != 0;
}

} // namespace

bool IsItemPixelOpaque(
    const KindData* content, const DrawRecord& record, LONG localX, LONG localY, ResourceManager& resources)
{
    if (content == nullptr || content->payload == nullptr)
        return false;
    LONG x = 0;
    LONG y = 0;
    if (content->kind == ENTITY_IMAGE) {
        const auto& state = *static_cast<const ImageState*>(content->payload);
        if (state.imageId == 0)
            return false;
        const ImageRecord* image = resources.GetImage(state.imageId);
        // The shown rectangle, as the renderer stretches it over the drawn size.
        return image != nullptr && MapToSource(localX, record.width, state.sourceX, state.width, x)
            && MapToSource(localY, record.height, state.sourceY, state.height, y) && IsImagePixelOpaque(*image, x, y);
    }
    if (content->kind == ENTITY_PLANE) {
        const auto& state = *static_cast<const CanvasState*>(content->payload);
        return MapToSource(localX, record.width, 0, state.width, x)
            && MapToSource(localY, record.height, 0, state.height, y) && IsImagePixelOpaque(state.image, x, y);
    }
    return false;
}
