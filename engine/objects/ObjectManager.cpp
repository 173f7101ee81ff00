/*
 * Owns the entities and the registered core-class objects, hands out the ids, and times the
 * frames. Destroying an entity runs in steps: DestroyEntity stops its applies and drops its focus,
 * then DestroyEntityObject deals with the children, the bound control, the teardown and at last
 * the map entry. Owners and children may call back into the manager meanwhile, so m_destroying
 * marks the entities in progress and the loops look up their containers afresh on each turn. For
 * frames, IsFrameDue comes before Present, because Present draws at the time IsFrameDue left in
 * m_now.
 */
#include "engine/objects/ObjectManager.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/FillEntity.h"
#include "engine/scene/GameScreen.h"
#include "engine/scene/ImageEntity.h"
#include "engine/scene/LinkEntity.h"
#include "engine/scene/ParticleEntity.h"
#include "engine/scene/RegionEntity.h"
#include "engine/scene/TrackEntity.h"
#include "platform/base/Paths.h"
#include "platform/base/Random.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The next id of a counter; it wraps instead of overflowing.
LONG NextId(LONG& counter)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 is followed by
    // -2147483648. The counter rises before it is returned, so a fresh one gives 1 and 0 stays
    // free to mean "none".
    counter = static_cast<LONG>(static_cast<DWORD>(counter) + 1u);
    return counter;
}

} // namespace

CObjectManager::CObjectManager(CSampleBank& samples, CEngineClock* clock)
    : m_screen(std::make_unique<CGameScreen>())
    , m_clock(clock != nullptr ? *clock : EngineClock())
    , m_random(&platform::RandomSource::Process())
    , m_soundPlayer(samples)
{
    // The switchable game log starts empty; it lives in the program folder,
    // whatever the current directory is.
    std::error_code ignored;
    // The error_code overload does not throw when the file is missing or cannot be removed, so
    // construction goes on either way.
    std::filesystem::remove(platform::ResolvePath(MakeExePath("GameLog.ini")), ignored);
    // Both hooks capture this; that holds because the manager can be neither copied nor moved and
    // owns the screen and the player.
    m_screen->SetChangedHook([this] { NoteWorkQueued(); });
    m_soundPlayer.SetMusicStartedHook([this] { NoteWorkQueued(); });
}

void CObjectManager::NoteWorkQueued() const
{
    // Calling an empty std::function throws, and work may be queued before anyone has set the
    // hook.
    if (m_workQueued)
        m_workQueued();
}

// Controls go first, while the objects that own them and the entities they are bound to still
// exist. The loop over the objects takes the front one afresh each time, since a release may
// unregister others.
CObjectManager::~CObjectManager()
{
    DeleteAllControls();
    while (!m_objects.empty())
        UnregisterObject(m_objects.front().get());
    while (!m_entities.empty())
        m_entities.erase(m_entities.begin());
    m_events.Clear();
}

CEntity* CObjectManager::CreateEntity(LONG kind, std::string_view name, LONG x, LONG y, LONG width, LONG height,
    double angle, LONG z, bool visible, double brightness)
{
    std::unique_ptr<CEntity> entity;
    switch (kind) {
    case ENTITY_CONTAINER:
        entity = std::make_unique<CEntity>();
        break;
    case ENTITY_IMAGE:
        entity = std::make_unique<CImageEntity>();
        break;
    case ENTITY_TRACK:
        entity = std::make_unique<CTrackEntity>();
        break;
    case ENTITY_FILL:
        entity = std::make_unique<CFillEntity>();
        break;
    case ENTITY_REGION:
        entity = std::make_unique<CRegionEntity>();
        break;
    case ENTITY_LINK:
        entity = std::make_unique<CLinkEntity>();
        break;
    case ENTITY_PLANE:
        entity = std::make_unique<CCanvasEntity>();
        break;
    case ENTITY_PARTICLE:
        entity = std::make_unique<CParticleEntity>(nullptr, &m_clock, m_random);
        break;
    default:
        return nullptr;
    }
    // An unknown kind has already returned, so the counter moves only for an entity that is really
    // stored.
    entity->InitGeometry(name, x, y, width, height, angle, z, visible, brightness);
    const LONG id = NewEntityId();
    entity->SetId(id);
    CEntity* stored = entity.get();
    m_entities[id] = std::move(entity);
    return stored;
}

void CObjectManager::SetRandomSource(platform::RandomSource* random)
{
    m_random = random != nullptr ? random : &platform::RandomSource::Process();
}

CEntity* CObjectManager::FindEntity(LONG id) const
{
    auto it = m_entities.find(id);
    return it != m_entities.end() ? it->second.get() : nullptr;
}

void CObjectManager::DestroyEntity(LONG id)
{
    // Its applies end at the next pass, whether or not the entity is still here.
    StopEntityAppliesNow(id, APPLY_LEVEL_DESTROY, STOP_KEEP_EVENT);
    // The stop above is deliberately not conditional; from here on, an unknown id or an entity
    // already being destroyed ends the call.
    CEntity* entity = FindEntity(id);
    if (entity == nullptr || m_destroying.count(id) != 0)
        return;
    // Layer 4 holds the focus. It is dropped here while the entity still knows its layer and
    // display item.
    if (entity->GetLayer() == 4 && entity->GetDisplayItem() != 0)
        m_screen->ClearFocusItem(entity->GetDisplayItem());
    DestroyEntityObject(*entity);
}

// Takes the entity apart from the leaves up: children, control, teardown, map entry. The reference
// is dead once this returns for an entity the map held, so callers must not touch it afterwards.
void CObjectManager::DestroyEntityObject(CEntity& entity)
{
    const LONG id = entity.GetId();
    if (!m_destroying.insert(id).second)
        return;
    while (entity.GetChildCount() > 0) {
        // The link is copied because DestroyEntity may change the list it came from. With children
        // 8 (LINK_DESTROY) and 9 (no flag), 8 is destroyed and 9 is merely detached and lives on.
        const ChildLink link = entity.GetChildLinks().front();
        if (link.flags & LINK_DESTROY)
            DestroyEntity(link.childId);
        // A child that is not registered (or is being destroyed already) is
        // detached, so the loop always ends.
        if (entity.GetChildCount() > 0 && entity.GetChildLinks().front().childId == link.childId)
            entity.RemoveChild(link.childId);
    }
    ReleaseEntityControl(entity);
    entity.Teardown();
    m_destroying.erase(id);
    // Teardown may not have been the last word: find the entry again.
    auto it = m_entities.find(id);
    // The address is compared as well as the id, so that nothing but this very entity is erased.
    if (it != m_entities.end() && it->second.get() == &entity)
        m_entities.erase(it);
}

void CObjectManager::ReleaseEntityControl(CEntity& entity)
{
    CEngineControl* control = FindControl(entity.GetBoundControl());
    if (control == nullptr)
        return;
    if (control->GetBindingFlags() & BIND_DELETE_WITH_ENTITY)
        DeleteControlRecord(control);
    else
        UnbindControlRecord(control);
}

LONG CObjectManager::AddChildById(LONG parentId, LONG childId, LONG linkFlags)
{
    CEntity* parent = FindEntity(parentId);
    if (parent == nullptr) {
        WriteGameLog("添加子实体错误，父体不存在");
        return 0;
    }
    CEntity* child = FindEntity(childId);
    if (child == nullptr) {
        WriteGameLog("添加子实体错误，子体不存在");
        return 0;
    }
    return parent->AddChild(child, linkFlags);
}

LONG CObjectManager::AddChild(CEntity* parent, CEntity* child, LONG linkFlags)
{
    return parent != nullptr ? parent->AddChild(child, linkFlags) : 0;
}

LONG CObjectManager::RemoveChild(LONG parentId, LONG childId)
{
    CEntity* parent = FindEntity(parentId);
    if (parent == nullptr) {
        WriteGameLog("去除子实体错误，父体不存在");
        return 0;
    }
    return parent->RemoveChild(childId);
}

CEngineObject* CObjectManager::RegisterObject(std::unique_ptr<CEngineObject> object)
{
    if (!object)
        return nullptr;
    // The list holds pointers, so the address handed out stays valid while other objects come and
    // go.
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

CEngineObject* CObjectManager::RegisterWithControl(std::unique_ptr<CEngineObject> object)
{
    CEngineObject* registered = RegisterObject(std::move(object));
    if (registered == nullptr)
        return nullptr;
    // The core and the control are in place before OnCreate, which can therefore rely on both.
    registered->SetCore(this);
    CreateControl()->SetOwner(registered);
    registered->OnCreate();
    return registered;
}

void CObjectManager::UnregisterObject(CEngineObject* object)
{
    auto it
        = std::find_if(m_objects.begin(), m_objects.end(), [object](const auto& held) { return held.get() == object; });
    if (it == m_objects.end())
        return;
    // Out of the list first: whatever its release does, it is deleted once.
    std::unique_ptr<CEngineObject> held = std::move(*it);
    // The local pointer keeps the object alive through Release and deletes it on return; a nested
    // call for the same object finds nothing in the list.
    m_objects.erase(it);
    held->Release();
}

bool CObjectManager::IsRegistered(const CEngineObject* object) const
{
    return std::any_of(m_objects.begin(), m_objects.end(), [object](const auto& held) { return held.get() == object; });
}

bool CObjectManager::IsEntityDrawn(LONG entityId) const
{
    const CEntity* entity = FindEntity(entityId);
    return entity != nullptr && entity->IsOnLayer() && m_screen->IsItemDrawn(entity->GetLayer(), entity->GetDisplayItem());
}

int CObjectManager::IsFrameDue()
{
    m_now = m_clock.GetEngineTime();
    // Unsigned subtraction keeps the difference right when the clock wraps. With an interval of 40
    // and a last frame at 1000, a check at 1039 answers 0. One at 1055 answers 1 and moves the
    // next frame to 1095, so a late frame is not caught up.
    if (m_now - m_lastFrame < static_cast<DWORD>(m_frameInterval))
        return 0;
    m_lastFrame = m_now;
    return 1;
}

DWORD CObjectManager::TimeToNextFrame() const
{
    // Reads the clock without touching m_now or m_lastFrame, so asking does not use up the frame:
    // 15 ms into an interval of 40 the answer is 25.
    const DWORD elapsed = m_clock.GetEngineTime() - m_lastFrame;
    const DWORD interval = static_cast<DWORD>(std::max<LONG>(m_frameInterval, 0));
    return elapsed >= interval ? 0 : interval - elapsed;
}

int CObjectManager::Present(const SurfaceDesc& target)
{
    return m_screen->Draw(m_now, target);
}

LONG CObjectManager::NewEntityId()
{
    return NextId(m_entityCounter);
}

LONG CObjectManager::NewApplyId()
{
    const LONG id = NextId(m_applyCounter);
    // Compared unsigned, so ids that have wrapped to negative still count as above the threshold.
    if (static_cast<DWORD>(id) > kIdWarningThreshold)
        WriteGameLog("Apply数量超过2亿，警戒!");
    return id;
}

LONG CObjectManager::NewEventId()
{
    // This counter also numbers the apply groups, and its value bounds the chain keys
    // CreateChainedApply accepts.
    const LONG id = NextId(m_eventCounter);
    if (static_cast<DWORD>(id) > kIdWarningThreshold)
        WriteGameLog("Event数量超过2亿，警戒!");
    return id;
}

LONG CObjectManager::NewControlId()
{
    return NextId(m_controlCounter);
}

void CObjectManager::ClearAll()
{
    // The sets go first, since they stop applies by id in the running list; the silent stop that
    // follows then drops those applies without their events. Inside an apply pass that stop is
    // merely noted and carried out when the walk ends.
    ReleaseAllApplySets();
    StopAllApplies();
    DeleteAllControls();
    while (!m_entities.empty())
        m_entities.erase(m_entities.begin());
}
