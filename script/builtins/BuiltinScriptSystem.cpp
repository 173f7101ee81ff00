/*
 * Supplies the built-in words that scripts can call. Each of the four group methods overrides a
 * hook of the base system and searches its own word table through Dispatch, which runs the
 * matching handler or answers that the word is unknown, so that the search can go on elsewhere.
 * Handlers read their arguments from the calling context, act through the engine host and put any
 * results in the arguments' place. A failure goes through ReportScriptError, whose status ends the
 * script.
 */
#include "script/builtins/BuiltinScriptSystem.h"

#include "engine/core/EngineClock.h"
#include "engine/core/EngineLog.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scene/CanvasEntity.h"
#include "engine/scene/ImageEntity.h"
#include "script/builtins/BuiltinArgs.h"

#include <algorithm>
#include <string>

using namespace script_builtins;

namespace {

// Where new entities start: far outside the screen, until a script places them.
constexpr LONG kOffScreen = -100000;
constexpr LONG kDefaultLayer = 4;
// Red 255, green 0, blue 255. It is a plane's default fill, an image entity's back colour and the
// colour key of loaded images, so a change here affects all three.
constexpr COLORREF kNoColour = 0xFF00FF;

} // namespace

CBuiltinScriptSystem::CBuiltinScriptSystem(BuiltinHost& host)
    : CScriptSystem(host)
    , m_engine(host)
{
}

// N is deduced from the table, so adding a word needs no count to be updated. The match is exact
// and case-sensitive, and the first one wins.
template <std::size_t N> int CBuiltinScriptSystem::Dispatch(const Word (&words)[N], CScriptContext* context)
{
    const std::string& name = context->FunctionName().Text();
    for (const Word& word : words) {
        if (word.word == name)
            return (this->*word.run)(*context);
    }
    return SCRIPT_NOT_HANDLED;
}

int CBuiltinScriptSystem::BaseFunctions(CScriptContext* context)
{
    static constexpr Word kWords[] = {
        { "等待", &CBuiltinScriptSystem::Wait },
        { "WAIT", &CBuiltinScriptSystem::Wait },
        { "RGB", &CBuiltinScriptSystem::MakeColour },
        { "颜色", &CBuiltinScriptSystem::MakeColour },
        { "红黄绿", &CBuiltinScriptSystem::MakeColour },
        { "触发脚本", &CBuiltinScriptSystem::TriggerScript },
        { "RUNSCRIPT", &CBuiltinScriptSystem::TriggerScript },
        { "获取当前屏幕大小", &CBuiltinScriptSystem::ScreenSize },
        { "时间戳", &CBuiltinScriptSystem::TimeStamp },
        { "播放音效", &CBuiltinScriptSystem::PlayEffect },
    };
    return Dispatch(kWords, context);
}

int CBuiltinScriptSystem::CreateFunctions(CScriptContext* context)
{
    static constexpr Word kWords[] = {
        { "创建平面", &CBuiltinScriptSystem::CreatePlane },
        { "创建图片", &CBuiltinScriptSystem::CreateImage },
    };
    return Dispatch(kWords, context);
}

int CBuiltinScriptSystem::EntityFunctions(CScriptContext* context)
{
    // Searched only once EnableEntityFunctions has set its bit; until then these words fall
    // through to the host hook and the templates.
    static constexpr Word kWords[] = {
        { "操作实体", &CBuiltinScriptSystem::OperateEntity },
        { "读取实体", &CBuiltinScriptSystem::ReadEntity },
        { "绑定实体", &CBuiltinScriptSystem::BindEntity },
        { "解除绑定", &CBuiltinScriptSystem::UnbindEntity },
        { "贴图", &CBuiltinScriptSystem::DrawOnPlane },
        { "操作图片", &CBuiltinScriptSystem::OperateImage },
        { "操作平面", &CBuiltinScriptSystem::OperatePlane },
    };
    return Dispatch(kWords, context);
}

int CBuiltinScriptSystem::ResourceFunctions(CScriptContext* context)
{
    static constexpr Word kWords[] = {
        { "设置资源目录", &CBuiltinScriptSystem::SetResourceDir },
        { "动态加载", &CBuiltinScriptSystem::LoadImages },
    };
    return Dispatch(kWords, context);
}

// The base group.

int CBuiltinScriptSystem::Wait(CScriptContext& context)
{
    if (context.GetArgCount() < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    // A negative wait is no wait, not one of some fifty days.
    const int ms = std::max(IntArg(context, 0), 0);
    // The event carries the serial, not an address, so OnEvent can drop it if the context is gone
    // by then. Even a wait of 0 leaves the run loop and resumes through an event.
    m_engine.PostScriptEventAfter(static_cast<unsigned>(ms), EV_SCRIPT_RESUME, context.GetSerial());
    return SCRIPT_WAITING;
}

int CBuiltinScriptSystem::MakeColour(CScriptContext& context)
{
    if (context.GetArgCount() < 3)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    // Only the low eight bits count, so values wrap and are not clamped: 300 becomes 44 and -1
    // becomes 255.
    const unsigned r = static_cast<unsigned>(IntArg(context, 0)) & 0xFF;
    const unsigned g = static_cast<unsigned>(IntArg(context, 1)) & 0xFF;
    const unsigned b = static_cast<unsigned>(IntArg(context, 2)) & 0xFF;
    // Red sits in the lowest byte, as in a COLORREF: 255, 128, 0 gives 255 + 32768 + 0 = 33023.
    SetResults(context, CScriptValue(r + g * 256 + b * 65536));
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::TriggerScript(CScriptContext& context)
{
    if (context.GetArgCount() < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    const std::string name = TextArg(context, 0);
    std::string arguments;
    // Joins what follows the name: the arguments x, 1, 2 start script x with "1,2". If nothing
    // follows, the text is empty and the new copy keeps its template's arguments.
    for (int i = 1; i < context.GetArgCount(); ++i) {
        if (i > 1)
            arguments += ',';
        arguments += TextArg(context, i);
    }
    // The started script has no caller: it runs to its end or its first
    // wait, and whatever it ends with is its own affair.
    RunScriptByName(name, arguments);
    // The calling script goes on even if the other was missing or failed. The nested run draws on
    // the same statement budget and counts towards the depth limit.
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::ScreenSize(CScriptContext& context)
{
    SetResults(context, CScriptValue(static_cast<int>(m_engine.GetScreenWidth())),
        CScriptValue(static_cast<int>(m_engine.GetScreenHeight())));
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::TimeStamp(CScriptContext& context)
{
    if (context.GetArgCount() < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    WriteGameLog("%d:%s", static_cast<int>(GetLastEngineTime()), TextArg(context, 0).c_str());
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::PlayEffect(CScriptContext& context)
{
    if (context.GetArgCount() < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    m_engine.Core().GetSoundPlayer().PlayRelative(TextArg(context, 0));
    return SCRIPT_CONTINUE;
}

// The create group.

int CBuiltinScriptSystem::CreatePlane(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 2)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    // The argument count alone decides whether a default applies, so a layer can be given only
    // together with a colour, and an empty third argument still replaces the default fill.
    const COLORREF fill = count > 2 ? ColourArg(context, 2) : kNoColour;
    const LONG layer = count > 3 ? IntArg(context, 3) : kDefaultLayer;
    CCanvasEntity* plane
        = m_engine.CreatePlane(layer, kOffScreen, kOffScreen, IntArg(context, 0), IntArg(context, 1), fill, nullptr);
    if (plane == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    // The script receives the entity's id, which takes the place of the width and height it
    // passed.
    SetResults(context, CScriptValue(static_cast<unsigned>(plane->GetId())));
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::CreateImage(CScriptContext& context)
{
    const int count = context.GetArgCount();
    if (count < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    const LONG frame = count > 1 ? IntArg(context, 1) : 0;
    const LONG layer = count > 2 ? IntArg(context, 2) : kDefaultLayer;
    // An unknown name gives an empty cell, which is passed on as it is; here only a null entity
    // counts as a failure.
    const PictureCell picture = m_engine.GetPictureByName(TextArg(context, 0), frame);
    CImageEntity* image = m_engine.CreateImageEntityEx(layer, kOffScreen, kOffScreen, picture, nullptr, kNoColour);
    if (image == nullptr)
        return ReportScriptError(&context, SCRIPT_ERR_FAILED);
    SetResults(context, CScriptValue(static_cast<unsigned>(image->GetId())));
    return SCRIPT_CONTINUE;
}

// The resource group.

int CBuiltinScriptSystem::SetResourceDir(CScriptContext& context)
{
    if (context.GetArgCount() < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    m_engine.SetResourceDir(TextArg(context, 0));
    return SCRIPT_CONTINUE;
}

int CBuiltinScriptSystem::LoadImages(CScriptContext& context)
{
    if (context.GetArgCount() < 1)
        return ReportScriptError(&context, SCRIPT_ERR_ARGS);
    // Each argument is an image name, so one call can load several. No results are set, and the
    // names stay in the argument list.
    for (int i = 0; i < context.GetArgCount(); ++i)
        m_engine.LoadImageOnce(TextArg(context, i), kNoColour);
    return SCRIPT_CONTINUE;
}
