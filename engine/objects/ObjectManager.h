// The engine core: the screen, the entities by id, the control records by
// id, the registered core-class objects, the event queue, the id counters,
// the frame clock and the sound player. Everything runs on the user-interface
// thread; nothing is locked. Failures are lines in the engine log and a
// result of 0 or null; nothing stops the program.
#pragma once

#include "engine/events/EventQueue.h"
#include "engine/objects/Apply.h"
#include "engine/objects/EngineControl.h"
#include "engine/objects/EngineObject.h"
#include "engine/scene/Entity.h"
#include "engine/sound/SoundPlayer.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <variant>
#include <vector>

class CEngineClock;
class CGameBase;
class CGameScreen;
class CSampleBank;
struct SurfaceDesc;

namespace platform {
class RandomSource;
}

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
    // ENTITY_FILL, ENTITY_REGION, ENTITY_LINK, ENTITY_PLANE, ENTITY_PARTICLE;
    // any other kind gives null and takes no id.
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
    // The engine's main object, from its start-up to its shut-down (else null).
    void SetMainObject(CGameBase* main) { m_mainObject = main; }
    CGameBase* GetMainObject() const { return m_mainObject; }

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
    // How the engine makes its controls and systems: registered, given this
    // manager and a control of its own (owned by the object), then OnCreate.
    CEngineObject* RegisterWithControl(std::unique_ptr<CEngineObject> object);
    template <typename T> T* RegisterWithControl(std::unique_ptr<T> object)
    {
        return static_cast<T*>(RegisterWithControl(std::unique_ptr<CEngineObject>(std::move(object))));
    }
    // A registered object is released and deleted. An object the manager
    // does not hold is left to its owner.
    void UnregisterObject(CEngineObject* object);
    bool IsRegistered(const CEngineObject* object) const;
    LONG ObjectCount() const { return static_cast<LONG>(m_objects.size()); }

    // Frames.
    int IsFrameDue();
    // Milliseconds until IsFrameDue answers 1 (0: it would now).
    DWORD TimeToNextFrame() const;
    void SetFrameInterval(LONG ms) { m_frameInterval = ms; }
    LONG GetFrameInterval() const { return m_frameInterval; }
    DWORD GetNow() const { return m_now; }
    // The clock frames are timed on.
    CEngineClock& GetEngineClock() const { return m_clock; }
    // Particle emitters made from now on draw their chance from the source
    // (null: the process's generator).
    void SetRandomSource(platform::RandomSource* random);
    platform::RandomSource& GetRandomSource() const { return *m_random; }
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
    // Called whenever an event joins the queue, so that whoever drives the
    // dispatcher can run it soon rather than at the next frame.
    void SetEventQueuedHook(std::function<void()> hook) { m_eventQueued = std::move(hook); }
    // Called whenever the frames get work while they may have none: an
    // apply, a request or an apply set joins, an area of the screen changes
    // while none waited, music starts to play. Whoever runs the frames while
    // something is due starts them again.
    void SetWorkQueuedHook(std::function<void()> hook) { m_workQueued = std::move(hook); }

    // Timed actions. A new apply or request waits in the pending list until
    // the next pass. Creation refuses (0, no id taken) a target that is not
    // registered or not on a screen layer; the chained form also a chain key
    // the event counter has not handed out yet. The result is the apply id.
    LONG CreateApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags,
        LONG holdValue, LONG level);
    LONG CreateChainedApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags,
        LONG holdValue, LONG level);
    // InitApplyParams at the engine time of this manager's last clock read.
    void InitApplyParams(
        ApplyParams& params, LONG interval, LONG completionType, EventData completionData, LONG target) const;
    void QueueRequest(const ApplyRequest& request);
    // A running apply of that id restarts: 1, else 0.
    int ResumeApply(LONG applyId);
    // A running apply of that id waits: the hold value set (0: its id), or 0.
    LONG HoldApply(LONG applyId, LONG value);
    // Stops at once (not through a request) the applies of the entity up to
    // the level; they end at the next pass.
    void StopEntityAppliesNow(LONG entityId, LONG level, int mode);
    int IsEntityAnimating(LONG entityId) const;
    // Whether a running apply (stopped or not) carries the chain key.
    int IsChannelBusy(LONG chainKey) const;
    // Running applies, pending items or apply sets.
    int IsBusy() const;
    // The apply (pending or running) changes only its target's look and
    // never ends by itself: 1, or 0 when there is no such apply.
    int MarkApplyLookOnly(LONG applyId);
    // Whether a pass of the applies may change what is seen or done: items
    // pending, apply sets, or a running apply other than a look-only one
    // whose target is not drawn.
    bool HasApplyWorkToShow() const;
    // The entity is on a layer, shown and within its view.
    bool IsEntityDrawn(LONG entityId) const;
    // One pass: requests carried out and applies promoted, then every due
    // apply stepped and the finished and stopped ones ended. 0 when nothing runs.
    int RunApplies();
    // Every apply ended without its event and dropped.
    void StopAllApplies();
    void AddApplySet(ApplySet set);
    void ReleaseAllApplySets();
    // Running applies plus groups.
    LONG ApplyCount() const { return static_cast<LONG>(m_running.size() + m_groups.size()); }
    const CApply* FindApply(LONG applyId) const;
    const ApplyGroup* FindGroup(LONG groupId) const;
    LONG GetCurrentGroup() const { return m_currentGroup; }
    LONG GetEnclosingGroup() const { return m_enclosingGroup; }
    DWORD GetLastEngineTime() const;
    DWORD GetClockMode() const;

    // Apply sets, applies, controls, entities and the objects they own,
    // gone; the queue stays.
    void ClearAll();

private:
    int Deliver(LONG target, LONG type, EventData data);
    void Queue(EngineEvent event);
    void ReleaseEntityControl(CEntity& entity);
    void EraseControlRecord(CEngineControl* control);
    // The entity bound to the control when it sits on layer 4.
    CEntity* FocusableEntity(LONG controlId) const;
    void SendToControl(LONG controlId, LONG type);
    void NoteWorkQueued() const;

    using PendingItem = std::variant<CApply, ApplyRequest>;
    LONG AddPendingApply(LONG targetId, const ApplyParams& params, ApplyStep step, LONG chainKey, LONG flags,
        LONG holdValue, LONG level);
    void PromotePending();
    void PromoteApply(CApply apply);
    void HandleRequest(const ApplyRequest& request);
    void RestartApply(CApply& apply);
    static void StopApply(CApply& apply, int mode);
    template <typename Pick> void ForEachRunning(Pick pick, bool firstOnly);
    void CompleteApply(CApply& apply, bool post);
    void ResumeFollower(const CApply& apply);
    LONG NewGroup();
    void NestGroup(LONG outer, LONG inner);
    void NextGroup();
    void LeaveGroup();
    void StartGroup(LONG groupId);
    void CompleteGroupMember(LONG groupId);
    void ResumeChain(LONG chainKey);
    void EndAllSilently();

    std::unique_ptr<CGameScreen> m_screen;
    std::map<LONG, std::unique_ptr<CEntity>> m_entities;
    std::map<LONG, CEngineControl> m_controls;
    CEventQueue m_events;
    std::function<void()> m_eventQueued;
    std::function<void()> m_workQueued;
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
    CGameBase* m_mainObject = nullptr;
    CEngineClock& m_clock;
    platform::RandomSource* m_random;
    CSoundPlayer m_soundPlayer;
    std::vector<ApplySet> m_applySets;
    std::list<CApply> m_running;
    std::vector<PendingItem> m_pending;
    std::map<LONG, ApplyGroup> m_groups;
    LONG m_currentGroup = 0;
    LONG m_enclosingGroup = 0;
    // While a pass walks the running list nothing else removes from it: a
    // stop of everything asked for meanwhile is carried out when the walk ends.
    bool m_applyPassRunning = false;
    bool m_stopAllAsked = false;
};
