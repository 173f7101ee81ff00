// The script system as the engine runs it: a core-class object with its own
// control, whose built-ins work on the main object. Waits and deferred calls
// come back as engine events 131 and 132 to its control, naming the context
// by its serial; errors go out as the engine's text-box command.
#pragma once

#include "engine/objects/ScriptSystemObject.h"
#include "script/builtins/BuiltinHost.h"
#include "script/builtins/BuiltinScriptSystem.h"

class CGameBase;

class CEngineScriptSystem : public ScriptSystemObject, private BuiltinHost {
public:
    explicit CEngineScriptSystem(CGameBase& engine);
    ~CEngineScriptSystem() override;

    // The script resources' texts.
    int LoadScripts(const CScriptValue& text) override;

    int RunScriptByName(std::string_view name, std::string_view arguments) override;
    int GetLoadedCount() const override { return m_system.GetLoadedCount(); }
    int GetRunningCount() const override { return m_system.GetRunningCount(); }
    void EnableCreateFunctions() override { m_system.EnableCreateFunctions(); }
    void EnableEntityFunctions() override { m_system.EnableEntityFunctions(); }
    void EnableResourceFunctions() override { m_system.EnableResourceFunctions(); }

    // Events 131 and 132 for this object's control resume or start the
    // context they name; every event's data may go.
    int OnEvent(EngineEvent& event) override;

    CBuiltinScriptSystem& System() { return m_system; }

private:
    CObjectManager& Core() override;
    CCanvasEntity* CreatePlane(
        LONG layer, LONG x, LONG y, LONG width, LONG height, COLORREF fill, const char* name) override;
    CImageEntity* CreateImageEntityEx(
        LONG layer, LONG x, LONG y, const PictureCell& picture, const char* name, DWORD backColour) override;
    PictureCell GetPictureByName(std::string_view name, LONG frame) override;
    int ApplyFrameAnimation(CImageEntity& entity, int mode, LONG argument) override;
    LONG GetScreenWidth() override;
    LONG GetScreenHeight() override;
    void SetResourceDir(std::string_view name) override;
    void LoadImageOnce(std::string_view name, DWORD colourKey) override;
    void PostScriptEvent(int type, int serial) override;
    void PostScriptEventAfter(unsigned delayMs, int type, int serial) override;
    void ShowText(const std::string& markup) override;

    CGameBase& m_engine;
    CBuiltinScriptSystem m_system;
};

// Makes the engine's main objects create this script system from now on.
void InstallScriptSystem();
