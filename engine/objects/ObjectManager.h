// The engine core: the screen, the entities by id, the control records by
// id, the registered core-class objects, the event queue, the id counters,
// the frame clock and the sound player. Everything runs on the user-interface
// thread; nothing is locked. Failures are lines in the engine log and a
// result of 0 or null; nothing stops the program.
#pragma once

#include "engine/events/EventQueue.h"
#include "engine/objects/EngineControl.h"
#include "engine/objects/EngineObject.h"
#include "engine/scene/Entity.h"
#include "engine/sound/SoundPlayer.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>

class CEngineClock;
class CGameScreen;
class CSampleBank;
struct SurfaceDesc;

// Posting modes: deliver a targeted event at once, or queue it.
inline constexpr int POST_AT_ONCE = 0;
inline constexpr int POST_QUEUED = 1;

class CObjectManager {
public:
    static constexpr LONG kInitialFrameInterval = 40;
    // Ids above this are reported in the log (and handed out all the same).
    static constexpr DWORD kIdWarningThreshold = 2'000'000'000u;

    // The sound player plays through the process's sample bank; frames are
    // timed on the engine clock (the process's one by default).
    explicit CObjectManager(CSampleBank& samples, CEngineClock* clock = nullptr);
    ~CObjectManager();
    CObjectManager(const CObjectManager&) = delete;
    CObjectManager& operator=(const CObjectManager&) = delete;

    CGameScreen& GetScreen() { return *m_screen; }
    const CGameScreen& GetScreen() const { return *m_screen; }
    CSoundPlayer& GetSoundPlayer() { return m_soundPlayer; }

    // Entities. Kinds: ENTITY_CONTAINER, ENTITY_IMAGE, ENTITY_TRACK,
    // ENTITY_LINK, ENTITY_PLANE; any other kind gives null and takes no id.
    // The name is not kept.
    CEntity* CreateEntity(LONG kind, std::string_view name, LONG x, LONG y, LONG width, LONG height, double angle,
        LONG z, bool visible, double brightness);
    CEntity* FindEntity(LONG id) const;
    // Drops layer 4's focus on it, then destroys it with its children linked
    // with LINK_DESTROY (others are detached) and its bound control (deleted
    // when bound with BIND_DELETE_WITH_ENTITY, else unbound).
    void DestroyEntity(LONG id);
    void DestroyEntityObject(CEntity& entity);
    LONG AddChildById(LONG parentId, LONG childId, LONG linkFlags);
    LONG AddChild(CEntity* parent, CEntity* child, LONG linkFlags);
    LONG RemoveChild(LONG parentId, LONG childId);
    LONG EntityCount() const { return static_cast<LONG>(m_entities.size()); }

    // Controls. Records stay at their address until they are deleted.
    CEngineControl* CreateControl();
    CEngineControl* CreateBoundControl(LONG entityId, LONG bindingFlags);
    int BindControl(CEngineControl* control, CEntity* entity, LONG bindingFlags);
    int UnbindControl(LONG controlId);
    int UnbindControlRecord(CEngineControl* control);
    // 999999, or 0 when either is missing.
    int SetParentControl(CEngineControl* parent, CEngineControl* child);
    // With BIND_DESTROY_ENTITY the entity still bound to it goes first.
    int DeleteControl(LONG controlId);
    // The entity loses it, the owner is unregistered (deleted when the
    // manager holds it), the record is erased.
    int DeleteControlRecord(CEngineControl* control);
    void DeleteAllControls();
    CEngineControl* FindControl(LONG id) const;
    LONG ControlCount() const { return static_cast<LONG>(m_controls.size()); }
    // Answers the previous capture control.
    LONG SetCaptureControl(LONG controlId);
    LONG GetCaptureControl() const { return m_captureControl; }
    void SetGlobalMouseControl(LONG controlId) { m_globalMouseControl = controlId; }
    LONG GetGlobalMouseControl() const { return m_globalMouseControl; }

    // Focus: the current item of screen layer 4; controls of entities on any
    // other layer are ignored.
    void SetFocusControl(LONG controlId);
    void KillFocusControl(LONG controlId);
    LONG GetFocusControl() const;

    // Core-class objects, held by the manager until unregistered.
    CEngineObject* RegisterObject(std::unique_ptr<CEngineObject> object);
    template <typename T> T* RegisterObject(std::unique_ptr<T> object)
    {
        return static_cast<T*>(RegisterObject(std::unique_ptr<CEngineObject>(std::move(object))));
    }
    // A registered object is released and deleted. An object the manager
    // does not hold is left to its owner.
    void UnregisterObject(CEngineObject* object);
    bool IsRegistered(const CEngineObject* object) const;
    LONG ObjectCount() const { return static_cast<LONG>(m_objects.size()); }

    // Frames.
    int IsFrameDue();
    void SetFrameInterval(LONG ms) { m_frameInterval = ms; }
    LONG GetFrameInterval() const { return m_frameInterval; }
    DWORD GetNow() const { return m_now; }
    // The screen's frame of the current time into the target: 0, or -1 when
    // nothing changed.
    int Present(const SurfaceDesc& target);
    void SetNow(DWORD now) { m_now = now; }

    // Ids: the first of each counter is 1.
    LONG NewEntityId();
    LONG NewApplyId();
    LONG NewEventId();
    LONG NewControlId();

    // Events. Type 0 is never posted (0). Delivered at once: the target
    // control's owner gets the event (0 when the control is missing);
    // queued: it waits for the dispatcher.
    int PostEvent(LONG type, EventData data);
    int PostEventTo(LONG target, LONG type, EventData data, int mode);
    // A handler entry: untargeted entries and mode POST_QUEUED go to the
    // queue, any other mode delivers a targeted entry at once.
    int PostHandlerEvent(HandlerEntry entry, int mode);
    // The oldest queued event; type 0 when none waits.
    EngineEvent PopEvent() { return m_events.Pop(); }
    LONG EventCount() const { return static_cast<LONG>(m_events.Count()); }

    // Controls, entities and the objects they own, gone; the queue stays.
    void ClearAll();

private:
    int Deliver(LONG target, LONG type, EventData data);
    void ReleaseEntityControl(CEntity& entity);
    void EraseControlRecord(CEngineControl* control);
    // The entity bound to the control when it sits on layer 4.
    CEntity* FocusableEntity(LONG controlId) const;
    void SendToControl(LONG controlId, LONG type);

    std::unique_ptr<CGameScreen> m_screen;
    std::map<LONG, std::unique_ptr<CEntity>> m_entities;
    std::map<LONG, CEngineControl> m_controls;
    CEventQueue m_events;
    std::list<std::unique_ptr<CEngineObject>> m_objects;
    // Entities whose destruction runs now: a nested destroy of one of them
    // (from a control owner's release) does nothing.
    std::set<LONG> m_destroying;
    LONG m_entityCounter = 0;
    LONG m_applyCounter = 0;
    LONG m_eventCounter = 0;
    LONG m_controlCounter = 0;
    LONG m_captureControl = 0;
    DWORD m_now = 0;
    LONG m_frameInterval = kInitialFrameInterval;
    DWORD m_lastFrame = 0;
    LONG m_globalMouseControl = 0;
    CEngineClock& m_clock;
    CSoundPlayer m_soundPlayer;
};
