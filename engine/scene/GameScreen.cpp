#include "engine/scene/GameScreen.h"

#include "engine/core/EngineLog.h"
#include "engine/core/Geometry.h"
#include "engine/render/DrawImage.h"
#include "engine/render/ImageScaling.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/RawBlit.h"
#include "engine/render/RectClip.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/DirtyRects.h"
#include "engine/scene/Entity.h"
#include "engine/scene/FillEntity.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/LinkEntity.h"
#include "engine/scene/ParticleEntity.h"
#include "engine/scene/TrackAdvance.h"

#include <cmath>
#include <cstring>

namespace {

// A particle's alpha (1.0 opaque) as a byte; anything above 1 is opaque,
// anything not above 0 (or not a number) invisible.
DWORD ParticleOpacity(double alpha)
{
    if (!(alpha > 0.0))
        return 0;
    return alpha >= 1.0 ? 255 : static_cast<DWORD>(alpha * 255.0 + 0.5);
}

// The picture with every pixel's alpha scaled by opacity (0-254); a
// picture without alpha counts as opaque wherever its alpha is not 0.
void FadePixels(const std::vector<DWORD>& pixels, bool pictureAlpha, DWORD opacity, std::vector<DWORD>& out)
{
    out.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const DWORD a = PixelAlpha(pixels[i]);
        const DWORD source = pictureAlpha ? a : (a != 0 ? 255 : 0);
        out[i] = (pixels[i] & kColourMask) | (((source * opacity + 127) / 255) << 24);
    }
}

constexpr LONG kDone = 999999;
constexpr LONG kMaxViewSide = 0xFFFF;

bool IsLayer(int layer)
{
    return layer >= 0 && layer < kLayerCount;
}

DWORD Serial(DisplayItem item)
{
    return static_cast<DWORD>(item);
}

bool IsPlayingDrawnTrack(const SceneItem& item)
{
    if (item.content == nullptr || item.content->kind != ENTITY_TRACK || item.content->payload == nullptr)
        return false;
    const auto& state = *static_cast<const TrackState*>(item.content->payload);
    return (state.flags & TRACK_STEP_ON_DRAW) && (state.flags & TRACK_PLAYING);
}

// Whether an item may draw within rows top to bottom of the view. Pictures
// (the link's too) lie within their record's reach of its centre, turned or
// not; fills and particles are drawn where they fall, so always asked.
bool MayMeetRows(const SceneItem& item, LONG top, LONG bottom)
{
    const KindData* content = item.content;
    if (content == nullptr)
        return false;
    if (content->kind != ENTITY_IMAGE && content->kind != ENTITY_TRACK && content->kind != ENTITY_PLANE
        && content->kind != ENTITY_LINK)
        return true;
    const DrawRecord& r = item.record;
    if (r.width <= 0 || r.height <= 0)
        return false;
    // Unturned pictures lie in their own rows; turned and inverted ones in the
    // square of their radius, which their width and height bound.
    const std::int64_t centre = r.viewY;
    if (r.angle == 0.0 && !(r.flags & DRAW_INVERT)) {
        const std::int64_t first = centre - (std::int64_t { r.height } + 1) / 2;
        return first < bottom && first + r.height > top;
    }
    const std::int64_t reach = std::max<std::int64_t>(r.radius, std::int64_t { r.width } + r.height + 4) + 1;
    return centre - reach < bottom && centre + reach > top;
}

bool NoPixelClear(const SurfaceDesc& surface)
{
    const auto* pixels = reinterpret_cast<const DWORD*>(surface.pixels);
    const std::size_t count = static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height);
    return pixels != nullptr && surface.bytesPerPixel == 4
        && std::none_of(pixels, pixels + count, [](DWORD p) { return PixelAlpha(p) == 0; });
}

} // namespace

CGameScreen::CGameScreen(ResourceManager* resources)
    : m_resources(resources != nullptr ? resources : &GetResourceManager())
{
    for (CSceneView& view : m_layers) {
        view.SetResources(m_resources);
        view.SetChangedHook([this] {
            if (m_changedHook)
                m_changedHook();
        });
    }
    SelectPreset(1);
}

CGameScreen::~CGameScreen() = default;

CSceneView* CGameScreen::View(int layer)
{
    return IsLayer(layer) ? &m_layers[static_cast<std::size_t>(layer)] : nullptr;
}

const CSceneView* CGameScreen::Layer(int layer) const
{
    return IsLayer(layer) ? &m_layers[static_cast<std::size_t>(layer)] : nullptr;
}

void CGameScreen::Init(LONG width, LONG height)
{
    m_pictures = BackgroundPictures {};
    SetWorldSize(width, height);
    CreateSurface(width, height);
    ScrollTo(width / 2 + 1, height / 2 + 1, 1);
}

int CGameScreen::CreateSurface(LONG width, LONG height)
{
    return SetViewSize(width, height);
}

int CGameScreen::Resize(LONG width, LONG height)
{
    if (width == m_viewport.viewWidth && height == m_viewport.viewHeight)
        return 0;
    return CreateSurface(width, height) != 0 ? 1 : 0;
}

int CGameScreen::ResizeSurface(LONG width, LONG height)
{
    return Resize(width - 2 * m_margin.cx, height - 2 * m_margin.cy);
}

int CGameScreen::SetViewSize(LONG width, LONG height)
{
    const std::int64_t surfaceWidth = std::int64_t { width } + 2 * std::int64_t { m_margin.cx };
    const std::int64_t surfaceHeight = std::int64_t { height } + 2 * std::int64_t { m_margin.cy };
    if (width < 1 || height < 1 || surfaceWidth > kMaxViewSide || surfaceHeight > kMaxViewSide
        || static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight) > kMaxScaledPixels) {
        WriteGameLog("CGameScreen::SetViewSize: %d x %d refused", static_cast<int>(width), static_cast<int>(height));
        return 0;
    }
    m_viewport.viewWidth = width;
    m_viewport.viewHeight = height;
    m_viewport.halfWidth = width / 2;
    m_viewport.halfHeight = height / 2;
    ClampView();
    m_background.Resize(SurfaceWidth(), SurfaceHeight());
    SetLayerViewports();
    if (m_pictures.flags & BACKGROUND_PRERENDERED)
        RenderBackgroundInto(m_background.Desc());
    // New surfaces hold nothing drawn yet.
    InvalidateAll();
    return 1;
}

void CGameScreen::SetViewMargin(LONG x, LONG y)
{
    const SIZE margin { std::max<LONG>(x, 0), std::max<LONG>(y, 0) };
    if (margin.cx == m_margin.cx && margin.cy == m_margin.cy)
        return;
    const SIZE old = m_margin;
    m_margin = margin;
    // Surfaces are made for the view once it has a size.
    if (m_viewport.viewWidth > 0 && m_viewport.viewHeight > 0
        && SetViewSize(m_viewport.viewWidth, m_viewport.viewHeight) == 0) {
        m_margin = old;
        SetViewSize(m_viewport.viewWidth, m_viewport.viewHeight);
    }
}

ViewportRecord CGameScreen::SurfaceViewport() const
{
    ViewportRecord surface = m_viewport;
    surface.halfWidth += m_margin.cx;
    surface.halfHeight += m_margin.cy;
    surface.viewWidth = SurfaceWidth();
    surface.viewHeight = SurfaceHeight();
    return surface;
}

void CGameScreen::SetLayerViewports()
{
    // The fixed layers' world is the view itself, its centre the view's.
    const ViewportRecord fixed { m_viewport.halfWidth + m_margin.cx, m_viewport.halfHeight + m_margin.cy,
        SurfaceWidth(), SurfaceHeight(), m_viewport.halfWidth, m_viewport.halfHeight, m_viewport.viewWidth,
        m_viewport.viewHeight };
    for (int layer = 0; layer < kLayerCount; ++layer) {
        CSceneView& view = m_layers[static_cast<std::size_t>(layer)];
        if (layer < kFirstFixedLayer) {
            view.SetViewport(SurfaceViewport());
        } else {
            view.SetWorldRect(RECT { 0, 0, m_viewport.viewWidth, m_viewport.viewHeight });
            view.SetViewport(fixed);
        }
    }
}

void CGameScreen::ClampView()
{
    ViewportRecord& v = m_viewport;
    v.centreX = std::min(v.centreX, v.worldWidth - v.halfWidth);
    v.centreX = std::max(v.centreX, v.halfWidth);
    v.centreY = std::min(v.centreY, v.worldHeight - v.halfHeight);
    v.centreY = std::max(v.centreY, v.halfHeight);
}

void CGameScreen::SetWorldSize(LONG width, LONG height)
{
    m_viewport.worldWidth = width;
    m_viewport.worldHeight = height;
    ClampView();
    for (int layer = 0; layer < kFirstFixedLayer; ++layer)
        m_layers[static_cast<std::size_t>(layer)].SetWorldRect(RECT { 0, 0, width, height });
}

void CGameScreen::ScrollTo(LONG x, LONG y, int rerender)
{
    MoveViewCentre(x, y, rerender != 0);
}

void CGameScreen::ScrollBy(LONG dx, LONG dy)
{
    MoveViewCentre(m_viewport.centreX + dx, m_viewport.centreY + dy, true);
}

void CGameScreen::MoveViewCentre(LONG x, LONG y, bool rerender)
{
    const LONG oldX = m_viewport.centreX;
    const LONG oldY = m_viewport.centreY;
    m_viewport.centreX = x;
    m_viewport.centreY = y;
    ClampView();
    if ((m_pictures.flags & BACKGROUND_PRERENDERED) && rerender)
        RenderBackgroundInto(m_background.Desc());
    for (int layer = 0; layer < kFirstFixedLayer; ++layer)
        m_layers[static_cast<std::size_t>(layer)].SetViewCentre(m_viewport);
    // The view shows another part of the world: all of it changed.
    if (m_viewport.centreX != oldX || m_viewport.centreY != oldY)
        InvalidateAll();
}

LONG CGameScreen::SetBackgroundMode(int mode)
{
    m_backgroundMode = mode;
    if (m_pictures.flags & BACKGROUND_PRERENDERED)
        RenderBackgroundInto(m_background.Desc());
    InvalidateAll();
    return kDone;
}

LONG CGameScreen::SetBackgroundImage(std::int32_t imageId, LONG x, LONG y, LONG width, LONG height, DWORD flags)
{
    const ImageRecord* image = imageId != 0 ? m_resources->GetImage(imageId) : nullptr;
    if (image == nullptr)
        return 0;
    // Clipped to the first frame: the height of an image is one frame's.
    const LONG imageHeight = image->height;
    width = std::min<LONG>(width, image->width - x);
    height = std::min<LONG>(height, imageHeight - y);
    if (width < 0 || height < 0 || x < 0 || y < 0)
        return 0;
    m_viewport.centreX = m_viewport.halfWidth;
    m_viewport.centreY = m_viewport.halfHeight;
    SetWorldSize(m_viewport.viewWidth, m_viewport.viewHeight);
    for (int layer = 0; layer < kFirstFixedLayer; ++layer)
        m_layers[static_cast<std::size_t>(layer)].SetViewCentre(m_viewport);
    m_pictures.cells[0] = PictureCell { imageId, x, y, width, height };
    m_pictures.pictureMode = 1;
    m_pictures.tilesPerRow = 1;
    m_pictures.tileRows = 1;
    m_pictures.tileWidth = image->width - x;
    m_pictures.tileHeight = imageHeight - y;
    m_pictures.flags = flags;
    m_backgroundMode = BACKGROUND_IMAGE;
    if (flags & BACKGROUND_PRERENDERED)
        RenderBackgroundInto(m_background.Desc());
    InvalidateAll();
    return kDone;
}

void CGameScreen::SelectPreset(int n)
{
    switch (n) {
    case 0:
        m_preset = { 0, 256, 2 };
        break;
    case 1:
        m_preset = { 2, 512, 2 };
        break;
    case 2:
        m_preset = { 2, 256, 2 };
        break;
    case 4:
        m_preset = { 2, 256, 4 };
        break;
    case 8:
        m_preset = { 2, 256, 8 };
        break;
    case 4096:
        m_preset = { 1, 256, 8 };
        break;
    default:
        break;
    }
}

void CGameScreen::FillRect(const SurfaceDesc& surface, const DrawRecord& record, COLORREF colour)
{
    FillSurfaceRect(surface, record, colour);
}

void CGameScreen::RenderBackgroundInto(const SurfaceDesc& surface)
{
    PaintBackground(surface);
    // Looked at once for a background kept between frames, not each frame for one drawn again.
    m_backgroundUnclear = (m_pictures.flags & BACKGROUND_PRERENDERED) && NoPixelClear(surface);
}

void CGameScreen::PaintBackground(const SurfaceDesc& surface)
{
    if (m_margin.cx == 0 && m_margin.cy == 0) {
        RenderBackground(surface, m_backgroundMode, m_pictures, m_backgroundColour, m_viewport, *m_resources);
        return;
    }
    // A colour fills the margins too; a picture is drawn where the view lies,
    // with whatever it holds around its cell, and its edges carry on
    // outwards, so that the margins continue it.
    if (m_backgroundMode == BACKGROUND_COLOUR) {
        RenderBackground(surface, m_backgroundMode, m_pictures, m_backgroundColour, SurfaceViewport(), *m_resources);
        return;
    }
    ViewportRecord inset = m_viewport;
    inset.halfWidth += m_margin.cx;
    inset.halfHeight += m_margin.cy;
    RenderBackground(surface, m_backgroundMode, m_pictures, m_backgroundColour, inset, *m_resources);
    RECT covered { m_margin.cx, m_margin.cy, m_margin.cx + m_viewport.viewWidth, m_margin.cy + m_viewport.viewHeight };
    if (m_backgroundMode == BACKGROUND_IMAGE && m_pictures.pictureMode == 1)
        covered = DrawCellSurroundings(surface, m_pictures.cells[0], covered, *m_resources);
    ExtendEdges(surface, covered);
}

void CGameScreen::InvalidateRect(LONG left, LONG top, LONG right, LONG bottom)
{
    DrawRecord area;
    // The centre is rounded up, as the view rounds the half size up when it
    // turns a record back into a rectangle: an odd size keeps its last column.
    area.x = left + (right - left + 1) / 2;
    area.y = top + (bottom - top + 1) / 2;
    area.viewX = area.x;
    area.viewY = area.y;
    area.width = right - left;
    area.height = bottom - top;
    area.radius = static_cast<LONG>(EntityRadius(area.width, area.height));
    m_layers[0].AddDirtyArea(area);
    m_changed = true;
}

void CGameScreen::InvalidateAll()
{
    InvalidateRect(0, 0, m_background.Width(), m_background.Height());
}

bool CGameScreen::HasDirtyLayers() const
{
    for (const CSceneView& view : m_layers) {
        if (view.HasPendingDirty())
            return true;
    }
    return false;
}

bool CGameScreen::IsItemDrawn(int layer, DisplayItem item) const
{
    const CSceneView* view = Layer(layer);
    const SceneItem* found = view != nullptr ? view->FindItem(Serial(item)) : nullptr;
    return found != nullptr && found->visible && found->shown;
}

bool CGameScreen::HasWorkToDraw() const
{
    if (HasDirtyLayers())
        return true;
    for (int layer = 1; layer < kLayerCount; ++layer) {
        if (m_layers[static_cast<std::size_t>(layer)].AnySorted(IsPlayingDrawnTrack))
            return true;
    }
    return false;
}

void CGameScreen::ComputeDirtyRects()
{
    m_dirtyRects.clear();
    if (m_fullRedraw) {
        m_dirtyRects.push_back(SurfaceRect());
        // The areas are drawn whole anyway; they are forgotten.
        std::vector<RECT> dropped;
        for (CSceneView& view : m_layers)
            view.MergeDirtyRects(dropped);
        return;
    }
    for (CSceneView& view : m_layers)
        view.MergeDirtyRects(m_dirtyRects);
}

void CGameScreen::LayBackground(const SurfaceDesc& target)
{
    // The window's last frame is already where this one is drawn.
    if (m_backgroundMode != BACKGROUND_WINDOW)
        CopyDirtyRects(target, m_background.Desc(), m_drawRegions);
}

int CGameScreen::Draw(DWORD frameTime, const SurfaceDesc& target)
{
    m_frameTime = frameTime;
    // A playing track that advances as it is drawn changes every frame.
    for (int layer = 1; layer < kLayerCount; ++layer)
        m_layers[static_cast<std::size_t>(layer)].ForceRedrawWhere(IsPlayingDrawnTrack);
    if (!HasDirtyLayers())
        return -1;
    if (target.pixels == nullptr || target.bytesPerPixel != 4 || target.width < 1 || target.height < 1) {
        WriteGameLog("CGameScreen::Draw: no 32-bit target");
        return -1;
    }
    ComputeDirtyRects();
    if (ResizeSurface(target.width, target.height) == 1) {
        // The new surfaces and the target hold nothing of the old frame.
        m_dirtyRects.assign(1, SurfaceRect());
        for (CSceneView& view : m_layers) {
            std::vector<RECT> dropped;
            view.MergeDirtyRects(dropped);
        }
    }
    // The frame is composed in the target itself, each of its pixels once:
    // the listed rectangles may overlap, the regions drawn do not. Outside
    // them the target keeps the frames before.
    const RECT bounds { 0, 0, std::min<LONG>(m_background.Width(), target.width),
        std::min<LONG>(m_background.Height(), target.height) };
    DisjointCover(m_dirtyRects, bounds, m_cover);
    if (m_backgroundMode != BACKGROUND_WINDOW && !(m_pictures.flags & BACKGROUND_PRERENDERED))
        RenderBackgroundInto(m_background.Desc());
    const bool whole = m_fullRedraw
        || (m_dirtyRects.size() == 1 && m_dirtyRects[0].left <= 0 && m_dirtyRects[0].top <= 0
            && m_dirtyRects[0].right >= SurfaceWidth() && m_dirtyRects[0].bottom >= SurfaceHeight());
    for (int layer = 1; layer < kLayerCount; ++layer) {
        CSceneView& view = m_layers[static_cast<std::size_t>(layer)];
        if (whole)
            view.CollectAllItems();
        else
            view.CollectDirtyItems(m_dirtyRects);
        AdvanceDrawnTracks(view);
    }
    // Each band's pixels are composed whole, background and every layer's
    // items in order, before the next band's: a pixel sees the same draws in
    // the same order as if the layers were drawn over the whole frame.
    const LONG firstRow = m_cover.empty() ? 0 : m_cover.front().top;
    for (LONG top = firstRow; top < bounds.bottom; top += kComposeBandRows) {
        const LONG bottom = top + kComposeBandRows;
        CoverBand(m_cover, top, bottom, m_drawRegions);
        if (m_drawRegions.empty())
            continue;
        LayBackground(target);
        // The band holds the background's pixels, of which none may be clear.
        m_bandKnowledge.noClearPixel = m_backgroundUnclear && m_backgroundMode != BACKGROUND_WINDOW
            && (m_pictures.flags & BACKGROUND_PRERENDERED);
        for (int layer = 1; layer < kLayerCount; ++layer)
            DrawLayerRows(m_layers[static_cast<std::size_t>(layer)], top, bottom, target);
    }
    for (int layer = 1; layer < kLayerCount; ++layer)
        m_layers[static_cast<std::size_t>(layer)].ClearDrawList();
    m_changed = true;
    return 0;
}

void CGameScreen::AdvanceDrawnTracks(CSceneView& view)
{
    for (SceneItem& item : view.DrawList()) {
        const KindData* content = item.content;
        // A link shows its target's picture, and steps it as the target's own draw does.
        if (content != nullptr && content->kind == ENTITY_LINK && content->payload != nullptr) {
            const auto& link = *static_cast<const LinkState*>(content->payload);
            const CSceneView* linkedView = Layer(link.layer);
            const SceneItem* linked = linkedView != nullptr ? linkedView->FindItem(Serial(link.item)) : nullptr;
            content = linked != nullptr ? linked->content : nullptr;
        }
        if (content == nullptr || content->kind != ENTITY_TRACK || content->payload == nullptr)
            continue;
        auto& state = *static_cast<TrackState*>(content->payload);
        if (state.flags & TRACK_STEP_ON_DRAW)
            AdvanceTrack(state, m_frameTime);
    }
}

void CGameScreen::DrawLayerRows(CSceneView& view, LONG top, LONG bottom, const SurfaceDesc& target)
{
    for (SceneItem& item : view.DrawList()) {
        if (MayMeetRows(item, top, bottom))
            DrawItem(view, item, target);
    }
}

void CGameScreen::DrawItem(const CSceneView& view, SceneItem& item, const SurfaceDesc& target)
{
    DrawContent(view, item.content, item.record, item.brightness, true, target);
}

void CGameScreen::DrawContent(const CSceneView& view, const KindData* content, DrawRecord& record, double brightness,
    bool followLinks, const SurfaceDesc& target)
{
    if (content == nullptr || content->payload == nullptr)
        return;
    switch (content->kind) {
    case ENTITY_IMAGE: {
        const auto& state = *static_cast<const ImageState*>(content->payload);
        if (state.imageId == 0)
            return;
        if (const ImageRecord* image = m_resources->GetImage(state.imageId))
            DrawImage(target, record, *image, state.sourceX, state.sourceY, state.width, state.height, brightness,
                state.backColour, m_drawRegions, &m_bandKnowledge);
        return;
    }
    case ENTITY_TRACK: {
        // Stepped once a frame, before the bands are drawn.
        const auto& state = *static_cast<const TrackState*>(content->payload);
        if (state.imageId == 0)
            return;
        if (const ImageRecord* image = m_resources->GetImage(state.imageId))
            DrawImage(target, record, *image, state.word1, state.word2, state.segmentWord0, state.segmentWord1,
                brightness, 0xFF00FF, m_drawRegions, &m_bandKnowledge);
        return;
    }
    case ENTITY_PLANE: {
        const auto& state = *static_cast<const CanvasState*>(content->payload);
        DrawImage(
            target, record, state.image, 0, 0, state.width, state.height, brightness, state.backColour, m_drawRegions, &m_bandKnowledge);
        return;
    }
    case ENTITY_LINK: {
        // A link shows its target's picture, never another link's.
        if (!followLinks)
            return;
        const auto& state = *static_cast<const LinkState*>(content->payload);
        const CSceneView* linkedView = Layer(state.layer);
        const SceneItem* linked = linkedView != nullptr ? linkedView->FindItem(Serial(state.item)) : nullptr;
        if (linked != nullptr)
            DrawContent(view, linked->content, record, brightness, false, target);
        return;
    }
    case ENTITY_FILL:
        m_bandKnowledge.noClearPixel = false;
        DrawFill(view, *content, record, brightness, target);
        return;
    case ENTITY_PARTICLE:
        m_bandKnowledge.noClearPixel = false;
        DrawParticles(*content, target);
        return;
    default:
        return;
    }
}

void CGameScreen::DrawFill(const CSceneView& view, const KindData& content, const DrawRecord& record, double brightness,
    const SurfaceDesc& target)
{
    // The part of the world the view shows, within the clip rectangle when the item has one.
    const POINT topLeft = view.ViewTopLeftInWorld();
    RECT area { topLeft.x, topLeft.y, topLeft.x + SurfaceWidth(), topLeft.y + SurfaceHeight() };
    if (record.flags & DRAW_CLIP) {
        area = IntersectRects(area, record.clip);
        if (IsEmptyRect(area))
            return;
    }
    const auto& state = *static_cast<const FillState*>(content.payload);
    for (const RECT& region : m_drawRegions) {
        const RECT drawn = IntersectRects(area,
            RECT {
                topLeft.x + region.left, topLeft.y + region.top, topLeft.x + region.right, topLeft.y + region.bottom });
        if (!IsEmptyRect(drawn))
            DrawPointList(target, topLeft, drawn.left, drawn.top, drawn.right, drawn.bottom, state.points, brightness);
    }
}

void CGameScreen::DrawParticles(const KindData& content, const SurfaceDesc& target)
{
    const auto& system = *static_cast<const ParticleSystem*>(content.payload);
    if (system.pixels.empty() || Layer(system.layer) == nullptr)
        return;
    const int w = system.width;
    const int h = system.height;
    // Pictures with alpha are blended by it; others are copied where their alpha is not 0.
    const bool pictureAlpha = (system.imageFlags & IMAGE_ALPHA) != 0;
    for (const Particle& p : system.particles) {
        // The callbacks lower a particle's alpha as it ages: a fading one is
        // blended by its picture's alpha (or, without alpha, as opaque where
        // the copy would have taken it) times its own.
        const DWORD opacity = ParticleOpacity(p.alpha);
        if (opacity == 0)
            continue;
        const DWORD* pixels = system.pixels.data();
        bool blend = pictureAlpha;
        if (opacity < 255) {
            FadePixels(system.pixels, pictureAlpha, opacity, m_fadedParticle);
            pixels = m_fadedParticle.data();
            blend = true;
        }
        const POINT at
            = WorldToScreen(system.layer, POINT { p.baseX + p.x - (w + 1) / 2, p.baseY + p.y - (h + 1) / 2 });
        const RawBlitWay way { blend, IsTurned(p), p.angle };
        for (const RECT& region : m_drawRegions)
            RawBlitWithin(target, region, at.x, at.y, pixels, w, h, kNoBackColour, way);
    }
}

LONG CGameScreen::HitTest(LONG x, LONG y) const
{
    for (int layer = kLayerCount - 1; layer >= 1; --layer) {
        if (const DWORD id = m_layers[static_cast<std::size_t>(layer)].HitTest(x, y))
            return static_cast<LONG>(id);
    }
    return 0;
}

void CGameScreen::FreeSurfaces()
{
    m_background = PixelSurface {};
}

DisplayItem CGameScreen::AddLayerItem(int layer, std::string_view, LONG entityId, int, const DrawRecord& record,
    double brightness, bool visible, const KindData* kindData)
{
    CSceneView* view = View(layer);
    if (view == nullptr)
        return 0;
    // The view writes its view position and visible marks into the entity's
    // own record, which the entity hands over as its live record.
    return view->AddItem(static_cast<DWORD>(entityId), const_cast<DrawRecord&>(record), brightness, visible, kindData);
}

void CGameScreen::RemoveLayerItem(int layer, DisplayItem item)
{
    if (CSceneView* view = View(layer))
        view->RemoveItem(Serial(item));
}

void CGameScreen::UpdateLayerItemEx(
    int layer, DisplayItem item, bool visible, int, double brightness, const DrawRecord&)
{
    // The record given is the live one the item already points at.
    if (CSceneView* view = View(layer))
        view->UpdateItem(Serial(item), visible ? 1 : 0, brightness);
}

void CGameScreen::UpdateLayerItem(int layer, DisplayItem item, bool visible, int, double brightness)
{
    if (CSceneView* view = View(layer))
        view->UpdateItemState(Serial(item), visible ? 1 : 0, brightness);
}

int CGameScreen::SetLayerItemHitTest(int layer, DisplayItem item, int flag)
{
    CSceneView* view = View(layer);
    return view != nullptr ? view->SetHitTestable(Serial(item), flag != 0) : 0;
}

LONG CGameScreen::GetItemEntity(int layer, DisplayItem item) const
{
    const CSceneView* view = Layer(layer);
    return view != nullptr ? static_cast<LONG>(view->GetItemEntity(Serial(item))) : 0;
}

POINT CGameScreen::ScreenToWorld(int layer, POINT point) const
{
    const CSceneView* view = Layer(layer);
    return view != nullptr ? view->ViewToWorld(point) : point;
}

POINT CGameScreen::WorldToScreen(int layer, POINT point) const
{
    const CSceneView* view = Layer(layer);
    return view != nullptr ? view->WorldToView(point) : point;
}

int CGameScreen::LayerIntersects(int layer, RECT& rect) const
{
    const CSceneView* view = Layer(layer);
    return view != nullptr ? view->WorldRectToView(rect) : 0;
}

void CGameScreen::MarkLayerItem(int layer, DisplayItem item)
{
    if (CSceneView* view = View(layer))
        view->ForceRedraw(Serial(item));
}

void CGameScreen::SetFocusItem(DisplayItem item)
{
    m_layers[kFocusLayer].PushFocus(Serial(item));
}

void CGameScreen::ClearFocusItem(DisplayItem item)
{
    m_layers[kFocusLayer].RemoveFocus(Serial(item));
}

LONG CGameScreen::GetFocusEntity() const
{
    return static_cast<LONG>(m_layers[kFocusLayer].GetFocusEntity());
}
