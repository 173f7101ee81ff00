// The floor of a frame with changed areas: the least work that composes the
// same pixels over the same rectangles. Each picture is classified once into
// runs of its rows: clear pixels skipped, opaque ones copied from a copy made
// beforehand (what the blend makes of them over an opaque pixel), only the
// others blended one by one. It knows what the engine has to find out: the
// background is opaque, where each picture lies and in which order.
#pragma once

#include "engine/render/ImageRecord.h"
#include "engine/render/PixelSurface.h"

#include <vector>

class MinimalCompositor {
public:
    // How the engine draws the picture: over by its alpha, or copied where its alpha is not 0.
    enum class Way { Blend, KeyedCopy };
    // Adds a picture at its top left corner, above those added before.
    void Add(const ImageRecord& picture, Way way, POINT topLeft);
    // Moves the picture added as the n-th (from 0).
    void MoveTo(std::size_t n, POINT topLeft) { m_placed[n].topLeft = topLeft; }
    // The background, then each picture, over the rectangles (which do not overlap) of the target.
    void Compose(const std::vector<RECT>& cover, const SurfaceDesc& background, const SurfaceDesc& target) const;

private:
    enum class RunKind : BYTE { Copy, Blend };
    struct Run {
        int x;
        int count;
        RunKind kind;
    };
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<DWORD> copied; // what each copied pixel becomes
        std::vector<DWORD> pixels;
        std::vector<std::vector<Run>> rows;
    };
    struct Placed {
        std::size_t picture;
        POINT topLeft;
    };
    void DrawPiece(const Picture& picture, POINT at, const RECT& piece, const SurfaceDesc& target) const;

    std::vector<Picture> m_pictures;
    std::vector<Placed> m_placed;
};
