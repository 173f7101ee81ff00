/*
 * Paints into a pixel buffer held as the entity's kind-data payload; until Create has stored one,
 * drawing calls return without effect. PutPixel and Clear write pixels directly, while text and
 * pictures go through a renderer or DrawImage and then ApplyKey, which restores key transparency
 * and refreshes the layer item. The base class's InitGeometry frees the payload, so it has to come
 * before Create, and attaching to a layer after it.
 */
#include "engine/scene/CanvasEntity.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/render/DrawImage.h"
#include "engine/render/ImageScaling.h"
#include "engine/resources/ResourceManager.h"
#include "engine/text/MarkupTextRenderer.h"
#include "platform/base/GbkText.h"

#include <algorithm>
#include <cstring>

namespace {

// The largest canvas: scripts may ask for any size.
bool IsCanvasSizeAllowed(LONG width, LONG height)
{
    // Testing the lower bounds first keeps a negative size from turning huge in the casts, and
    // 0xFFFF is the most the image's WORD width and height can hold.
    return width >= 1 && height >= 1 && width <= 0xFFFF && height <= 0xFFFF
        && static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= kMaxScaledPixels;
}

// The payload is made as a CanvasState and must be deleted as one: the base class's default frees
// a byte array and would not run its destructor.
void FreeCanvasState(void* payload, LONG payloadSize)
{
    if (payloadSize != 0)
        delete static_cast<CanvasState*>(payload);
}

// Keeps the canvas's size and the image's in step. The caller has to supply a pixel buffer to
// match and a size that IsCanvasSizeAllowed accepts, so that the WORD casts lose nothing.
void SetImageSize(CanvasState& state, LONG width, LONG height)
{
    state.width = width;
    state.height = height;
    state.image.width = static_cast<WORD>(width);
    state.image.height = static_cast<WORD>(height);
    state.image.frameCount = 1;
    state.image.flags = IMAGE_ALPHA;
}

} // namespace

CCanvasEntity::CCanvasEntity(ResourceManager* resources)
    : CEntity(ENTITY_PLANE, &FreeCanvasState)
    , m_resources(resources != nullptr ? resources : &GetResourceManager())
{
}

DWORD CCanvasEntity::ToPixel(COLORREF colour, COLORREF key)
{
    return PixelFromColour(colour, colour == key ? 0 : 255);
}

const CanvasState* CCanvasEntity::State() const
{
    const KindData* data = GetKindData();
    return data != nullptr ? static_cast<const CanvasState*>(data->payload) : nullptr;
}

CanvasState* CCanvasEntity::MutableState()
{
    KindData* data = GetKindData();
    return data != nullptr ? static_cast<CanvasState*>(data->payload) : nullptr;
}

DWORD* CCanvasEntity::GetPixels()
{
    CanvasState* state = MutableState();
    return state != nullptr ? state->Pixels() : nullptr;
}

// A second call replaces the whole state: key colour, attached renderer and text settings start
// afresh, and pointers from GetPixels become invalid.
void CCanvasEntity::Create(LONG width, LONG height, LONG, COLORREF fill)
{
    if (width == 0 || height == 0)
        return;
    if (!IsCanvasSizeAllowed(width, height)) {
        WriteGameLog("CCanvasEntity::Create: %d x %d refused", static_cast<int>(width), static_cast<int>(height));
        return;
    }
    auto state = std::make_unique<CanvasState>();
    SetImageSize(*state, width, height);
    state->image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    state->fillColour = fill;
    // Half the height, rounded down: a canvas 33 high starts with text size 16.
    state->text.size = height / 2;
    state->text.wideAdvance = state->text.size;
    state->text.weight = 400;
    state->text.wrap = 1;
    platform::GbkCopyToField(state->text.face, sizeof state->text.face, "宋体");

    auto data = std::make_unique<KindData>();
    data->kind = ENTITY_PLANE;
    data->width = width;
    data->height = height;
    // FreeCanvasState deletes nothing for size 0, so the size must be set along with the payload,
    // which the kind data owns from here on.
    data->payloadSize = sizeof(CanvasState);
    data->payload = state.release();
    SetKindData(std::move(data));
    SetSize(width, height);
    // Clear finds the state through the kind data, so it has to follow SetKindData.
    Clear();
}

void CCanvasEntity::Clear()
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return;
    if (state->fillColour == state->keyColour) {
        std::fill(state->image.pixels.begin(), state->image.pixels.end(), BYTE { 0 });
        return;
    }
    DWORD* pixels = state->Pixels();
    std::fill(pixels, pixels + static_cast<std::size_t>(state->width) * state->height,
        ToPixel(state->fillColour, state->keyColour));
}

void CCanvasEntity::SetBaseColor(COLORREF colour)
{
    if (CanvasState* state = MutableState()) {
        state->fillColour = colour;
        Clear();
    }
}

void CCanvasEntity::SetBackColor(DWORD colour)
{
    if (CanvasState* state = MutableState())
        state->backColour = colour;
}

// Compares whole pixels, alpha included, so the same colour at another alpha stays. Returns the
// new pixel value, or 0 without a canvas.
DWORD CCanvasEntity::ReplaceColor(COLORREF from, COLORREF to)
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return 0;
    const DWORD old = ToPixel(from, state->keyColour);
    const DWORD now = ToPixel(to, state->keyColour);
    DWORD* pixels = state->Pixels();
    std::replace(pixels, pixels + static_cast<std::size_t>(state->width) * state->height, old, now);
    return now;
}

void CCanvasEntity::PutPixel(LONG x, LONG y, COLORREF colour)
{
    CanvasState* state = MutableState();
    if (state == nullptr || x < 0 || y < 0 || x >= state->width || y >= state->height)
        return;
    // Overwrites without blending; on a canvas 100 wide, (5, 2) is index 2 * 100 + 5 = 205.
    state->Pixels()[static_cast<std::size_t>(y) * state->width + x] = ToPixel(colour, state->keyColour);
}

void CCanvasEntity::DrawBorder(COLORREF colour)
{
    const CanvasState* state = State();
    if (state == nullptr)
        return;
    const LONG w = state->width;
    const LONG h = state->height;
    for (LONG x = 0; x < w; ++x)
        PutPixel(x, 0, colour);
    for (LONG y = 0; y < h; ++y)
        PutPixel(0, y, colour);
    for (LONG y = 0; y < h; ++y)
        PutPixel(w - 1, y, colour);
    for (LONG x = 0; x < w; ++x)
        PutPixel(x, h - 1, colour);
}

// After a successful resize, pointers from GetPixels are invalid; a refused or failed one keeps
// the old picture.
void CCanvasEntity::Resize(LONG width, LONG height)
{
    CanvasState* state = MutableState();
    if (state == nullptr || width < 1 || height < 1 || (width == state->width && height == state->height))
        return;
    if (!IsCanvasSizeAllowed(width, height)) {
        WriteGameLog("CCanvasEntity::Resize: %d x %d refused", static_cast<int>(width), static_cast<int>(height));
        return;
    }
    std::vector<BYTE> scaled = ScalePixels(
        state->image.pixels.data(), state->width, state->height, 0, 0, state->width, state->height, width, height);
    if (scaled.empty())
        return;
    state->image.pixels = std::move(scaled);
    SetImageSize(*state, width, height);
    GetKindData()->width = width;
    GetKindData()->height = height;
}

// The renderer is borrowed: it is not freed here and must outlive the canvas's text calls. Null
// detaches it, and WithRenderer then builds a temporary one for each call.
void CCanvasEntity::AttachTextRenderer(CMarkupTextRenderer* renderer, bool copyState)
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return;
    state->renderer = renderer;
    if (copyState && renderer != nullptr)
        renderer->GetState(state->text);
}

void CCanvasEntity::SetTextColor(COLORREF colour)
{
    if (CanvasState* state = MutableState())
        state->text.colour = colour;
}

void CCanvasEntity::SetFont(int size, int weight, std::string_view face)
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return;
    state->text.size = size;
    state->text.wideAdvance = size;
    state->text.weight = weight;
    platform::GbkCopyToField(state->text.face, sizeof state->text.face, face);
}

void CCanvasEntity::SetTextState(const TextState& text)
{
    if (CanvasState* state = MutableState())
        state->text = text;
}

template <typename Use> void CCanvasEntity::WithRenderer(CanvasState& state, Use use)
{
    if (state.renderer != nullptr) {
        // The shared renderer draws with the canvas's settings and gets its own back.
        TextState saved;
        state.renderer->GetState(saved);
        state.renderer->ApplyState(state.text);
        use(*state.renderer);
        state.renderer->ApplyState(saved);
        return;
    }
    CMarkupTextRenderer own;
    own.Init();
    own.ApplyState(state.text);
    use(own);
}

void CCanvasEntity::DrawText(int x, int y, std::string_view text)
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return;
    WithRenderer(*state, [&](CMarkupTextRenderer& renderer) {
        renderer.Render(state->Pixels(), state->width, state->height, x, y, text);
    });
    ApplyKey();
}

// Scales the existing pixels to the measured size; it neither clears the canvas nor draws the
// text. A measured width or height of 0 makes Resize do nothing, and the size stays.
void CCanvasEntity::FitToText(std::string_view text, LONG)
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return;
    int width = 0;
    int height = 0;
    WithRenderer(*state, [&](CMarkupTextRenderer& renderer) { renderer.Measure(0, 0, text, width, height); });
    Resize(width, height);
    ApplyKey();
}

void CCanvasEntity::DrawPicture(
    LONG x, LONG y, const PictureCell& picture, LONG width, LONG height, double angle, double brightness, DWORD key)
{
    CanvasState* state = MutableState();
    if (state == nullptr || picture.imageId == 0)
        return;
    const ImageRecord* image = m_resources->GetImage(picture.imageId);
    if (image == nullptr)
        return;
    // A size of 0 means the canvas's full width or height, each decided on its own.
    const LONG w = width == 0 ? state->width : width;
    const LONG h = height == 0 ? state->height : height;
    DrawRecord record;
    record.angle = angle;
    record.width = w;
    record.height = h;
    // The record is placed by its centre, with half of an odd size rounded up: x = 10 and w = 5
    // give 10 + 3 = 13.
    record.x = x + (w + 1) / 2;
    record.y = y + (h + 1) / 2;
    record.viewX = record.x;
    record.viewY = record.y;
    record.radius = static_cast<LONG>(EntityRadius(w, h));
    // A box wholly outside the canvas ends the call here, without ApplyKey or a refresh.
    const RECT box = EntityBounds(record);
    if (box.right < 0 || box.left >= state->width || box.top >= state->height || box.bottom < 0)
        return;
    const SurfaceDesc target { state->image.pixels.data(), static_cast<int>(state->width),
        static_cast<int>(state->height), 4 };
    DrawImage(target, record, *image, picture.sourceX, picture.sourceY, picture.width, picture.height, brightness, key);
    ApplyKey();
}

// Compares the colour bits alone, so a key-coloured pixel that drawing left opaque is caught: with
// the default key, 0xFFFF00FF becomes 0x00FF00FF. Other pixels keep their alpha.
void CCanvasEntity::ApplyKey()
{
    CanvasState* state = MutableState();
    if (state == nullptr)
        return;
    const DWORD key = PixelFromColour(state->keyColour, 0) & 0x00FFFFFF;
    DWORD* pixels = state->Pixels();
    for (std::size_t i = 0, n = static_cast<std::size_t>(state->width) * state->height; i < n; ++i) {
        if ((pixels[i] & 0x00FFFFFF) == key)
            pixels[i] &= 0x00FFFFFF;
    }
    Refresh();
}
