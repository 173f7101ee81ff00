// The engine's render device: five display layers, the background (a 32-bit
// surface the size of the view), the viewport onto the world and the dirty
// rectangles of the frame. Each frame it composes the background and the
// items that meet the changed areas straight into the window's picture, the
// back buffer it is given, and only within those areas.
#pragma once

#include "engine/render/DrawImage.h"
#include "engine/render/PixelSurface.h"
#include "engine/scene/EntityScreen.h"
#include "engine/scene/SceneView.h"
#include "engine/scene/ScreenBackground.h"
#include "engine/scene/ViewportRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ResourceManager;

inline constexpr int kLayerCount = 5;
// Layers 3 and 4 are fixed to the screen; 0 to 2 scroll with the view.
inline constexpr int kFirstFixedLayer = 3;
inline constexpr int kFocusLayer = 4;

class CGameScreen : public EntityScreen {
public:
    // Images are looked up in the given manager (the process's one by default).
    explicit CGameScreen(ResourceManager* resources = nullptr);
    ~CGameScreen() override;
    CGameScreen(const CGameScreen&) = delete;
    CGameScreen& operator=(const CGameScreen&) = delete;

    // The logical screen: world = view = width x height, view centred.
    void Init(LONG width, LONG height);
    // (Re)makes the surfaces at the size; 0 when the size is refused.
    int CreateSurface(LONG width, LONG height);
    // CreateSurface when the size differs from the view's: 1, else 0.
    int Resize(LONG width, LONG height);
    // The same for a surface of that size (view and margins).
    int ResizeSurface(LONG width, LONG height);
    // Sizes below 1, or a picture larger than the engine makes, are refused (0).
    int SetViewSize(LONG width, LONG height);
    void SetWorldSize(LONG width, LONG height);
    // A margin shown around the view on each side: the surfaces are the view
    // and the margins, every layer is drawn that far in, so that what lies
    // just off the view's edges is seen. Coordinates on the surfaces (hit
    // tests, dirty areas, the frame) count from the margin's outer corner;
    // the view's own coordinates and the viewport are unchanged.
    void SetViewMargin(LONG x, LONG y);
    SIZE GetViewMargin() const { return m_margin; }
    LONG SurfaceWidth() const { return m_viewport.viewWidth + 2 * m_margin.cx; }
    LONG SurfaceHeight() const { return m_viewport.viewHeight + 2 * m_margin.cy; }
    void ScrollTo(LONG x, LONG y, int rerender);
    void ScrollBy(LONG dx, LONG dy);

    LONG SetBackgroundMode(int mode);
    // 999999, or 0 (the old background kept) when the rectangle lies outside the image.
    LONG SetBackgroundImage(std::int32_t imageId, LONG x, LONG y, LONG width, LONG height, DWORD flags);
    void SetFullRedraw(bool on) { m_fullRedraw = on; }
    void SelectPreset(int n);
    std::array<LONG, 3> GetPreset() const { return m_preset; }
    static void FillRect(const SurfaceDesc& surface, const DrawRecord& record, COLORREF colour);

    // Draws the frame of time t into the target (4 bytes per pixel): 0, or
    // -1 when nothing changed (the target is left alone).
    int Draw(DWORD frameTime, const SurfaceDesc& target);
    void InvalidateRect(LONG left, LONG top, LONG right, LONG bottom) override;
    void InvalidateAll();
    bool HasDirtyLayers() const;
    // Whether the next frame would draw: a changed area waits, or a playing
    // track advances as it is drawn.
    bool HasWorkToDraw() const;
    // Called when an area of a layer changes while none waited on it.
    void SetChangedHook(std::function<void()> hook) { m_changedHook = std::move(hook); }
    void ComputeDirtyRects();
    const std::vector<RECT>& GetDirtyRects() const { return m_dirtyRects; }
    // The topmost hit-testable entity at (x, y) on layers 4 to 1; 0 when none.
    LONG HitTest(LONG x, LONG y) const;
    void GetViewport(ViewportRecord& out) const { out = m_viewport; }

    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    DWORD GetFrameTime() const override { return m_frameTime; }
    void FreeSurfaces();

    // The layer forwards.
    DisplayItem AddLayerItem(int layer, std::string_view name, LONG entityId, int reserved, const DrawRecord& record,
        double brightness, bool visible, const KindData* kindData) override;
    void RemoveLayerItem(int layer, DisplayItem item) override;
    void UpdateLayerItemEx(
        int layer, DisplayItem item, bool visible, int reserved, double brightness, const DrawRecord& record) override;
    void UpdateLayerItem(int layer, DisplayItem item, bool visible, int reserved, double brightness) override;
    int SetLayerItemHitTest(int layer, DisplayItem item, int flag) override;
    LONG GetItemEntity(int layer, DisplayItem item) const override;
    // The item is shown and within its layer's view.
    bool IsItemDrawn(int layer, DisplayItem item) const;
    POINT ScreenToWorld(int layer, POINT point) const override;
    POINT WorldToScreen(int layer, POINT point) const;
    // 0 when the world rectangle misses the layer's view, else 1 with it in view coordinates.
    int LayerIntersects(int layer, RECT& rect) const override;
    void MarkLayerItem(int layer, DisplayItem item) override;
    void SetFocusItem(DisplayItem item);
    void ClearFocusItem(DisplayItem item);
    LONG GetFocusEntity() const;
    const CSceneView* Layer(int layer) const;

private:
    CSceneView* View(int layer);
    void ClampView();
    void MoveViewCentre(LONG x, LONG y, bool rerender);
    void SetLayerViewports();
    // The viewport as the surfaces see it: the view's centre moved in by the margin.
    ViewportRecord SurfaceViewport() const;
    RECT SurfaceRect() const { return RECT { 0, 0, SurfaceWidth(), SurfaceHeight() }; }
    // Paints the background and notes whether a kept one has a clear pixel.
    void RenderBackgroundInto(const SurfaceDesc& surface);
    void PaintBackground(const SurfaceDesc& surface);
    // The background under the frame's regions of the target.
    void LayBackground(const SurfaceDesc& target);
    // Steps the tracks that advance as they are drawn, once a frame.
    void AdvanceDrawnTracks(CSceneView& view);
    // The layer's items that may reach rows top to bottom, drawn in the frame's regions there.
    void DrawLayerRows(CSceneView& view, LONG top, LONG bottom, const SurfaceDesc& target);
    void DrawItem(const CSceneView& view, SceneItem& item, const SurfaceDesc& target);
    void DrawContent(const CSceneView& view, const KindData* content, DrawRecord& record, double brightness,
        bool followLinks, const SurfaceDesc& target);
    void DrawFill(const CSceneView& view, const KindData& content, const DrawRecord& record, double brightness,
        const SurfaceDesc& target);
    void DrawParticles(const KindData& content, const SurfaceDesc& target);

    ResourceManager* m_resources;
    bool m_changed = false;
    bool m_fullRedraw = false;
    std::array<LONG, 3> m_preset {};
    int m_backgroundMode = BACKGROUND_COLOUR;
    // The background at the surfaces' size: kept pre-rendered with flag bit
    // 0, else rendered again for each frame.
    PixelSurface m_background;
    BackgroundPictures m_pictures;
    COLORREF m_backgroundColour = 0;
    ViewportRecord m_viewport;
    SIZE m_margin {};
    std::array<CSceneView, kLayerCount> m_layers;
    std::vector<RECT> m_dirtyRects;
    std::vector<RECT> m_cover; // the dirty rectangles' pixels, without overlaps, where a frame draws
    std::vector<RECT> m_drawRegions; // the part of the cover in the band of rows being composed
    DWORD m_frameTime = 0;
    std::vector<DWORD> m_fadedParticle; // a fading particle's picture, reused
    std::function<void()> m_changedHook;
    bool m_backgroundUnclear = false; // the kept background has no clear pixel
    TargetKnowledge m_bandKnowledge; // what the band being composed is known to hold
};
