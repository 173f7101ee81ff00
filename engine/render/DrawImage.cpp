/*
 * Turns a draw record into one filled BlitArgs and hands it to a single blitter, once for each
 * target region it touches. The shorter overload passes the whole target as the only region. The
 * longer one checks its input, chooses the blitter, places and clips the drawn rectangle, and only
 * then expands a palette or scales the source, so a draw that misses the regions costs little. The
 * palette table and the scaled copy are locals that BlitArgs points into, so they must live until
 * the last blitter call.
 */
#include "engine/render/DrawImage.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/render/ImageScaling.h"
#include "engine/render/RectClip.h"
#include "engine/render/SmoothTurnBlit.h"
#include "engine/render/TurnedBlit.h"
#include "engine/render/UnrotatedBlit.h"

#include <algorithm>
#include <cmath>
#include <optional>

RECT TargetClipRect(const SurfaceDesc& target, const DrawRecord& record)
{
    // The record's world position lands on its view position, so this one offset moves any world
    // point onto the target: with x 500 and viewX 100, a clip left of 450 becomes 50.
    const LONG shiftX = record.viewX - record.x;
    const LONG shiftY = record.viewY - record.y;
    RECT r { std::max<LONG>(record.clip.left + shiftX, 0), std::max<LONG>(record.clip.top + shiftY, 0),
        std::min<LONG>(record.clip.right + shiftX, target.width),
        std::min<LONG>(record.clip.bottom + shiftY, target.height) };
    // A clip wholly off the target comes out with crossed edges; it is returned as all zeros so
    // that callers see one form of empty.
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT {};
    return r;
}

namespace {

using Member = void (*)(const BlitArgs&);

// A smooth turning member called as the plain ones are.
template <void (*Smooth)(const SmoothTurnArgs&), int SourceBytes> void SmoothMember(const BlitArgs& a)
{
    // BlitArgs carries no pixel size, so the source's bytes per pixel come from the template
    // argument and must match the layout that Smooth reads. The colour key, back colour and
    // noClearTarget are not passed on.
    SmoothTurnArgs s;
    s.target = SurfaceDesc { reinterpret_cast<BYTE*>(a.target), a.targetWidth, a.targetHeight, 4 };
    s.source = SurfaceDesc { const_cast<BYTE*>(a.source), a.sourceStride, a.sourceHeight, SourceBytes };
    s.clip = a.clip;
    s.left = a.left;
    s.top = a.top;
    s.sourceX = a.sourceX;
    s.sourceY = a.sourceY;
    s.width = a.width;
    s.height = a.height;
    s.angle = a.angle;
    s.t = a.t;
    s.palette = a.palette;
    Smooth(s);
}

// Fixes the pixel size so that InvertPalette fits the Member signature; ChooseMember pairs it with
// images of 2 bytes per pixel.
void InvertPaletteWithAlpha(const BlitArgs& a)
{
    InvertPalette(a, 2);
}

void InvertPaletteIndexes(const BlitArgs& a)
{
    InvertPalette(a, 1);
}

// The member that draws the image, and whether it draws in the turned square
// around the centre rather than in the image's own rectangle.
struct MemberChoice {
    Member member;
    bool square;
};

// The members known to leave no clear pixel where there was none: the alpha
// blends (alpha the larger of the two, or opaque onto a back colour or inside)
// and the keyed copy (only pixels that are not clear, or opaque mixes).
bool KeepsPixelsUnclear(Member member)
{
    // A member not listed here counts as one that may leave clear pixels, which costs the mark but
    // never keeps it wrongly.
    return member == &BlitTrueColourAlpha || member == &BlitTrueColourAlphaInside || member == &BlitTrueColourKeyed;
}

// The order of the tests decides: inversion first, then palette images, then true colour, with
// alpha asked before the plain case in both. The square flag must agree with the member, because
// the caller places the image by it.
MemberChoice ChooseMember(const ImageRecord& image, const DrawRecord& record, double t)
{
    const bool smooth = (record.flags & DRAW_SMOOTH) != 0;
    const bool inside = (record.flags & DRAW_INSIDE) != 0;
    // Images with alpha need exactly 0 here: at 0.5 degrees they are turned, while those without
    // alpha still count as unturned, since trunc(0.5) is 0.
    const bool unturned = record.angle == 0.0;
    // Images without alpha within a degree of 0 are drawn unturned, in their own rectangle.
    const bool nearlyUnturned = std::trunc(record.angle) == 0.0;
    const auto turn = [smooth](Member plain, Member smoothMember) {
        return MemberChoice { smooth ? smoothMember : plain, true };
    };

    // Without a colour key the invert flag has no effect and the choice goes on below. Inverted
    // draws use the square even at angle 0.
    if ((record.flags & DRAW_INVERT) && (image.flags & IMAGE_COLOUR_KEY)) {
        if (!image.IsPaletteImage())
            return { &InvertTrueColour, true };
        return { image.BytesPerPixel() == 2 ? &InvertPaletteWithAlpha : &InvertPaletteIndexes, true };
    }
    if (image.IsPaletteImage()) {
        if (image.HasAlpha()) {
            if (unturned)
                return { inside ? &BlitPaletteAlphaInside : &BlitPaletteAlpha, false };
            return turn(&RotatePaletteAlpha, &SmoothMember<&RotateSmoothPaletteAlpha, 2>);
        }
        if (nearlyUnturned)
            return { &BlitPalette, false };
        return turn(&RotatePalette, &SmoothMember<&RotateSmoothPalette, 1>);
    }
    if (image.HasAlpha()) {
        if (unturned)
            return { inside ? &BlitTrueColourAlphaInside : &BlitTrueColourAlpha, false };
        return turn(&RotateTrueColourAlpha, &SmoothMember<&RotateSmoothTrueColour, 4>);
    }
    // The plain row copy is taken only when there is neither a key to skip nor a translucency to
    // mix.
    if (nearlyUnturned)
        return { ((image.flags & IMAGE_COLOUR_KEY) || t < 1.0) ? &BlitTrueColourKeyed : &CopyTrueColourRows, false };
    return turn(&RotateTrueColour, &SmoothMember<&RotateSmoothTrueColour, 4>);
}

} // namespace

void DrawImage(const SurfaceDesc& target, DrawRecord& record, const ImageRecord& image, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, double t, DWORD backColour)
{
    const RECT whole { 0, 0, target.width, target.height };
    DrawImage(target, record, image, sourceX, sourceY, sourceWidth, sourceHeight, t, backColour, { &whole, 1 });
}

void DrawImage(const SurfaceDesc& target, DrawRecord& record, const ImageRecord& image, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, double t, DWORD backColour, std::span<const RECT> regions,
    TargetKnowledge* knowledge)
{
    if (target.pixels == nullptr || target.bytesPerPixel != 4 || target.width <= 0 || target.height <= 0)
        return;
    const int bytesPerPixel = image.BytesPerPixel();
    // Frames are stacked, so sourceY may reach into any of them: with a height of 64, the third
    // frame starts at row 128.
    const int drawableHeight = image.frameCount > 1 ? image.height * image.frameCount : image.height;
    if (image.pixels.size()
        < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(drawableHeight) * bytesPerPixel) {
        WriteGameLog("DrawImage:图像数据不完整");
        return;
    }
    // Trims the source to the image: 20 columns from column 90 of a 100 wide image become 10,
    // which are then stretched to the record's width. A start beyond the edge gives a negative
    // size and is refused below; a size of exactly 0 passes and is stopped by the empty result of
    // ScaleRect.
    sourceWidth = std::min(sourceWidth, image.width - sourceX);
    sourceHeight = std::min(sourceHeight, drawableHeight - sourceY);
    if (sourceWidth < 0 || sourceHeight < 0 || sourceX < 0 || sourceY < 0)
        return;
    const int width = record.width;
    const int height = record.height;
    if (width <= 0 || height <= 0)
        return;

    const MemberChoice choice = ChooseMember(image, record, t);
    RECT drawn;
    LONG left;
    LONG top;
    if (choice.square) {
        // Turned members draw in the square of the radius around the centre.
        if (record.radius < 1)
            record.radius = static_cast<LONG>(EntityRadius(width, height));
        left = record.viewX - record.radius;
        top = record.viewY - record.radius;
        const int side = 2 * TurnRadius(width, height);
        drawn = RECT { left, top, left + side, top + side };
    } else {
        // Odd sizes put the extra pixel left of the centre: width 5 covers viewX - 3 to viewX + 1,
        // width 4 covers viewX - 2 to viewX + 1.
        left = record.viewX - (width + 1) / 2;
        top = record.viewY - (height + 1) / 2;
        drawn = RECT { left, top, left + width, top + height };
    }
    const RECT clip
        = (record.flags & DRAW_CLIP) ? TargetClipRect(target, record) : RECT { 0, 0, target.width, target.height };
    const RECT own = IntersectRects(clip, drawn);
    // Nothing of the image within the regions: no palette made, nothing scaled.
    const auto first = std::find_if(regions.begin(), regions.end(),
        [&](const RECT& region) { return !IsEmptyRect(IntersectRects(own, region)); });
    // Leaves the caller's knowledge as it was, since nothing is drawn.
    if (first == regions.end())
        return;

    const bool palette = image.IsPaletteImage();
    // Made only for palette images: a true-colour draw does not clear its 1 KB.
    std::optional<PaletteLookup> lookup;
    if (palette) {
        // A named palette that is not attached yet also ends here.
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
    // Blitters draw one source pixel per target pixel, so any difference in size is settled first.
    // The comparison uses the trimmed source size.
    if (width != sourceWidth || height != sourceHeight) {
        scaled = ScaleRect(image.pixels.data(), bytesPerPixel, image.width, drawableHeight, sourceX, sourceY,
            sourceWidth, sourceHeight, width, height);
        if (scaled.empty())
            return;
        // The source fields change together: the copy holds just the wanted rectangle, so its
        // stride is the drawn width and its origin 0, 0.
        args.source = scaled.data();
        args.sourceStride = width;
        args.sourceHeight = height;
        args.sourceX = 0;
        args.sourceY = 0;
    }
    args.target = reinterpret_cast<DWORD*>(target.pixels);
    args.targetWidth = target.width;
    args.targetHeight = target.height;
    args.width = width;
    args.height = height;
    // A byte index never reaches 256, so that value stands for no key.
    args.colourKey = palette ? image.colourKey : 256;
    args.palette = lookup ? &*lookup : nullptr;
    args.angle = record.angle;
    args.t = t;
    args.backColour = backColour;
    args.left = left;
    args.top = top;
    if (knowledge != nullptr) {
        // The blitter must get the mark as it stood before this draw, so it is read before being
        // updated. One value serves all regions because they do not overlap.
        args.noClearTarget = knowledge->noClearPixel;
        knowledge->noClearPixel = knowledge->noClearPixel && KeepsPixelsUnclear(choice.member);
    }
    // Only the clip changes between calls; position and source stay those of the whole draw, so
    // each region gets the same pixels as one undivided draw.
    for (auto region = first; region != regions.end(); ++region) {
        args.clip = IntersectRects(own, *region);
        if (!IsEmptyRect(args.clip))
            choice.member(args);
    }
}
