// What the screen lays under its layers each frame: an image stretched over
// the view, a plain colour, or a grid of tiles over the visible world.
#pragma once

#include "engine/core/DrawRecord.h"
#include "engine/render/PixelSurface.h"
#include "engine/scene/PictureCell.h"
#include "engine/scene/ViewportRecord.h"

#include <array>

class ResourceManager;

// Background modes.
inline constexpr int BACKGROUND_WINDOW = 1; // the window's last frame read back
inline constexpr int BACKGROUND_IMAGE = 2;
inline constexpr int BACKGROUND_COLOUR = 4;
inline constexpr int BACKGROUND_TWO_PICTURES = 5;

// Background flag bit 0: kept pre-rendered in the background buffer.
inline constexpr DWORD BACKGROUND_PRERENDERED = 0x1;

struct BackgroundPictures {
    std::array<PictureCell, 100> cells {};
    int pictureMode = 0; // 0 none, 1 one picture, 2 two pictures
    LONG tileWidth = 0;
    LONG tileHeight = 0;
    LONG tilesPerRow = 0;
    LONG tileRows = 0;
    DWORD flags = 0;
};

// Fills the record's rectangle (its square of the radius when turned) with
// an opaque colour (0x00BBGGRR); pixels off the surface are skipped.
void FillSurfaceRect(const SurfaceDesc& surface, const DrawRecord& record, COLORREF colour);

// The pixels outside the inner rectangle take the colour of its nearest edge
// pixel: a picture drawn inside carries on to the surface's borders.
void ExtendEdges(const SurfaceDesc& surface, const RECT& inner);

// A background cell drawn at its own size over the view's rectangle of the
// surface: where its picture reaches beyond the cell, those pixels are drawn
// around the view as far as the surface goes, so that a picture made larger
// than the view shows its own art in the margins. Answers the rectangle the
// picture now covers (the view's when there is nothing around the cell, or
// when the cell is stretched and its surroundings would not line up).
RECT DrawCellSurroundings(
    const SurfaceDesc& surface, const PictureCell& cell, const RECT& view, ResourceManager& resources);

void RenderBackground(const SurfaceDesc& surface, int mode, const BackgroundPictures& pictures, COLORREF colour,
    const ViewportRecord& viewport, ResourceManager& resources);
