// The main object's life cycle: attach, start-up, the screen and its three
// surfaces, frames and their presentation, input forwarding, shut-down.
#include "engine/objects/GameBase.h"

#include "engine/core/EngineHostHooks.h"
#include "engine/core/EngineLog.h"
#include "engine/input/InputManager.h"
#include "engine/render/SmoothStretch.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ViewMargin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The overlay's colours (COLORREFs): the frame cost's text and the outline
// of the changed areas.
constexpr COLORREF kFrameCostColour = 0x0000FF;
constexpr COLORREF kDirtyRectColour = 0x2DFE27;

void PutPixel(PixelSurface& surface, LONG x, LONG y, DWORD pixel)
{
    if (x >= 0 && y >= 0 && x < surface.Width() && y < surface.Height())
        surface.At(static_cast<int>(x), static_cast<int>(y)) = pixel;
}

// A line from (x0, y0) up to, not including, (x1, y1); lines are
// horizontal or vertical.
void DrawLine(PixelSurface& surface, LONG x0, LONG y0, LONG x1, LONG y1, DWORD pixel)
{
    const LONG dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
    const LONG dy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
    for (LONG x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy)
        PutPixel(surface, x, y, pixel);
}

} // namespace

CGameBase::CGameBase(CEngineClock* clock)
    : m_objectManager(::GetResourceManager().SampleBank(), clock)
{
}

CGameBase::~CGameBase()
{
    // What the manager still holds goes now, while the main object's own
    // parts stand; the game's part of it is gone already.
    m_objectManager.SetMainObject(nullptr);
    m_objectManager.ClearAll();
    m_inputManager = nullptr;
    m_scriptSystem = nullptr;
}

int CGameBase::Attach()
{
    if (OnAttach() == 0)
        return 0;
    LoadDefaults();
    OnBeforeInit();
    InitSystem();
    return 1;
}

int CGameBase::LoadDefaults()
{
    m_mouseSpeed = 5;
    m_fixedLogicalSize = 0;
    m_logicalWidth = m_logicalHeight = 0;
    m_deviceWidth = m_deviceHeight = 0;
    return 0;
}

void CGameBase::InitSystem()
{
    if (m_systemStarted)
        return;
    WriteLog("GameBase系统初始化开始...");
    SetCore(&m_objectManager);
    m_objectManager.SetMainObject(this);

    m_inputManager = m_objectManager.RegisterWithControl(std::make_unique<CInputManager>());
    m_objectManager.SetGlobalMouseControl(m_inputManager->GetControlId());

    CreateScriptSystem();
    SetFrameInterval(30);
    GetScreen().SelectPreset(1);
    GetScreen().SetBackgroundMode(BACKGROUND_COLOUR);
    m_pendingDestroys.clear();
    InitDefaultFont();
    GetResourceManager().AddRef();
    m_showFrameCost = 0;
    m_systemStarted = true;
}

void CGameBase::InitScreen(SurfaceDesc* dc, LONG width, LONG height)
{
    WriteLog("GameBase初始化屏幕...");
    // A size from the window system below 0 is no size.
    m_deviceWidth = std::max<LONG>(width, 0);
    m_deviceHeight = std::max<LONG>(height, 0);
    if (m_fixedLogicalSize != 0) {
        if (m_logicalWidth == 0 || m_logicalHeight == 0)
            WriteLog("警告，0值初始化逻辑屏幕!");
    } else {
        m_logicalWidth = m_deviceWidth;
        m_logicalHeight = m_deviceHeight;
    }
    FitMarginToDevice();
    GetScreen().SetViewMargin(m_viewMargin.cx, m_viewMargin.cy);
    GetScreen().Init(m_logicalWidth, m_logicalHeight);
    CreateBackBuffers(dc, GetSurfaceWidth(), GetSurfaceHeight());
    CreateStretchBuffer(dc, m_deviceWidth, m_deviceHeight);
    m_started = 1;
    WriteLog("GameBase图形引擎初始化完毕...!");
}

void CGameBase::SetLogicalSize(LONG width, LONG height, bool fixed)
{
    m_logicalWidth = std::max<LONG>(width, 0);
    m_logicalHeight = std::max<LONG>(height, 0);
    m_fixedLogicalSize = fixed ? 1 : 0;
}

void CGameBase::SetViewMargin(LONG x, LONG y, bool keepAspect)
{
    m_leastViewMargin = SIZE { std::max<LONG>(x, 0), std::max<LONG>(y, 0) };
    m_keepAspect = keepAspect;
    if (m_started == 0 || !FitMarginToDevice())
        return;
    GetScreen().SetViewMargin(m_viewMargin.cx, m_viewMargin.cy);
    SurfaceDesc none;
    CreateBackBuffers(&none, GetSurfaceWidth(), GetSurfaceHeight());
}

bool CGameBase::FitMarginToDevice()
{
    // The logical screen that follows the window has nothing off its edges.
    const SIZE margin = m_fixedLogicalSize != 0 ? FitViewMargin(SIZE { m_logicalWidth, m_logicalHeight },
                            m_leastViewMargin, SIZE { m_deviceWidth, m_deviceHeight }, m_keepAspect)
                                                : SIZE {};
    const bool changed = margin.cx != m_viewMargin.cx || margin.cy != m_viewMargin.cy;
    m_viewMargin = margin;
    return changed;
}

int CGameBase::CreateBackBuffers(SurfaceDesc* /*dc*/, LONG width, LONG height)
{
    m_back.Resize(static_cast<int>(width), static_cast<int>(height));
    // The overlay is made from the back buffer when a diagnostic frame asks for it.
    m_overlay = PixelSurface();
    m_stretchHoldsBack = false;
    // The old surfaces are gone: nothing is presented until a frame is.
    if (m_present == &m_back || m_present == &m_overlay)
        m_present = nullptr;
    GetScreen().InvalidateAll();
    const int result = m_objectManager.Present(m_back.Desc());
    if (result >= 0) {
        m_present = &m_back;
        m_overlayPresented = false;
        NoteDrawnWhole();
    }
    return result;
}

void CGameBase::CreateStretchBuffer(SurfaceDesc* dc, LONG width, LONG height)
{
    m_deviceWidth = std::max<LONG>(width, 0);
    m_deviceHeight = std::max<LONG>(height, 0);
    if (dc == nullptr)
        return;
    if (m_present == &m_stretch)
        m_present = nullptr;
    m_stretch.Resize(static_cast<int>(m_deviceWidth), static_cast<int>(m_deviceHeight));
    m_stretchHoldsBack = false;
}

void CGameBase::OnResize(SurfaceDesc* dc, LONG width, LONG height)
{
    CreateStretchBuffer(dc, width, height);
    if (m_fixedLogicalSize == 0) {
        m_logicalWidth = m_deviceWidth;
        m_logicalHeight = m_deviceHeight;
        CreateBackBuffers(dc, m_logicalWidth, m_logicalHeight);
    } else if (FitMarginToDevice()) {
        // The window's new shape asks for other margins around the same logical screen.
        GetScreen().SetViewMargin(m_viewMargin.cx, m_viewMargin.cy);
        CreateBackBuffers(dc, GetSurfaceWidth(), GetSurfaceHeight());
    }
}

void CGameBase::Draw()
{
    if (IsMainWindowVisible() == 0)
        return;
    if (m_objectManager.Present(m_back.Desc()) < 0)
        return;
    m_present = &m_back;
    const bool overlay = DrawOverlay() == 1;
    if (overlay)
        m_present = &m_overlay;
    else if (m_overlayPresented)
        // A screen's worth of pixels is not kept for diagnostics that are off.
        m_overlay = PixelSurface();
    // The overlay's text and outlines lie outside the changed areas, and so
    // do the marks of the last overlay frame that this one wipes out.
    bool whole = overlay || m_overlayPresented;
    m_overlayPresented = overlay;
    const bool stretched = m_deviceWidth != m_present->Width() || m_deviceHeight != m_present->Height();
    // Without a window context there is no stretch buffer to present in.
    if (stretched && m_stretch.Width() == m_deviceWidth && m_stretch.Height() == m_deviceHeight && m_stretch.Width() > 0
        && m_stretch.Height() > 0) {
        // The screen changed the back buffer only in its dirty areas; a
        // stretch buffer that holds the back buffer's last frame needs only
        // them again. An overlay frame is stretched whole, and so is the
        // frame after it, whose stretch still shows the overlay.
        if (m_present == &m_back && m_stretchHoldsBack) {
            StretchSmoothAreas(m_back, m_stretch, GetScreen().GetDirtyRects());
        } else {
            StretchSmooth(*m_present, m_stretch);
            whole = true;
        }
        m_stretchHoldsBack = m_present == &m_back;
        m_present = &m_stretch;
        if (!whole)
            NoteDrawnAreas(StretchedAreas(SIZE { GetSurfaceWidth(), GetSurfaceHeight() },
                SIZE { m_deviceWidth, m_deviceHeight }, GetScreen().GetDirtyRects()));
    } else if (!whole) {
        NoteDrawnAreas(GetScreen().GetDirtyRects());
    }
    if (whole)
        NoteDrawnWhole();
}

bool CGameBase::HasFrameWork() const
{
    return HasFrameUpdate() || m_objectManager.HasApplyWorkToShow() || m_objectManager.GetScreen().HasWorkToDraw();
}

void CGameBase::NoteDrawnAreas(std::span<const RECT> areas)
{
    // Frames the host has not taken yet pile up; past a handful of areas the
    // whole presented frame is as cheap to show.
    constexpr std::size_t kMostAreas = 64;
    if (m_drawnAreas.size() + areas.size() > kMostAreas) {
        NoteDrawnWhole();
        return;
    }
    const RECT device { 0, 0, m_deviceWidth, m_deviceHeight };
    for (const RECT& area : areas) {
        const RECT clipped { std::max(area.left, device.left), std::max(area.top, device.top),
            std::min(area.right, device.right), std::min(area.bottom, device.bottom) };
        if (clipped.left < clipped.right && clipped.top < clipped.bottom)
            m_drawnAreas.push_back(clipped);
    }
}

void CGameBase::NoteDrawnWhole()
{
    m_drawnAreas.clear();
    if (m_deviceWidth > 0 && m_deviceHeight > 0)
        m_drawnAreas.push_back(GetDeviceRect());
}

std::vector<RECT> CGameBase::TakeDrawnAreas()
{
    return std::exchange(m_drawnAreas, {});
}

void CGameBase::PresentNow()
{
    if (m_presentHook)
        m_presentHook();
}

int CGameBase::DrawOverlay()
{
    if (m_showFrameCost == 0 && m_showDirtyRects == 0)
        return 0;
    m_overlay = m_back;
    OnDrawOverlay();
    if (m_showFrameCost != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "FCT:%d", static_cast<int>(m_frameCost));
        CMarkupTextRenderer& renderer = GetTextRenderer();
        TextState saved;
        renderer.GetState(saved);
        renderer.SetColour(kFrameCostColour);
        renderer.Render(m_overlay, 0, 0, text);
        renderer.ApplyState(saved);
    }
    if (m_showDirtyRects != 0) {
        // The areas the frame just drawn redrew.
        const DWORD pen = PixelFromColour(kDirtyRectColour);
        for (const RECT& r : GetScreen().GetDirtyRects()) {
            DrawLine(m_overlay, r.left, r.top, r.right, r.top, pen);
            DrawLine(m_overlay, r.right, r.top, r.right, r.bottom, pen);
            DrawLine(m_overlay, r.right, r.bottom, r.left, r.bottom, pen);
            DrawLine(m_overlay, r.left, r.bottom, r.left, r.top, pen);
        }
    }
    return 1;
}

int CGameBase::Paint(SurfaceDesc* dc)
{
    if (m_started == 0 || m_present == nullptr || dc == nullptr || dc->pixels == nullptr || dc->bytesPerPixel != 4)
        return 0;
    const int width = std::min({ static_cast<int>(m_deviceWidth), dc->width, m_present->Width() });
    const int height = std::min({ static_cast<int>(m_deviceHeight), dc->height, m_present->Height() });
    for (int y = 0; y < height; ++y)
        std::memcpy(dc->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(dc->width) * 4,
            m_present->Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_present->Width()),
            static_cast<std::size_t>(width) * 4);
    return 0;
}

int CGameBase::OnAfterDraw()
{
    if (!GetScreen().IsChanged())
        return 0;
    GetScreen().ClearChanged();
    return 1;
}

void CGameBase::Shutdown()
{
    if (!m_systemStarted)
        return;
    m_systemStarted = false;
    OnExit();
    KillMainTableViewTimers();
    m_objectManager.ClearAll();
    // Their controls went, and they with them.
    m_inputManager = nullptr;
    m_scriptSystem = nullptr;
    m_objectManager.SetMainObject(nullptr);
    m_pendingDestroys.clear();
    GetResourceManager().UnloadAll();
    m_present = nullptr;
    m_overlayPresented = false;
    m_drawnAreas.clear();
    m_back = PixelSurface();
    m_overlay = PixelSurface();
    m_started = 0;
    WriteLog("GameBase系统清理完毕...!");
}

void CGameBase::WriteLog(const char* text) const
{
    if (m_logOn != 0)
        WriteGameLog("%s", text);
}

void CGameBase::SetFrameInterval(LONG ms)
{
    m_frameInterval = ms;
    m_objectManager.SetFrameInterval(ms);
}

LONG CGameBase::MapKey(LONG key) const
{
    auto it = m_keyMap.find(key);
    return it != m_keyMap.end() ? it->second : key;
}

int CGameBase::OnEngineEvent(LONG /*type*/, EventData& /*data*/, LONG /*target*/)
{
    return 1;
}

void CGameBase::InitDefaultFont()
{
    CMarkupTextRenderer& renderer = GetTextRenderer();
    renderer.MakeFont(20, 400, "宋体", 0, 0);
    TextState state;
    renderer.GetState(state);
    state.wrap = 1;
    renderer.ApplyState(state);
}

// Input: without an input manager (before InitSystem, after Shutdown) it
// goes nowhere.

void CGameBase::OnMouseLeave()
{
    if (m_inputManager != nullptr)
        m_inputManager->ReleaseAll();
}

void CGameBase::OnMouseMove(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager == nullptr)
        return;
    // A window of no size has no scale. The pointer lands on the frame's
    // surface, the logical screen and its margins.
    if (m_deviceWidth > 0 && m_deviceHeight > 0) {
        const LONG width = GetSurfaceWidth(), height = GetSurfaceHeight();
        if (width != m_deviceWidth)
            x = static_cast<LONG>(static_cast<std::int64_t>(x) * width / m_deviceWidth);
        if (height != m_deviceHeight)
            y = static_cast<LONG>(static_cast<std::int64_t>(y) * height / m_deviceHeight);
    }
    m_inputManager->OnMouseMove(x, y, keyFlags);
}

void CGameBase::OnMouseWheel(DWORD keyFlags, LONG delta, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnWheel(x, y, delta, keyFlags);
}

void CGameBase::OnMButtonUp(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnMButtonUp(x, y, keyFlags);
}

void CGameBase::OnMButtonDown(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnMButtonDown(x, y, keyFlags);
}

void CGameBase::OnLButtonUp(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnLButtonUp(x, y, keyFlags);
}

void CGameBase::OnLButtonDown(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnLButtonDown(x, y, keyFlags);
}

void CGameBase::OnRButtonUp(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnRButtonUp(x, y, keyFlags);
}

void CGameBase::OnRButtonDown(DWORD keyFlags, LONG x, LONG y)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnRButtonDown(x, y, keyFlags);
}

void CGameBase::OnKeyDown(LONG key, LONG repeatCount, DWORD keyFlags)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnKeyDown(MapKey(key), repeatCount, keyFlags);
}

void CGameBase::OnKeyUp(LONG key, LONG repeatCount, DWORD keyFlags)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnKeyUp(MapKey(key), repeatCount, keyFlags);
}

void CGameBase::OnHoverTick(DWORD timerId)
{
    if (m_inputManager != nullptr)
        m_inputManager->OnTick(static_cast<LONG>(timerId));
}
