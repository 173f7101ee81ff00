// The canvas (plane) entity: a private 32-bit picture the game fills, draws
// pictures and mark-up text into, borders and resizes. The screen draws it
// as an image with alpha.
#pragma once

#include "engine/render/ImageRecord.h"
#include "engine/scene/Entity.h"
#include "engine/scene/PictureCell.h"
#include "engine/text/TextState.h"

#include <string_view>

class CMarkupTextRenderer;
class ResourceManager;

// The canvas's payload. Its pixels are an image with alpha (blue, green,
// red, alpha), so that the screen draws them as they stand.
struct CanvasState {
    LONG width = 0;
    LONG height = 0;
    ImageRecord image; // one frame of width x height
    COLORREF fillColour = 0; // what Clear fills with
    COLORREF keyColour = 0xFF00FF; // pixels of this colour are transparent
    DWORD backColour = 0xFF00FF; // the key the screen draws the canvas with
    CMarkupTextRenderer* renderer = nullptr;
    TextState text;

    DWORD* Pixels() { return reinterpret_cast<DWORD*>(image.pixels.data()); }
    const DWORD* Pixels() const { return reinterpret_cast<const DWORD*>(image.pixels.data()); }
};

class CCanvasEntity : public CEntity {
public:
    // Pictures are looked up in the given manager (the process's one by default).
    explicit CCanvasEntity(ResourceManager* resources = nullptr);

    // The pixel of a COLORREF: transparent (alpha 0) when it is the key.
    static DWORD ToPixel(COLORREF colour, COLORREF key);

    // Starts over at width x height filled with the fill colour; nothing when
    // a size is below 1 or the picture would be larger than the engine makes.
    void Create(LONG width, LONG height, LONG ignored, COLORREF fill);
    void Clear();
    void SetBaseColor(COLORREF colour);
    void SetBackColor(DWORD colour);
    DWORD ReplaceColor(COLORREF from, COLORREF to);
    void PutPixel(LONG x, LONG y, COLORREF colour);
    void DrawBorder(COLORREF colour);
    // Resamples the pixels to the new size; the entity's own size stays.
    void Resize(LONG width, LONG height);
    void ScaleTo(LONG width, LONG height) { Resize(width, height); }
    void AttachTextRenderer(CMarkupTextRenderer* renderer, bool copyState);
    void SetTextColor(COLORREF colour);
    void SetFont(int size, int weight, std::string_view face);
    void SetTextState(const TextState& state);
    void DrawText(int x, int y, std::string_view text);
    void FitToText(std::string_view text, LONG ignored = 0);
    void DrawPicture(LONG x, LONG y, const PictureCell& picture, LONG width, LONG height, double angle,
        double brightness, DWORD key);
    void ApplyKey();

    DWORD* GetPixels();
    const CanvasState* State() const;

private:
    CanvasState* MutableState();
    template <typename Use> void WithRenderer(CanvasState& state, Use use);

    ResourceManager* m_resources;
};
