/*
 * Reduces a frame's changed rectangles to areas that can each be drawn once. MergeDirtyRect keeps
 * the list short but may leave overlaps, DisjointCover removes those, and CoverBand cuts the
 * result by rows. Right and bottom edges are exclusive throughout. The cover and band outputs are
 * cleared first, so they must not be the input vector as well.
 */
#include "engine/scene/DirtyRects.h"

#include "engine/render/RectClip.h"

#include <algorithm>
#include <cstring>
#include <utility>

void CopyDirtyRects(const SurfaceDesc& destination, const SurfaceDesc& source, const std::vector<RECT>& rects)
{
    if (destination.pixels == nullptr || source.pixels == nullptr || destination.bytesPerPixel != 4
        || source.bytesPerPixel != 4)
        return;
    // Rows are taken as packed, width * 4 bytes apart, so an edge left unclipped would run into
    // the next row or past the buffer.
    const LONG maxRight = std::min(destination.width, source.width);
    const LONG maxBottom = std::min(destination.height, source.height);
    for (const RECT& r : rects) {
        const LONG left = std::max<LONG>(r.left, 0);
        const LONG top = std::max<LONG>(r.top, 0);
        const LONG right = std::min(r.right, maxRight);
        const LONG bottom = std::min(r.bottom, maxBottom);
        if (right <= left || bottom <= top)
            continue;
        const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
        for (LONG y = top; y < bottom; ++y) {
            std::memcpy(destination.pixels + (static_cast<std::size_t>(y) * destination.width + left) * 4,
                source.pixels + (static_cast<std::size_t>(y) * source.width + left) * 4, bytes);
        }
    }
}

// The first match ends the search, and the grown rectangle is not compared with later ones.
// Sharing two edges can take in a gap: (0,0,10,10) and (0,20,10,30) become (0,0,10,30).
void MergeDirtyRect(std::vector<RECT>& list, const RECT& rect)
{
    for (RECT& listed : list) {
        const RECT both { std::min(rect.left, listed.left), std::min(rect.top, listed.top),
            std::max(rect.right, listed.right), std::max(rect.bottom, listed.bottom) };
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        if (same(both, rect) || same(both, listed) || (rect.left == listed.left && rect.right == listed.right)
            || (rect.top == listed.top && rect.bottom == listed.bottom)) {
            listed = both;
            return;
        }
    }
    list.push_back(rect);
}

// For (0,0,10,10) and (5,5,15,15), both within the bounds, the edges are 0, 5, 10 and 15, and the
// cover is (0,0,10,5), (0,5,15,10) and (5,10,15,15).
void DisjointCover(const std::vector<RECT>& rects, const RECT& bounds, std::vector<RECT>& cover)
{
    cover.clear();
    std::vector<RECT> inside;
    std::vector<LONG> edges;
    for (const RECT& r : rects) {
        const RECT clipped = IntersectRects(r, bounds);
        if (IsEmptyRect(clipped))
            continue;
        inside.push_back(clipped);
        edges.push_back(clipped.top);
        edges.push_back(clipped.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<LONG, LONG>> runs;
    std::vector<std::size_t> open; // the rectangles of cover that end where the band starts
    std::vector<std::size_t> carried;
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const LONG top = edges[band];
        const LONG bottom = edges[band + 1];
        runs.clear();
        for (const RECT& r : inside) {
            // Every top and bottom is an edge, so no rectangle starts or ends inside a band: it
            // spans the band or misses it.
            if (r.top <= top && r.bottom >= bottom)
                runs.emplace_back(r.left, r.right);
        }
        std::sort(runs.begin(), runs.end());
        carried.clear();
        for (std::size_t i = 0; i < runs.size();) {
            const LONG left = runs[i].first;
            LONG right = runs[i].second;
            // Sorting by left edge lets one pass join the runs; touching ones join too, so 0 to 10
            // and 10 to 20 become 0 to 20.
            for (++i; i < runs.size() && runs[i].first <= right; ++i)
                right = std::max(right, runs[i].second);
            const auto same = std::find_if(open.begin(), open.end(),
                [&](std::size_t k) { return cover[k].left == left && cover[k].right == right; });
            if (same != open.end()) {
                cover[*same].bottom = bottom;
                carried.push_back(*same);
            } else {
                cover.push_back(RECT { left, top, right, bottom });
                carried.push_back(cover.size() - 1);
            }
        }
        // A band without runs leaves open empty, so a run never grows across a gap. Indexes are
        // kept because push_back may move cover's rectangles.
        std::swap(open, carried);
    }
}

void CoverBand(const std::vector<RECT>& cover, LONG top, LONG bottom, std::vector<RECT>& band)
{
    band.clear();
    for (const RECT& r : cover) {
        // Rows 50 to 200 cut by 64 to 128 give 64 to 128; a rectangle outside the band ends up
        // with no rows and is dropped.
        const RECT part { r.left, std::max(r.top, top), r.right, std::min(r.bottom, bottom) };
        if (!IsEmptyRect(part))
            band.push_back(part);
    }
}
