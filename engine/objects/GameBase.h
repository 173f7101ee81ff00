// The engine's main object. The game object derives from it; the host view
// attaches it and from then on drives it through the virtual operations
// below (in their fixed order) from its window messages and timers. It owns
// the engine core (the object manager, embedded), the input manager, the
// three surfaces frames are composed in (back buffer, overlay, stretch
// buffer), the key map and the entities waiting to be destroyed. Everything
// runs on the user-interface thread. Its log texts call the engine
// "GameBase".
#pragma once

#include "engine/events/EventData.h"
#include "engine/input/MouseState.h"
#include "engine/objects/CoreClass.h"
#include "engine/objects/HandlerEntry.h"
#include "engine/objects/ObjectManager.h"
#include "engine/render/ImageRecord.h"
#include "engine/render/PixelSurface.h"
#include "engine/resources/MemoryBlocks.h"
#include "engine/scene/Particle.h"
#include "engine/scene/PictureCell.h"
#include "engine/scene/PictureList.h"
#include "engine/scene/ViewportRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <vector>

// The engine's own controls the main object makes.
class BUTTONFRAME;
class CMsgBoxButton;

class CCanvasEntity;
class CEngineClock;
class CGameScreen;
class CImageEntity;
class CInputManager;
class CMarkupTextRenderer;
class CParticleEntity;
class CTrackEntity;
class ResourceManager;
class ScriptSystemObject;
struct MessageBoxRequest;
struct TrackSegment;

// The result of an operation that has nothing else to report.
inline constexpr LONG kEngineDone = 999999;

// The host window's drawing context as the engine sees it is a SurfaceDesc:
// the picture that Paint copies the finished frame into (4 bytes per pixel).
// InitScreen and OnResize only ask whether the host has one (null: no window).

class CGameBase : public CCoreClass {
public:
    // The core's frames are timed on the engine clock (the process's one by
    // default); its sound player plays through the resource manager's bank.
    explicit CGameBase(CEngineClock* clock = nullptr);
    ~CGameBase() override;

    // ---- Virtual operations, in their fixed order after CCoreClass's. ----

    // 0 makes the host view refuse the object.
    virtual int OnAttach() { return 1; }
    // Mouse speed 5, logical size follows the device, the four sizes 0; 0.
    virtual int LoadDefaults();
    virtual void OnBeforeInit() { }
    virtual void OnScreenCreated() { }
    // After the screen and the buffers exist: images may be registered and
    // entities made here.
    virtual void LoadGameResources() { }
    // Once, when the table is entered, after the frame timer runs.
    virtual void InitGameData() { }
    virtual void OnGameStart() { }
    // A timer the game set itself on the host view's window.
    virtual void OnTimer(DWORD /*timerId*/) { }
    // Queued untargeted events of types up to 30 and above 96. Nonzero: the
    // engine lets go of the data; a game that keeps a block takes it out of
    // the data (EventData::TakeBlock).
    virtual int OnEngineEvent(LONG type, EventData& data, LONG target);
    // First thing of Shutdown, while the core, the resources and the
    // buffers are still intact.
    virtual void OnExit() { }
    virtual void OnLayout() { }
    // Every due frame, before Draw.
    virtual void OnFrame() { }
    // Whether OnFrame has work of its own on every frame, whatever else is
    // due. The engine cannot tell, so a game is taken to have it; one that
    // answers false has frames only while something is due (HasFrameWork).
    virtual bool HasFrameUpdate() const { return true; }
    virtual void OnReserved(LONG, LONG) { }
    // The shared text renderer: "宋体", 20, weight 400, wrapping on.
    virtual void InitDefaultFont();
    virtual void BuildMessageBox(MessageBoxRequest& request);
    // The console of slash commands: 1 when a command word matched.
    virtual int DoConsoleCommand(const char* text);
    // The input manager lets go of held buttons and the pointer leaves.
    virtual void OnMouseLeave();
    virtual void OnMouseEnter() { }
    // The stretch buffer follows the new device size; unless the logical
    // size is fixed, the logical size and the back buffers follow too.
    virtual void OnResize(SurfaceDesc* dc, LONG width, LONG height);
    // Diagnostic drawing onto the overlay (GetOverlaySurface) of a frame.
    virtual void OnDrawOverlay() { }
    virtual void OnConsoleHook() { }
    virtual int OnShowTip(std::string_view /*text*/) { return 0; }
    virtual int OnHideTip() { return 0; }
    virtual int CreateScriptSystem();
    // 1 (and the flag cleared) when the screen drew a frame since the last call.
    virtual int OnAfterDraw();
    // Device to logical coordinates, then the input manager.
    virtual void OnMouseMove(DWORD keyFlags, LONG x, LONG y);
    virtual void OnMouseWheel(DWORD keyFlags, LONG delta, LONG x, LONG y);
    // The buttons pass on unscaled: the input manager uses its kept position.
    virtual void OnMButtonUp(DWORD keyFlags, LONG x, LONG y);
    virtual void OnMButtonDown(DWORD keyFlags, LONG x, LONG y);
    virtual void OnLButtonUp(DWORD keyFlags, LONG x, LONG y);
    virtual void OnLButtonDown(DWORD keyFlags, LONG x, LONG y);
    virtual void OnRButtonUp(DWORD keyFlags, LONG x, LONG y);
    virtual void OnRButtonDown(DWORD keyFlags, LONG x, LONG y);
    // The key through the key map, then the input manager.
    virtual void OnKeyDown(LONG key, LONG repeatCount, DWORD keyFlags);
    virtual void OnKeyUp(LONG key, LONG repeatCount, DWORD keyFlags);
    // The input manager's 100 ms tick.
    virtual void OnHoverTick(DWORD timerId);

    // ---- Life cycle, as the host view drives it. ----

    // The host's attach: OnAttach (0 ends here with 0), LoadDefaults,
    // OnBeforeInit, InitSystem; 1.
    int Attach();
    // Engine start-up: input manager, script system, frame interval 30 ms,
    // screen preset, default font, a reference on the resource manager.
    void InitSystem();
    // Sizes the logical and device screens and makes the buffers; from then
    // on input and Paint are taken.
    void InitScreen(SurfaceDesc* dc, LONG width, LONG height);
    // Undoes InitSystem and InitScreen: once; before InitSystem nothing.
    void Shutdown();
    int IsFrameDue() { return m_objectManager.IsFrameDue(); }
    // Whether a frame would have work: the game's own update, an apply, a
    // request or an apply set, or something for the screen to draw.
    bool HasFrameWork() const;
    // Every queued event in order (events posted meanwhile too), then the
    // music poll.
    void DispatchEvents();
    // The engine's own commands (types 31-96).
    int OnSystemCallback(LONG type, EventData& data, LONG target);
    // Composes and presents one frame (after OnFrame).
    void Draw();
    // Copies the presented frame (device size, clipped to the context) into
    // the host's context; nothing before the screen or the first frame. 0.
    int Paint(SurfaceDesc* dc);
    RECT GetDeviceRect() const { return RECT { 0, 0, m_deviceWidth, m_deviceHeight }; }
    // The surface holding the finished frame; null before the first present.
    const PixelSurface* GetPresentedSurface() const { return m_present; }
    // The areas of the presented surface (device coordinates) that frames
    // presented since the last call changed, and forgets them: what a host
    // must show anew; empty when no frame changed anything.
    std::vector<RECT> TakeDrawnAreas();
    // Shows on the window, before it returns, the frame as the scene stands
    // now: for a game about to hold the thread (a sound played to its end),
    // so that what it changed is on the screen meanwhile. The host does it
    // (SetPresentHook); without one, nothing.
    void PresentNow();
    using PresentHook = std::function<void()>;
    void SetPresentHook(PresentHook hook) { m_presentHook = std::move(hook); }
    PixelSurface& GetBackSurface() { return m_back; }
    PixelSurface& GetOverlaySurface() { return m_overlay; }

    // ---- State the host view reads and writes. ----

    bool IsStarted() const { return m_started != 0; }
    bool IsSystemStarted() const { return m_systemStarted; }
    LONG GetDeviceWidth() const { return m_deviceWidth; }
    LONG GetDeviceHeight() const { return m_deviceHeight; }
    LONG GetLogicalWidth() const { return m_logicalWidth; }
    LONG GetLogicalHeight() const { return m_logicalHeight; }
    // The logical size kept by InitScreen and OnResize while fixed is set.
    void SetLogicalSize(LONG width, LONG height, bool fixed);
    // With a fixed logical size: a margin of at least (x, y) shown around the
    // logical screen on each side, and with keepAspect widened on one axis to
    // the window's shape, so that the frame scales both ways alike. The
    // surfaces (and the mouse) follow at once when the screen exists.
    void SetViewMargin(LONG x, LONG y, bool keepAspect);
    // The margin in use; the frame's surface is the logical size and two margins.
    SIZE GetViewMargin() const { return m_viewMargin; }
    LONG GetSurfaceWidth() const { return m_logicalWidth + 2 * m_viewMargin.cx; }
    LONG GetSurfaceHeight() const { return m_logicalHeight + 2 * m_viewMargin.cy; }
    void SetWindowPos(LONG left, LONG top)
    {
        m_windowLeft = left;
        m_windowTop = top;
    }
    POINT GetWindowPos() const { return POINT { m_windowLeft, m_windowTop }; }
    void SetFrameCost(LONG ms) { m_frameCost = ms; }
    LONG GetFrameCost() const { return m_frameCost; }
    LONG GetMouseSpeed() const { return m_mouseSpeed; }
    void SetMouseSpeed(LONG speed) { m_mouseSpeed = speed; }

    // ---- Engine settings. ----

    CObjectManager& GetObjectManager() { return m_objectManager; }
    CInputManager* GetInputManager() const { return m_inputManager; }
    // Writes through the engine log only while the log is on.
    void WriteLog(const char* text) const;
    void SetLogOn(bool on) { m_logOn = on ? 1 : 0; }
    bool IsLogOn() const { return m_logOn != 0; }
    void SetFrameInterval(LONG ms);
    LONG GetFrameInterval() const { return m_frameInterval; }
    void SetShowFrameCost(int flag) { m_showFrameCost = flag; }
    void SetShowDirtyRects(int flag) { m_showDirtyRects = flag; }
    // The key map: a key with an entry reaches the input manager as the
    // mapped key.
    void SetKeyMapping(LONG key, LONG mappedKey) { m_keyMap[key] = mappedKey; }
    LONG MapKey(LONG key) const;

    // ---- Entities. ----

    // Width or height of 0 or less take the image's. Hidden, z 1, brightness 1.0.
    CImageEntity* CreateImageEntity(int layer, LONG x, LONG y, std::int32_t imageId, LONG sourceX, LONG sourceY,
        LONG width, LONG height, std::string_view name, DWORD backColour);
    // The same from a picture cell; null for a cell without image.
    CImageEntity* CreateImageEntityEx(
        int layer, LONG x, LONG y, const PictureCell& cell, std::string_view name, DWORD backColour);
    // Null when the canvas cannot be made at that size.
    CCanvasEntity* CreatePlane(
        int layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill, std::string_view name);
    CCanvasEntity* CreateBlankPlane(int layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill);
    // Sized by the track's first segment (0 without track).
    CTrackEntity* CreateTrackEntity(int layer, LONG x, LONG y, TrackSegment* track, std::string_view name);
    CEntity* FindEntity(LONG id) const { return m_objectManager.FindEntity(id); }
    void ShowEntity(CEntity* entity, int show);
    // 1 when the entity is the hovered one, else 0 (also for null).
    int MoveEntityTo(CEntity* entity, LONG x, LONG y);
    int MoveEntityBy(CEntity* entity, LONG dx, LONG dy);
    int IsMouseOverEntity(const CEntity* entity) const;
    LONG AddChildEntityById(LONG parentId, LONG childId, LONG linkFlags);
    LONG AddChildEntity(CEntity* parent, CEntity* child, LONG linkFlags);
    // The entity goes once its applies are stopped; answers the list length.
    LONG QueueEntityDestroy(LONG entityId);
    void DestroyQueuedEntities();
    LONG PendingDestroyCount() const { return static_cast<LONG>(m_pendingDestroys.size()); }

    // ---- Controls. ----

    CEngineControl* CreateControl() { return m_objectManager.CreateControl(); }
    CEngineControl* CreateBoundControl(LONG entityId, LONG bindingFlags);
    int BindControl(CEngineControl* control, CEntity* entity, LONG bindingFlags);
    int UnbindControl(LONG controlId);
    // Entry n posts the command; the previous command.
    LONG SetControlEvent(CEngineControl* control, int n, LONG command);
    LONG MapControlEvent(CEngineControl* control, int n, LONG base);
    // Entry n (below 30) of the global mouse control.
    void SetMouseHandler(int n, LONG command, LONG target);
    void ShowControl(CEngineControl* control, int show);
    // Enable: brightness + 0.2 and click, press and release mapped to the
    // engine's default looks; disable: those entries cleared and brightness
    // min(b, 1.0) - 0.2.
    LONG EnableControl(CEngineControl* control, int enable);
    int MoveControlTo(CEngineControl* control, LONG x, LONG y);
    void SetHoverDelay(DWORD ms);
    POINT GetMousePos() const;
    // The pointer in the coordinates of the layer's world (the screen's, for a fixed layer).
    POINT GetMousePosIn(int layer) const;
    MouseState GetMouseState() const;
    CEngineObject* GetGlobalMouseOwner() const;

    // ---- Applies (timed actions): the apply id, or 0 (also for a null
    // entity). An interval of 0 or less is the frame interval. With a chain
    // key the apply waits for the applies before it on that key. ----

    // Stops the entity's applies up to level 3 (their events dropped) when
    // no chain key is given.
    LONG ApplyMoveToEx(CEntity* entity, LONG chainKey, LONG x, LONG y, double speed, double acceleration, double growth,
        double maximum, LONG interval, LONG completionType, EventData data, LONG target, int destroy);
    LONG ApplyMoveTo(CEntity* entity, LONG chainKey, LONG x, LONG y, double speed, LONG interval, LONG completionType,
        EventData data, LONG target);
    LONG ApplyWait(LONG duration, LONG completionType, EventData data, LONG target, LONG chainKey);
    // The event is posted at the first pass at least one interval on.
    LONG PostEventAfter(LONG interval, LONG completionType, EventData data, LONG target, LONG chainKey);
    // Modes 0 (rounds), 1 (frames), 2 (time), 3 (to a frame); any other: 0.
    LONG ApplyFrameAnimation(CImageEntity* entity, LONG mode, LONG value, LONG startFrame, LONG chainKey,
        LONG completionType, EventData data, LONG target);
    LONG ApplyShow(
        CEntity* entity, int show, LONG chainKey, LONG interval, LONG completionType, EventData data, int destroy);
    LONG ApplyFade(CEntity* entity, double step, double targetBrightness, LONG chainKey, LONG interval,
        LONG completionType, EventData data, int destroy, LONG target);
    LONG ApplyResize(CEntity* entity, LONG width, LONG height, LONG p7, LONG p8, LONG p9, LONG p10, LONG chainKey,
        LONG interval, LONG completionType, EventData data, LONG target);
    // The entity is destroyed at the first due step.
    LONG ApplyDestroy(CEntity* entity, LONG chainKey, LONG target, LONG completionType, EventData data);
    // The object manager's own, with every field given.
    LONG CreateApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags,
        LONG holdValue, LONG level);
    LONG CreateChainedApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags,
        LONG holdValue, LONG level);
    // Through the next pass's requests.
    void StopEntityApplies(LONG entityId, LONG level, int mode);
    LONG HoldApply(LONG applyId, LONG value);
    int IsChannelBusy(LONG chainKey) const;

    // ---- Particle emitters. ----

    // An emitter of the image's rectangle on the layer, shown, so that the
    // screen draws its particles; the callbacks are installed only when both
    // are given (else the default ones stay). The width and height are the
    // entity's. The ignored value is not read.
    CParticleEntity* CreateParticleEntity(int layer, LONG x, LONG y, std::int32_t imageId, LONG sourceX, LONG sourceY,
        LONG width, LONG height, LONG ignored, ParticleSpawn spawn, ParticleUpdate update, std::string_view name);
    // The emitter's particle action at the frame interval, on the chain or
    // on its own (flags 1: the emitter is destroyed when it ends); the
    // emitter starts once the action exists. The apply id, or 0 (nothing started).
    LONG StartParticles(CParticleEntity* emitter, LONG chainKey, LONG completionType, EventData data, LONG flags);

    // ---- Events. ----

    LONG NewEventId() { return m_objectManager.NewEventId(); }
    int PostEvent(LONG type, EventData data, LONG target, int mode)
    {
        return m_objectManager.PostEventTo(target, type, std::move(data), mode);
    }
    int PostHandlerEvent(const HandlerEntry* entry, int mode)
    {
        return entry != nullptr ? m_objectManager.PostHandlerEvent(*entry, mode) : 0;
    }

    // ---- View. ----

    CGameScreen& GetScreen() { return m_objectManager.GetScreen(); }
    void ScrollTo(LONG x, LONG y);
    ViewportRecord GetViewport() const;
    LONG GetScreenWidth() const { return GetViewport().viewWidth; }
    LONG GetScreenHeight() const { return GetViewport().viewHeight; }
    LONG GetWorldWidth() const { return GetViewport().worldWidth; }
    LONG GetWorldHeight() const { return GetViewport().worldHeight; }
    void ResetView();
    // A pre-rendered background (background flag 1) is rendered again.
    void RefreshBackground();
    void SetFullRedraw(int flag);

    // ---- Text. ----

    CMarkupTextRenderer& GetTextRenderer() const;
    void SetFont(int size, int weight, std::string_view face);
    void SetTextColor(COLORREF colour);
    int GetFontSize() const;

    // ---- Planes (canvas entities). ----

    // kEngineDone, or 0 with a log line when the id is no canvas.
    LONG WritePlaneText(LONG planeId, int x, int y, std::string_view text, CMarkupTextRenderer* renderer);
    // The picture centred on (x, y); 0 when its extent misses the canvas.
    LONG DrawPlaneImage(LONG planeId, LONG x, LONG y, LONG width, LONG height, std::int32_t imageId, LONG sourceX,
        LONG sourceY, LONG sourceWidth, LONG sourceHeight, double angle, double brightness, DWORD key);
    // The same with (x, y) the top-left corner.
    LONG DrawPlaneImageAt(LONG planeId, LONG x, LONG y, LONG width, LONG height, std::int32_t imageId, LONG sourceX,
        LONG sourceY, LONG sourceWidth, LONG sourceHeight, double angle, double brightness, DWORD key);

    // ---- Images and resources. ----

    // The image id, or 0. A key other than 0xFF00FF becomes the image's
    // colour key, with its transparent pixels.
    std::int32_t LoadImage(std::string_view file, bool preload, const char* name, COLORREF key, int relative);
    // Registered (preloaded) unless an image of that name (null: the file's
    // stem) is registered already; the image id.
    std::int32_t LoadImageOnce(std::string_view file, const char* name, int relative);
    ImageRecord GetImageRecord(std::int32_t imageId) const;
    ImageRecord* GetImageRecordPtr(std::int32_t imageId) const;
    // Frame (mod the frame count) of the image as a picture cell; all zero
    // when the image is not registered.
    PictureCell GetPicture(std::int32_t imageId, LONG frame) const;
    PictureCell GetPictureByName(std::string_view name, LONG frame) const;
    void* NewMemRes(DWORD size, MemoryBlockDeleter deleter);
    // An empty picture list with the flag, a block of the resource manager's
    // memory (FreeMemRes, or the manager's end, lets it go).
    PictureList* NewPictureList(LONG flag);
    // The resource folder becomes the program folder + name + "\": a plain
    // folder name below the program folder only (0 otherwise, nothing changed).
    int SetResourceDir(std::string_view name);
    // Releases ids[start .. end - 1] (0 entries skipped), clipped to the array.
    void ReleaseResources(const std::int32_t* ids, std::size_t count, std::size_t start, std::size_t end);
    ResourceManager& GetResourceManager() const;
    ScriptSystemObject* GetScriptSystem() const { return m_scriptSystem; }

    // ---- Console, message box, statistics and the engine's own controls. ----

    // The engine's message box, on the top layer: x or y of kTextBoxCentred
    // centre it on that axis. Flags 1: one 确定 button; 1 and 8: 确定 and 取消, which
    // post their events to the target and close the box; a box without
    // buttons fades out by itself, faster for a shorter duration. The box's
    // entity id, or 0 when no box could be made.
    static constexpr LONG kTextBoxCentred = -1000;
    LONG ShowTextBox(std::string_view text, LONG flags, LONG duration, LONG x, LONG y, LONG width, LONG height,
        LONG okEvent, LONG cancelEvent, LONG target);
    // The engine's counts, and the screen's sizes with the mouse speed, in boxes.
    void ShowSystemInfo();
    void ShowGameSet();
    // Registered with a control of its own and initialised; null when the
    // face (a canvas of that size) cannot be made.
    BUTTONFRAME* CreateButtonFrame(LONG slotCount, const PictureList* skin);
    CMsgBoxButton* CreateMsgBoxButton(LONG event, LONG target, LONG x, LONG y, LONG width, LONG height, int visible);
    // The frame's image buttons are reset at the next dispatch.
    void ResetButtonGroup(BUTTONFRAME* frame);
    // The back colour of an image entity's control.
    void BT_SetBackColor(CEngineControl* control, DWORD colour);

protected:
    // Back buffer and overlay at the logical size; the frame presented into
    // the back buffer. The present result (-1: nothing drawn).
    int CreateBackBuffers(SurfaceDesc* dc, LONG width, LONG height);
    void CreateStretchBuffer(SurfaceDesc* dc, LONG width, LONG height);
    // The margin for the device size; true when it changed.
    bool FitMarginToDevice();
    // 1 when the overlay holds the frame with its diagnostics.
    int DrawOverlay();
    // The engine's commands 67 and 88 (button groups, the text box).
    int OnResetButtonGroup(EventData& data);
    int OnShowTextCommand(EventData& data);

    ScriptSystemObject* m_scriptSystem = nullptr;

private:
    // The presented frame changed in these areas (device coordinates), or whole.
    void NoteDrawnAreas(std::span<const RECT> areas);
    void NoteDrawnWhole();
    int OnDefaultControlBehaviour(LONG type, EventData& data);
    int OnEdgeScroll(EventData& data);
    // Refresh, the hover re-tested when the pointer is no longer over it;
    // 1 when it is the hovered entity.
    int AfterEntityMove(CEntity& entity);
    CCanvasEntity* FindCanvas(LONG planeId) const;
    // An interval of 0 or less is the frame interval.
    LONG StepInterval(LONG interval) const;
    // Chained on the key, or on its own without one, at the game's level.
    LONG MakeApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags);

    // The core first: it goes last, after everything that may still reach it.
    CObjectManager m_objectManager;
    LONG m_mouseSpeed = 0;
    LONG m_fixedLogicalSize = 0;
    LONG m_logicalWidth = 0;
    LONG m_logicalHeight = 0;
    LONG m_deviceWidth = 0;
    LONG m_deviceHeight = 0;
    SIZE m_leastViewMargin {};
    bool m_keepAspect = false;
    SIZE m_viewMargin {};
    LONG m_windowLeft = 0;
    LONG m_windowTop = 0;
    LONG m_frameCost = 0;
    PixelSurface m_back;
    PixelSurface m_overlay;
    PixelSurface m_stretch;
    // The stretch buffer is the whole stretch of the back buffer's last frame.
    bool m_stretchHoldsBack = false;
    const PixelSurface* m_present = nullptr;
    // The last frame presented the overlay: the next one changes it whole.
    bool m_overlayPresented = false;
    // Device areas changed since the host last took them.
    std::vector<RECT> m_drawnAreas;
    LONG m_frameInterval = 0;
    int m_showFrameCost = 0;
    int m_started = 0;
    int m_logOn = 0;
    int m_showDirtyRects = 0;
    std::map<LONG, LONG> m_keyMap;
    std::vector<LONG> m_pendingDestroys;
    CInputManager* m_inputManager = nullptr;
    bool m_systemStarted = false;
    PresentHook m_presentHook;
};
