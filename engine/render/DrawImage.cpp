#include "engine/render/DrawImage.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/render/ImageScaling.h"
#include "engine/render/SmoothTurnBlit.h"
#include "engine/render/TurnedBlit.h"
#include "engine/render/UnrotatedBlit.h"

#include <cmath>

RECT TargetClipRect(const SurfaceDesc& target, const DrawRecord& record)
{
    const LONG shiftX = record.viewX - record.x;
    const LONG shiftY = record.viewY - record.y;
    RECT r { std::max<LONG>(record.clip.left + shiftX, 0), std::max<LONG>(record.clip.top + shiftY, 0),
        std::min<LONG>(record.clip.right + shiftX, target.width),
        std::min<LONG>(record.clip.bottom + shiftY, target.height) };
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT {};
    return r;
}

namespace {

// Draws through one turning member, plain or smooth.
void Turn(const BlitArgs& args, const SurfaceDesc& target, int bytesPerPixel, bool smooth,
    void (*plain)(const BlitArgs&), void (*smoothMember)(const SmoothTurnArgs&))
{
    if (!smooth) {
        plain(args);
        return;
    }
    SmoothTurnArgs s;
    s.target = target;
    s.source = SurfaceDesc { const_cast<BYTE*>(args.source), args.sourceStride, args.sourceHeight, bytesPerPixel };
    s.clip = args.clip;
    s.left = args.left;
    s.top = args.top;
    s.sourceX = args.sourceX;
    s.sourceY = args.sourceY;
    s.width = args.width;
    s.height = args.height;
    s.angle = args.angle;
    s.t = args.t;
    s.palette = args.palette;
    smoothMember(s);
}

} // namespace

void DrawImage(const SurfaceDesc& target, DrawRecord& record, const ImageRecord& image, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, double t, DWORD backColour)
{
    if (target.pixels == nullptr || target.bytesPerPixel != 4 || target.width <= 0 || target.height <= 0)
        return;
    const int bytesPerPixel = image.BytesPerPixel();
    const int drawableHeight = image.frameCount > 1 ? image.height * image.frameCount : image.height;
    if (image.pixels.size()
        < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(drawableHeight) * bytesPerPixel) {
        WriteGameLog("DrawImage:图像数据不完整");
        return;
    }
    sourceWidth = std::min(sourceWidth, image.width - sourceX);
    sourceHeight = std::min(sourceHeight, drawableHeight - sourceY);
    if (sourceWidth < 0 || sourceHeight < 0 || sourceX < 0 || sourceY < 0)
        return;
    const int width = record.width;
    const int height = record.height;
    if (width <= 0 || height <= 0)
        return;

    const bool palette = image.IsPaletteImage();
    PaletteLookup lookup;
    if (palette) {
        if (image.Palette() == nullptr) {
            WriteGameLog("256color pic without rgbquad!");
            return;
        }
        lookup = MakePaletteLookup(image.Palette(), image.PaletteEntries());
    }

    BlitArgs args;
    args.source = image.pixels.data();
    args.sourceStride = image.width;
    args.sourceHeight = drawableHeight;
    args.sourceX = sourceX;
    args.sourceY = sourceY;
    std::vector<BYTE> scaled;
    if (width != sourceWidth || height != sourceHeight) {
        scaled = ScaleRect(image.pixels.data(), bytesPerPixel, image.width, drawableHeight, sourceX, sourceY,
            sourceWidth, sourceHeight, width, height);
        if (scaled.empty())
            return;
        args.source = scaled.data();
        args.sourceStride = width;
        args.sourceHeight = height;
        args.sourceX = 0;
        args.sourceY = 0;
    }
    args.target = reinterpret_cast<DWORD*>(target.pixels);
    args.targetWidth = target.width;
    args.targetHeight = target.height;
    args.clip
        = (record.flags & DRAW_CLIP) ? TargetClipRect(target, record) : RECT { 0, 0, target.width, target.height };
    args.width = width;
    args.height = height;
    args.colourKey = palette ? image.colourKey : 256;
    args.palette = palette ? &lookup : nullptr;
    args.angle = record.angle;
    args.t = t;
    args.backColour = backColour;

    // Turned members draw in the square of the radius around the centre.
    auto placeSquare = [&] {
        if (record.radius < 1)
            record.radius = static_cast<LONG>(EntityRadius(width, height));
        args.left = record.viewX - record.radius;
        args.top = record.viewY - record.radius;
    };
    auto placeUnturned = [&] {
        args.left = record.viewX - (width + 1) / 2;
        args.top = record.viewY - (height + 1) / 2;
    };
    const bool smooth = (record.flags & DRAW_SMOOTH) != 0;
    const bool inside = (record.flags & DRAW_INSIDE) != 0;
    const bool unturned = record.angle == 0.0;
    // Images without alpha within a degree of 0 are drawn unturned, in their own rectangle.
    const bool nearlyUnturned = std::trunc(record.angle) == 0.0;

    if ((record.flags & DRAW_INVERT) && (image.flags & IMAGE_COLOUR_KEY)) {
        placeSquare();
        if (palette)
            InvertPalette(args, bytesPerPixel);
        else
            InvertTrueColour(args);
        return;
    }
    if (palette) {
        if (image.HasAlpha()) {
            if (unturned) {
                placeUnturned();
                inside ? BlitPaletteAlphaInside(args) : BlitPaletteAlpha(args);
            } else {
                placeSquare();
                Turn(args, target, 2, smooth, &RotatePaletteAlpha, &RotateSmoothPaletteAlpha);
            }
        } else if (nearlyUnturned) {
            placeUnturned();
            BlitPalette(args);
        } else {
            placeSquare();
            Turn(args, target, 1, smooth, &RotatePalette, &RotateSmoothPalette);
        }
        return;
    }
    if (image.HasAlpha()) {
        if (unturned) {
            placeUnturned();
            inside ? BlitTrueColourAlphaInside(args) : BlitTrueColourAlpha(args);
        } else {
            placeSquare();
            Turn(args, target, 4, smooth, &RotateTrueColourAlpha, &RotateSmoothTrueColour);
        }
    } else if (nearlyUnturned) {
        placeUnturned();
        if ((image.flags & IMAGE_COLOUR_KEY) || t < 1.0)
            BlitTrueColourKeyed(args);
        else
            CopyTrueColourRows(args);
    } else {
        placeSquare();
        Turn(args, target, 4, smooth, &RotateTrueColour, &RotateSmoothTrueColour);
    }
}
