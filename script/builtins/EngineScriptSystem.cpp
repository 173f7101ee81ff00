/*
 * Joins the script system to the main object. Calls from the engine go inward to m_system; what
 * the built-ins need comes back out through the BuiltinHost overrides, which pass it on to
 * m_engine. Waits and deferred calls make a round trip: they are posted as events to this object's
 * own control with a serial as data, and OnEvent hands type and serial back to m_system.
 * InstallScriptSystem has to run before the creation of a main object that is to use this system.
 */
#include "script/builtins/EngineScriptSystem.h"

#include "engine/events/EventTypes.h"
#include "engine/objects/GameBase.h"
#include "engine/scene/ImageEntity.h"

#include <memory>
#include <string>

// m_system holds a reference to this object as its host, so it must not outlive it; being a
// member, it cannot.
CEngineScriptSystem::CEngineScriptSystem(CGameBase& engine)
    : m_engine(engine)
    , m_system(*this)
{
}

CEngineScriptSystem::~CEngineScriptSystem() = default;

int CEngineScriptSystem::LoadScripts(const CScriptValue& text)
{
    return m_system.LoadScripts(text.Text());
}

int CEngineScriptSystem::RunScriptByName(std::string_view name, std::string_view arguments)
{
    return m_system.RunScriptByName(name, arguments);
}

int CEngineScriptSystem::OnEvent(EngineEvent& event)
{
    // Other event types are passed over, and the answer is 1 in both cases.
    if (event.type == EV_SCRIPT_RESUME || event.type == EV_SCRIPT_DEFERRED_CALL)
        m_system.OnEvent(static_cast<int>(event.type), static_cast<int>(event.data.Number()));
    return 1;
}

CObjectManager& CEngineScriptSystem::Core()
{
    return m_engine.GetObjectManager();
}

CCanvasEntity* CEngineScriptSystem::CreatePlane(
    LONG layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill, const char* name)
{
    // A null name becomes an empty one, since a string or string view must not be built from a
    // null pointer.
    return m_engine.CreatePlane(static_cast<int>(layer), x, y, width, height, fill, name != nullptr ? name : "");
}

CImageEntity* CEngineScriptSystem::CreateImageEntityEx(
    LONG layer, LONG x, LONG y, const PictureCell& picture, const char* name, DWORD backColour)
{
    return m_engine.CreateImageEntityEx(
        static_cast<int>(layer), x, y, picture, name != nullptr ? name : "", backColour);
}

PictureCell CEngineScriptSystem::GetPictureByName(std::string_view name, LONG frame)
{
    return m_engine.GetPictureByName(name, frame);
}

int CEngineScriptSystem::ApplyFrameAnimation(CImageEntity& entity, int mode, LONG argument)
{
    return m_engine.ApplyFrameAnimation(&entity, mode, argument, entity.GetFrame(), 0, 0, EventData(), 0) != 0;
}

LONG CEngineScriptSystem::GetScreenWidth()
{
    return m_engine.GetScreenWidth();
}

LONG CEngineScriptSystem::GetScreenHeight()
{
    return m_engine.GetScreenHeight();
}

void CEngineScriptSystem::SetResourceDir(std::string_view name)
{
    m_engine.SetResourceDir(name);
}

void CEngineScriptSystem::LoadImageOnce(std::string_view name, DWORD)
{
    m_engine.LoadImageOnce(name, nullptr, 1);
}

void CEngineScriptSystem::PostScriptEvent(int type, int serial)
{
    m_engine.PostEvent(type, EventData::FromNumber(serial), GetControlId(), POST_QUEUED);
}

void CEngineScriptSystem::PostScriptEventAfter(unsigned delayMs, int type, int serial)
{
    m_engine.PostEventAfter(static_cast<LONG>(delayMs), type, EventData::FromNumber(serial), GetControlId(), 0);
}

void CEngineScriptSystem::ShowText(const std::string& markup)
{
    m_engine.GetObjectManager().PostEvent(SYS_SHOW_TEXT, EventData::MakeBlock<std::string>(markup));
}

void InstallScriptSystem()
{
    SetScriptSystemFactory([](CGameBase& engine) { return std::make_unique<CEngineScriptSystem>(engine); });
}
