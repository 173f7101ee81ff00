/*
 * Turns script text into templates stored by name and runs copies of them. LoadScripts fills the
 * template map; RunScriptByName puts a copy in the running list and hands it to RunContext, which
 * loops until the script ends, waits, fails or is stopped. A call made by a script goes to
 * CallFunction, which may start another copy and enter RunContext again, so nested loops share one
 * depth count and one statement meter. A waiting script comes back through OnEvent, found by its
 * serial. Only a script that ends leaves the running list.
 */
#include "script/ScriptSystem.h"

#include "engine/core/EngineLog.h"
#include "script/ScriptBytes.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::string_view kUnsupportedFunction
    = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>%s";
constexpr std::string_view kMissingScript = "<break;break;>   脚本运行错误,%s不存在!<break;break>";
constexpr std::string_view kErrorArgs
    = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>参数不足!";
constexpr std::string_view kErrorFailed
    = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<rgb=255,255,255>失败!";
constexpr std::string_view kErrorBadArg = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用函数<rgb=0,255,0>%s<"
                                          "rgb=255,255,255>失败,参数不合法!";
constexpr std::string_view kErrorInterrupted
    = "<color=255>调用脚本<rgb=0,0,255;>%s<rgb=255,255,255>失败,串行调用被打断!";
constexpr std::string_view kStopped = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>运行超过%s条语句,已被停止!";
constexpr std::string_view kTooDeep = "<color=255>脚本<rgb=0,0,255;>%s<rgb=255,255,255>调用嵌套超过%s层,已被停止!";

// Counts the nesting of run loops for as long as one runs.
class DepthGuard {
public:
    explicit DepthGuard(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    // RunContext has several returns; the destructor lowers the count on each of them, and also
    // when an exception passes through.
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

// Compile errors go through the virtual ReportError, so a derived system's override receives them
// too.
CScriptSystem::CScriptSystem(ScriptHost& host)
    : m_host(host)
    , m_compiler([this](const std::string& text) { ReportError(text); })
{
}

CScriptSystem::~CScriptSystem() = default;

CScriptValue CScriptSystem::CompileScript(std::string_view block)
{
    return m_compiler.CompileScript(block);
}

int CScriptSystem::LoadScripts(std::string_view text)
{
    int count = 0;
    std::size_t position = 0;
    for (CScriptValue block = script::ExtractScript(text, position); block.GetType() != SVT_EMPTY;
         block = script::ExtractScript(text, position)) {
        ++count;
        std::string source = block.Text();
        script::StripComments(source);
        const CScriptValue lowered = CompileScript(source);
        // The compiler holds its own callback to ReportError, so no message is added here.
        // Templates stored from earlier blocks stay loaded.
        if (lowered.GetType() == SVT_EMPTY)
            return -1;
        CScriptContext prototype;
        prototype.SetGlobals(&m_globals);
        if (!prototype.SetSource(lowered)) {
            ReportError(prototype.GetErrorText().Text());
            return -1;
        }
        const std::string name = prototype.GetScriptName().Text();
        // The first script of a name wins; a later one is still compiled and counted, then
        // dropped. Two blocks of one name give a count of 2 and a single template.
        if (!m_templates.contains(name))
            m_templates.emplace(name, std::move(prototype));
    }
    return count;
}

const CScriptContext* CScriptSystem::FindTemplate(std::string_view name) const
{
    const auto found = m_templates.find(name);
    return found == m_templates.end() ? nullptr : &found->second;
}

CScriptContext* CScriptSystem::StartCopy(const CScriptContext& prototype)
{
    auto context = std::make_unique<CScriptContext>(prototype);
    // NextSerial increments first, so serials start at 1 and 0 is left to mean that a context
    // waits for no other.
    context->SetSerial(NextSerial());
    CScriptContext* started = context.get();
    // The list holds pointers, so the returned address stays valid when the vector grows or other
    // entries are erased.
    m_running.push_back(std::move(context));
    return started;
}

CScriptContext* CScriptSystem::FindRunning(int serial) const
{
    const auto found = std::find_if(
        m_running.begin(), m_running.end(), [serial](const auto& c) { return c->GetSerial() == serial; });
    return found == m_running.end() ? nullptr : found->get();
}

bool CScriptSystem::IsRunning(const CScriptContext* context) const
{
    // Compares addresses without reading through the pointer, so it can be asked about a context
    // that has already been destroyed.
    return std::any_of(m_running.begin(), m_running.end(), [context](const auto& c) { return c.get() == context; });
}

void CScriptSystem::Destroy(CScriptContext* context)
{
    const auto found
        = std::find_if(m_running.begin(), m_running.end(), [context](const auto& c) { return c.get() == context; });
    if (found != m_running.end())
        m_running.erase(found);
}

int CScriptSystem::RunScriptByName(std::string_view name, std::string_view arguments)
{
    const CScriptContext* prototype = FindTemplate(name);
    if (prototype == nullptr) {
        ReportError(script::FormatText(kMissingScript, name));
        return SCRIPT_ERROR;
    }
    CScriptContext* context = StartCopy(*prototype);
    // Without arguments the copy keeps whatever arguments its template holds.
    if (!arguments.empty()) {
        context->ClearArgs();
        context->SetArgs(arguments);
    }
    return RunContext(context);
}

int CScriptSystem::RunContext(CScriptContext* context)
{
    // Only the outermost run refills the meter. Nested calls and resumed callers draw on what is
    // left, so a script gains no budget by calling another.
    if (m_runDepth == 0)
        m_meter.Restart(m_statementBudget);
    // Tested before the guard counts this run: with the default limit of 64, the 64th nested loop
    // finds a depth of 63 and runs, the 65th finds 64 and fails. The error state keeps a later
    // event from running the context.
    if (m_runDepth >= m_callDepthLimit) {
        context->SetState(SCRIPT_ERROR);
        ReportError(script::FormatText(kTooDeep, context->GetScriptName().Text(), std::to_string(m_callDepthLimit)));
        return SCRIPT_ERROR;
    }
    const DepthGuard guard(m_runDepth);
    for (;;) {
        const int status = context->Run(m_meter);
        if (status == SCRIPT_END)
            break;
        if (status == SCRIPT_CALL) {
            const int called = CallFunction(context);
            // Text built by the call is charged afterwards and the meter stops at 0: with 100 left
            // and 250 bytes built, nothing remains, and it is the next statement that gets
            // refused.
            m_meter.Charge(context->TakeBytesBuilt());
            if (called == SCRIPT_WAITING || called == SCRIPT_STOPPED)
                return called;
            if (called == SCRIPT_ERROR) {
                // The failed call has been reported where it failed.
                context->SetState(SCRIPT_ERROR);
                return SCRIPT_ERROR;
            }
            continue;
        }
        if (status == SCRIPT_ERROR) {
            ReportError(context->GetErrorText().Text());
            return SCRIPT_ERROR;
        }
        // A message appears only when the meter refused a statement; any other stop is silent.
        if (status == SCRIPT_STOPPED) {
            if (m_meter.Refused()) {
                context->SetState(SCRIPT_STOPPED);
                ReportError(
                    script::FormatText(kStopped, context->GetScriptName().Text(), std::to_string(m_statementBudget)));
            }
            return SCRIPT_STOPPED;
        }
    }

    CScriptContext* caller = context->GetCaller();
    // The caller may have been destroyed while this script waited, so its address is looked up in
    // the running list before it is used.
    if (caller != nullptr && !IsRunning(caller))
        caller = nullptr;
    const int serial = context->GetSerial();
    if (caller != nullptr)
        caller->SetArgs(context->JoinArgs());
    Destroy(context);
    // A match means this script had waited and its caller was parked on it, so the caller is
    // resumed from here. After a call that ended without waiting there is no match: the caller's
    // own loop is still on the stack and goes on by itself.
    if (caller != nullptr && caller->GetWaitedSerial() == serial) {
        caller->SetWaitedSerial(0);
        RunContext(caller);
    }
    return SCRIPT_END;
}

// Asks the built-ins, then the host hook, then the templates, so an earlier match hides a script
// of the same name. Any status but SCRIPT_NOT_HANDLED settles the search, a failure included.
int CScriptSystem::CallFunction(CScriptContext* context)
{
    int status = CallBuiltin(context);
    if (status != SCRIPT_NOT_HANDLED)
        return status;
    status = HostFunction(context);
    if (status != SCRIPT_NOT_HANDLED)
        return status;
    const std::string function = context->GetFunctionName().Text();
    const CScriptContext* prototype = FindTemplate(function);
    if (prototype == nullptr) {
        ReportError(script::FormatText(kUnsupportedFunction, context->GetScriptName().Text(), function));
        return SCRIPT_ERROR;
    }
    CScriptContext* callee = StartCopy(*prototype);
    // The callee takes over the caller's arguments, and the caller's list is emptied to receive
    // the results when the callee ends.
    callee->ClearArgs();
    callee->SetArgs(context->JoinArgs());
    context->ClearArgs();
    // Each deferred call uses up one of the count: with 2, the next two script calls are posted as
    // events and the third runs at once. No caller is set on this path, so a deferred script hands
    // back no results.
    if (context->GetDeferredCalls() > 0) {
        context->SetDeferredCalls(context->GetDeferredCalls() - 1);
        m_host.PostScriptEvent(EV_SCRIPT_DEFERRED_CALL, callee->GetSerial());
        return SCRIPT_CONTINUE;
    }
    callee->SetCaller(context);
    // Taken before the run, because a callee that ends is destroyed inside RunContext.
    const int serial = callee->GetSerial();
    status = RunContext(callee);
    switch (status) {
    case SCRIPT_ERROR:
        return SCRIPT_ERROR;
    case SCRIPT_WAITING:
        // Parks the caller on this callee. The waiting status then passes up, so in a chain of
        // such calls each script is parked on the one it called.
        context->SetWaitedSerial(serial);
        context->SetState(SCRIPT_WAITING);
        return SCRIPT_WAITING;
    case SCRIPT_STOPPED:
        context->SetState(SCRIPT_STOPPED);
        return SCRIPT_STOPPED;
    default:
        return SCRIPT_CONTINUE;
    }
}

int CScriptSystem::HostFunction(CScriptContext*)
{
    return SCRIPT_NOT_HANDLED;
}

int CScriptSystem::CallBuiltin(CScriptContext* context)
{
    int status = BaseFunctions(context);
    if (status == SCRIPT_NOT_HANDLED && (m_featureBits & SCRIPT_FUNCS_CREATE) != 0)
        status = CreateFunctions(context);
    if (status == SCRIPT_NOT_HANDLED && (m_featureBits & SCRIPT_FUNCS_ENTITY) != 0)
        status = EntityFunctions(context);
    if (status == SCRIPT_NOT_HANDLED && (m_featureBits & SCRIPT_FUNCS_RESOURCE) != 0)
        status = ResourceFunctions(context);
    return status;
}

// The built-in groups come with the engine's entities; until a derived system
// supplies them no word is known here.
int CScriptSystem::BaseFunctions(CScriptContext*)
{
    return SCRIPT_NOT_HANDLED;
}
int CScriptSystem::CreateFunctions(CScriptContext*)
{
    return SCRIPT_NOT_HANDLED;
}
int CScriptSystem::EntityFunctions(CScriptContext*)
{
    return SCRIPT_NOT_HANDLED;
}
int CScriptSystem::ResourceFunctions(CScriptContext*)
{
    return SCRIPT_NOT_HANDLED;
}

void CScriptSystem::ReportError(std::string_view text)
{
    // An empty text box tells nobody anything.
    if (!text.empty())
        m_host.ShowText(std::string(text));
}

int CScriptSystem::ReportScriptError(CScriptContext* context, int code)
{
    const std::string name = context->GetScriptName().Text();
    const std::string function = context->GetFunctionName().Text();
    switch (code) {
    case SCRIPT_ERR_ARGS:
        ReportError(script::FormatText(kErrorArgs, name, function));
        break;
    case SCRIPT_ERR_FAILED:
        ReportError(script::FormatText(kErrorFailed, name, function));
        break;
    case SCRIPT_ERR_BAD_ARG:
        ReportError(script::FormatText(kErrorBadArg, name, function));
        break;
    case SCRIPT_ERR_INTERRUPTED:
        ReportError(script::FormatText(kErrorInterrupted, name));
        break;
    default:
        break;
    }
    // The same status for every code lets a built-in report and fail in one return statement; an
    // unknown code fails without a message.
    return SCRIPT_ERROR;
}

int CScriptSystem::OnEvent(int type, int serial)
{
    if (type != EV_SCRIPT_RESUME && type != EV_SCRIPT_DEFERRED_CALL)
        return 1;
    // The event only names the context; one that has gone, failed or been
    // stopped meanwhile, or that waits for a script it called, is not run
    // from a stray event.
    CScriptContext* context = FindRunning(serial);
    if (context == nullptr) {
        WriteGameLog("CScriptSystem::OnEvent:脚本%d已不存在,事件%d被丢弃", serial, type);
        return 0;
    }
    const int state = context->GetState();
    if (state == SCRIPT_ERROR || state == SCRIPT_STOPPED || context->GetWaitedSerial() != 0)
        return 0;
    RunContext(context);
    return 0;
}
