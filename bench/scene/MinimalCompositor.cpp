/*
 * Draws a stack of pictures over a background, touching only the given rectangles of the target.
 * Add sorts the pixels once into runs to copy or to blend; Compose then lays down the background
 * band by band and lets DrawPiece draw the runs that fall in each piece. Pictures are drawn in the
 * order they were added, so the bottom one has to be added first.
 */
#include "bench/scene/MinimalCompositor.h"

#include "engine/render/PixelBlend.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr LONG kBandRows = 32;

// The width in pixels serves as the distance between rows, so a surface must have four-byte pixels
// and no padding.
DWORD* Row(const SurfaceDesc& s, LONG y)
{
    return reinterpret_cast<DWORD*>(s.pixels) + static_cast<std::size_t>(y) * s.width;
}

} // namespace

void MinimalCompositor::Add(const ImageRecord& image, Way way, POINT topLeft)
{
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    std::memcpy(picture.pixels.data(), image.pixels.data(), picture.pixels.size() * 4);
    picture.copied = picture.pixels;
    picture.rows.resize(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        std::vector<Run>& runs = picture.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width; ++x) {
            DWORD& p = picture.copied[static_cast<std::size_t>(y) * image.width + x];
            const DWORD a = PixelAlpha(p);
            if (a == 0)
                continue;
            RunKind kind = RunKind::Copy;
            // An opaque pixel is blended once here and the result kept in copied, so that drawing
            // can use memcpy; pixels keeps the source values for the Blend runs.
            if (way == Way::Blend && a == 255)
                p = Over(p, kAlphaMask, 255);
            else if (way == Way::Blend)
                kind = RunKind::Blend;
            // A run grows only while kind and position carry on: with Way::Blend, alphas 255, 255,
            // 0, 128 give a Copy run of two at 0 and a Blend run of one at 3.
            if (!runs.empty() && runs.back().kind == kind && runs.back().x + runs.back().count == x)
                ++runs.back().count;
            else
                runs.push_back(Run { x, 1, kind });
        }
    }
    m_pictures.push_back(std::move(picture));
    // Kept as an index, since growing m_pictures may move its elements.
    m_placed.push_back(Placed { m_pictures.size() - 1, topLeft });
}

void MinimalCompositor::DrawPiece(const Picture& picture, POINT at, const RECT& piece, const SurfaceDesc& target) const
{
    const LONG top = std::max(piece.top, at.y);
    const LONG bottom = std::min(piece.bottom, at.y + picture.height);
    for (LONG y = top; y < bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - at.y);
        DWORD* line = Row(target, y);
        const DWORD* copied = picture.copied.data() + row * picture.width;
        const DWORD* pixels = picture.pixels.data() + row * picture.width;
        for (const Run& run : picture.rows[row]) {
            // Run columns are relative to the picture: with at.x 100, a run of 10 pixels at 4,
            // clipped to a piece starting at 108, covers 108 to 113 and reads picture columns 8 to
            // 13.
            const LONG left = std::max(piece.left, at.x + run.x);
            const LONG right = std::min(piece.right, at.x + run.x + run.count);
            if (left >= right)
                continue;
            if (run.kind == RunKind::Copy) {
                std::memcpy(line + left, copied + (left - at.x), static_cast<std::size_t>(right - left) * 4);
                continue;
            }
            for (LONG x = left; x < right; ++x) {
                const DWORD p = pixels[x - at.x];
                line[x] = Over(p, line[x], PixelAlpha(p));
            }
        }
    }
}

void MinimalCompositor::Compose(
    const std::vector<RECT>& cover, const SurfaceDesc& background, const SurfaceDesc& target) const
{
    // A band at a time, as the engine does, so the rows a picture lands on are still cached.
    LONG first = target.height;
    // With an empty cover, first stays at the target height and last at 0, so no band is drawn.
    LONG last = 0;
    for (const RECT& r : cover) {
        first = std::min(first, r.top);
        last = std::max(last, r.bottom);
    }
    std::vector<RECT> pieces;
    std::vector<const Placed*> meeting;
    for (LONG band = first; band < last; band += kBandRows) {
        const LONG bandBottom = band + kBandRows;
        pieces.clear();
        for (const RECT& r : cover) {
            const RECT piece { r.left, std::max(r.top, band), r.right, std::min(r.bottom, bandBottom) };
            if (piece.top >= piece.bottom)
                continue;
            pieces.push_back(piece);
            // The background goes down before any picture of this band, because Over reads the
            // pixel already in the target.
            for (LONG y = piece.top; y < piece.bottom; ++y)
                std::memcpy(Row(target, y) + piece.left, Row(background, y) + piece.left,
                    static_cast<std::size_t>(piece.right - piece.left) * 4);
        }
        for (const Placed& placed : m_placed) {
            const Picture& picture = m_pictures[placed.picture];
            const POINT at = placed.topLeft;
            if (at.y >= bandBottom || at.y + picture.height <= band)
                continue;
            for (const RECT& piece : pieces) {
                // Right and bottom are exclusive, so a picture that only touches a piece's edge is
                // skipped.
                if (at.x < piece.right && at.x + picture.width > piece.left && at.y < piece.bottom
                    && at.y + picture.height > piece.top)
                    DrawPiece(picture, at, piece, target);
            }
        }
    }
}
