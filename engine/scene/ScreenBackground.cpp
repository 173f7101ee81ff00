/*
 * Paints what lies behind a frame straight into a 32-bit pixel surface. RenderBackground picks one
 * way from the mode and the pictures set: a colour fill, one picture stretched through DrawImage,
 * or tiles copied row by row, and it clears the surface wherever pictures may leave gaps.
 * ExtendEdges and DrawCellSurroundings deal with the margin around an inner rectangle, the first
 * by repeating edge pixels and the second by drawing more of the cell's own image. Rows are taken
 * to lie surface.width pixels apart with no padding. No state is kept between calls; images are
 * looked up in the ResourceManager each time.
 */
#include "engine/scene/ScreenBackground.h"

#include "engine/core/Geometry.h"
#include "engine/render/DrawImage.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <cstring>

namespace {

// Zeroes four bytes for each pixel, so the surface must be a 32-bit one; RenderBackground checks
// that before it gets here.
void Clear(const SurfaceDesc& surface)
{
    if (surface.pixels != nullptr)
        std::memset(surface.pixels, 0, static_cast<std::size_t>(surface.width) * surface.height * 4);
}

// The picture stretched over the whole view.
void DrawStretched(
    const SurfaceDesc& surface, const PictureCell& picture, const ViewportRecord& viewport, ResourceManager& resources)
{
    // A translucent picture must not show what the buffer held before.
    Clear(surface);
    // Image id 0 means no picture. With that, or an id that finds no image, the surface stays
    // cleared.
    const ImageRecord* image = picture.imageId != 0 ? resources.GetImage(picture.imageId) : nullptr;
    if (image == nullptr)
        return;
    DrawRecord record;
    // The record's position equals its view centre, so the picture sits in the middle of the view.
    // Its size is the whole view while the source rectangle is the cell's, and that difference
    // makes the stretch.
    record.viewX = viewport.halfWidth;
    record.viewY = viewport.halfHeight;
    record.x = record.viewX;
    record.y = record.viewY;
    record.width = viewport.viewWidth;
    record.height = viewport.viewHeight;
    DrawImage(surface, record, *image, picture.sourceX, picture.sourceY, picture.width, picture.height, 1.0, 0xFF00FF);
}

// Copies the rows of each tile that meet the visible world unchanged.
void DrawTiles(const SurfaceDesc& surface, const BackgroundPictures& pictures, const ViewportRecord& viewport,
    ResourceManager& resources)
{
    const LONG tw = pictures.tileWidth;
    const LONG th = pictures.tileHeight;
    // The tile sizes are divisors below, so zero has to be turned away here.
    if (tw <= 0 || th <= 0 || pictures.tilesPerRow <= 0)
        return;
    // World position of the surface's pixel (0, 0). With centreX 500 and halfWidth 400, left is
    // 100, and world column 300 lands on surface column 200.
    const LONG left = viewport.centreX - viewport.halfWidth;
    const LONG top = viewport.centreY - viewport.halfHeight;
    // The smaller of view and surface bounds the copy, because a row longer than the surface would
    // run into the next one.
    const LONG right = left + std::min<LONG>(viewport.viewWidth, surface.width);
    const LONG bottom = top + std::min<LONG>(viewport.viewHeight, surface.height);
    auto* target = reinterpret_cast<DWORD*>(surface.pixels);
    // Starts at the first tile that can be seen rather than at tile 0. With left 300 and tiles 256
    // wide, i starts at 1. When left is negative the max holds i at 0, as there are no tiles
    // before the world's origin.
    for (LONG j = std::max<LONG>(top / th, 0); j < pictures.tileRows && j * th < bottom; ++j) {
        for (LONG i = std::max<LONG>(left / tw, 0); i < pictures.tilesPerRow && i * tw < right; ++i) {
            // Cells are stored row by row. The index only grows in this scan, so the first one
            // past the array ends the whole drawing and not just the row.
            const std::size_t index = static_cast<std::size_t>(j) * pictures.tilesPerRow + i;
            if (index >= pictures.cells.size())
                return;
            const PictureCell& cell = pictures.cells[index];
            const ImageRecord* image = cell.imageId != 0 ? resources.GetImage(cell.imageId) : nullptr;
            // Pixels are copied as whole DWORDs without conversion, so an image of another depth
            // is passed over and its tile stays cleared.
            if (image == nullptr || image->BytesPerPixel() != 4 || cell.sourceX < 0 || cell.sourceY < 0)
                continue;
            // The frames of an image count as one tall picture, stacked downwards, so a cell's
            // sourceY may reach into a later frame.
            const LONG imageRows = image->frameCount > 1 ? LONG { image->height } * image->frameCount : image->height;
            // The size fields alone don't prove that the pixels are there; a buffer shorter than
            // they promise would be read past its end.
            if (image->pixels.size() < static_cast<std::size_t>(image->width) * imageRows * 4)
                continue;
            // The tile's part of the picture that the image really holds.
            const LONG cw = std::min({ tw, cell.width, LONG { image->width } - cell.sourceX });
            // A cell that starts beyond the image gives a size of zero or less here, which the
            // empty test below then drops. An image with 200 rows left under a tile 256 high fills
            // 200 rows, and the rest stays cleared.
            const LONG ch = std::min({ th, cell.height, imageRows - cell.sourceY });
            // The visible part of the tile, still in world coordinates. For i = 1, tw = 256, cw =
            // 256 and left = 300, x0 is 300 and x1 is at most 512: the copy starts 44 pixels into
            // the tile and goes to surface column 0.
            const LONG x0 = std::max(i * tw, left);
            const LONG x1 = std::min(i * tw + cw, right);
            const LONG y0 = std::max(j * th, top);
            const LONG y1 = std::min(j * th + ch, bottom);
            if (x1 <= x0 || y1 <= y0)
                continue;
            const auto* source = reinterpret_cast<const DWORD*>(image->pixels.data());
            for (LONG y = y0; y < y1; ++y) {
                // Subtracting j * th and i * tw turns world coordinates into an offset inside the
                // tile, and the cell's source corner moves that into the image.
                const DWORD* from = source + static_cast<std::size_t>(cell.sourceY + y - j * th) * image->width
                    + (cell.sourceX + x0 - i * tw);
                std::memcpy(target + static_cast<std::size_t>(y - top) * surface.width + (x0 - left), from,
                    static_cast<std::size_t>(x1 - x0) * 4);
            }
        }
    }
}

} // namespace

// Unturned, the rectangle starts at the centre less half the size rounded up: x = 3 and width 5
// give columns 0 to 4. For any other angle the fill is an upright square reaching the radius each
// way, with EntityRadius standing in when the record has no positive radius. Right and bottom are
// exclusive.
void FillSurfaceRect(const SurfaceDesc& surface, const DrawRecord& record, COLORREF colour)
{
    if (surface.pixels == nullptr || surface.bytesPerPixel != 4)
        return;
    const DWORD pixel = PixelFromColour(colour);
    // 64-bit bounds keep a position near the LONG limits from overflowing when the size is added
    // or taken away.
    std::int64_t left, top, right, bottom;
    if (record.angle == 0.0) {
        left = record.x - (std::int64_t { record.width } + 1) / 2;
        top = record.y - (std::int64_t { record.height } + 1) / 2;
        right = left + record.width;
        bottom = top + record.height;
    } else {
        const std::int64_t r
            = record.radius > 0 ? record.radius : static_cast<LONG>(EntityRadius(record.width, record.height));
        left = record.x - r;
        top = record.y - r;
        right = record.x + r;
        bottom = record.y + r;
    }
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, surface.width);
    bottom = std::min<std::int64_t>(bottom, surface.height);
    auto* pixels = reinterpret_cast<DWORD*>(surface.pixels);
    for (std::int64_t y = top; y < bottom; ++y)
        std::fill(pixels + y * surface.width + left, pixels + y * surface.width + right, pixel);
}

void ExtendEdges(const SurfaceDesc& surface, const RECT& inner)
{
    if (surface.pixels == nullptr || surface.bytesPerPixel != 4)
        return;
    // The lower limit for right is left, and for bottom it is top, so a reversed or outlying
    // rectangle becomes empty instead of negative. An empty one has no edge pixel to repeat, and
    // the surface is left alone.
    const LONG left = std::clamp<LONG>(inner.left, 0, surface.width);
    const LONG right = std::clamp<LONG>(inner.right, left, surface.width);
    const LONG top = std::clamp<LONG>(inner.top, 0, surface.height);
    const LONG bottom = std::clamp<LONG>(inner.bottom, top, surface.height);
    if (right <= left || bottom <= top)
        return;
    auto* pixels = reinterpret_cast<DWORD*>(surface.pixels);
    const auto row = [&](LONG y) { return pixels + static_cast<std::size_t>(y) * surface.width; };
    // Sides come first, because the rows copied afterwards are whole ones and so carry the corners
    // with them. On a surface 10 wide with an inner span of 2 to 8, columns 0 and 1 take column 2,
    // and columns 8 and 9 take column 7.
    for (LONG y = top; y < bottom; ++y) {
        DWORD* line = row(y);
        std::fill(line, line + left, line[left]);
        std::fill(line + right, line + surface.width, line[right - 1]);
    }
    const std::size_t bytes = static_cast<std::size_t>(surface.width) * 4;
    for (LONG y = 0; y < top; ++y)
        std::memcpy(row(y), row(top), bytes);
    for (LONG y = bottom; y < surface.height; ++y)
        std::memcpy(row(y), row(bottom - 1), bytes);
}

RECT DrawCellSurroundings(
    const SurfaceDesc& surface, const PictureCell& cell, const RECT& view, ResourceManager& resources)
{
    const ImageRecord* image = cell.imageId != 0 ? resources.GetImage(cell.imageId) : nullptr;
    // Only a cell shown at its own size lines up with its surroundings. When view comes back from
    // here, or from the test for no reach, nothing has been drawn.
    if (image == nullptr || surface.pixels == nullptr || surface.bytesPerPixel != 4
        || cell.width != view.right - view.left || cell.height != view.bottom - view.top)
        return view;
    const LONG rows = image->frameCount > 1 ? LONG { image->height } * image->frameCount : image->height;
    // How far the picture reaches past the cell on each side, within the surface.
    const auto reach = [](LONG inPicture, LONG onSurface) { return std::max<LONG>(std::min(inPicture, onSurface), 0); };
    // Each side is limited by both the picture and the surface. With sourceX 20, cell width 200,
    // image width 300, view columns 12 to 212 and a surface 240 wide, left is min(20, 12) = 12 and
    // right is min(80, 28) = 28.
    const LONG left = reach(cell.sourceX, view.left);
    const LONG top = reach(cell.sourceY, view.top);
    const LONG right = reach(image->width - cell.sourceX - cell.width, surface.width - view.right);
    const LONG bottom = reach(rows - cell.sourceY - cell.height, surface.height - view.bottom);
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return view;
    // The view itself lies inside this rectangle, so the cell is drawn again together with its
    // surroundings, in one call and at one scale.
    const RECT covered { view.left - left, view.top - top, view.right + right, view.bottom + bottom };
    DrawRecord record;
    record.width = covered.right - covered.left;
    record.height = covered.bottom - covered.top;
    // The engine draws from the centre less half the size rounded up.
    record.viewX = covered.left + (record.width + 1) / 2;
    record.viewY = covered.top + (record.height + 1) / 2;
    record.x = record.viewX;
    record.y = record.viewY;
    DrawImage(
        surface, record, *image, cell.sourceX - left, cell.sourceY - top, record.width, record.height, 1.0, 0xFF00FF);
    return covered;
}

// The null and depth test at the top also serves DrawTiles, which writes to the surface without
// one of its own. The colour mode ignores the pictures altogether; the image mode uses only the
// first cell.
void RenderBackground(const SurfaceDesc& surface, int mode, const BackgroundPictures& pictures, COLORREF colour,
    const ViewportRecord& viewport, ResourceManager& resources)
{
    if (surface.pixels == nullptr || surface.bytesPerPixel != 4)
        return;
    if (mode == BACKGROUND_COLOUR) {
        // The centre that puts the rectangle at (0, 0) for odd sizes too.
        DrawRecord view;
        // For a view 801 wide x is 401, and FillSurfaceRect takes the same 401 off again, which
        // gives column 0.
        view.x = (viewport.viewWidth + 1) / 2;
        view.y = (viewport.viewHeight + 1) / 2;
        view.width = viewport.viewWidth;
        view.height = viewport.viewHeight;
        FillSurfaceRect(surface, view, colour);
        return;
    }
    if (mode == BACKGROUND_IMAGE) {
        if (pictures.pictureMode == 0)
            Clear(surface);
        else
            DrawStretched(surface, pictures.cells[0], viewport, resources);
        return;
    }
    // Nothing sets two pictures, so that mode has none to draw.
    if (mode == BACKGROUND_TWO_PICTURES || pictures.pictureMode == 0) {
        Clear(surface);
        return;
    }
    // Modes not handled above end up here as tiles. The clear is needed since DrawTiles leaves out
    // cells without a usable image and everything beyond the grid.
    Clear(surface);
    DrawTiles(surface, pictures, viewport, resources);
}
