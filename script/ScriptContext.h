// One run of a script (or a compiled template): the lowered text with its
// read position, the argument stack, the local variables and the block stack.
#pragma once

#include "engine/core/ScriptValue.h"
#include "script/ScriptProgram.h"
#include "script/StatementMeter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ScriptVariableMap = std::map<std::string, CScriptValue, std::less<>>;

class CScriptContext {
public:
    static constexpr int kBlockCapacity = 12;

    CScriptContext() = default;
    CScriptContext(const CScriptContext&) = default;
    CScriptContext& operator=(const CScriptContext&) = default;

    // Makes this context the template of a lowered text: reset, the text,
    // version 1.0, read position and state 0, then the header is read.
    bool SetSource(const CScriptValue& lowered);
    bool ParseScriptHeader();
    void Reset();
    void SetGlobals(ScriptVariableMap* globals) { m_globals = globals; }

    // Runs the statement at the read position and answers its status.
    int ExecuteStatement() { return Step(nullptr); }
    // Runs statements from the read position as long as each goes on, every
    // one started and charged on the meter: the status of the last, or 14000
    // without running one when the meter refuses it. What the run leaves is
    // what running the same statements one by one leaves.
    int Run(script::StatementMeter& meter);
    // The bytes of text of the values built since the last take (pushed,
    // stored, computed, copied): what a statement costs besides itself. The
    // script system counts them against its budget, so a loop that grows a
    // text is bounded by its work, not only by its statements. A value made
    // from a number costs nothing more.
    std::uint64_t TakeBytesBuilt() { return std::exchange(m_bytesBuilt, 0); }

    int GetArgCount() const { return static_cast<int>(m_args.size()); }
    CScriptValue GetArg(int i) const;
    const std::vector<CScriptValue>& Args() const { return m_args; }
    int PushArg(const CScriptValue& value);
    int PushResult(const CScriptValue& value);
    CScriptValue PopArg();
    void ClearArgs() { m_args.clear(); }
    // Appends the items of a comma-separated text (quotes respected) as string values.
    int SetArgs(std::string_view text);
    std::string JoinArgs() const;

    // A local variable of that name, else a global one, else the name itself.
    CScriptValue GetVariable(std::string_view name) const;
    int SetVariable(std::string_view name, const CScriptValue& value);
    int PushItem(std::string_view item);
    bool GetParamValue(int i, std::string_view name);
    bool PushBlock(int entry);
    void ClearLocals();

    CScriptValue GetScriptName() const { return m_scriptName; }
    CScriptValue GetErrorText() const { return m_errorText; }
    CScriptValue GetFunctionName() const { return m_functionName; }
    const CScriptValue& FunctionName() const { return m_functionName; }
    CScriptValue GetLoweredText() const;
    void SetErrorText(std::string text) { m_errorText = CScriptValue(std::move(text)); }

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetSerial() const { return m_serial; }
    void SetSerial(int serial) { m_serial = serial; }
    int GetWaitedSerial() const { return m_waitedSerial; }
    void SetWaitedSerial(int serial) { m_waitedSerial = serial; }
    CScriptContext* GetCaller() const { return m_caller; }
    void SetCaller(CScriptContext* caller) { m_caller = caller; }
    int GetDeferredCalls() const { return m_deferredCalls; }
    void SetDeferredCalls(int count) { m_deferredCalls = count; }
    std::uint32_t GetReadPosition() const { return m_readPosition; }
    int GetBlockDepth() const { return m_blockDepth; }
    int GetOperandType() const { return m_operandType; }
    double GetVersion() const { return m_version; }

private:
    struct Local {
        bool present = false;
        CScriptValue value;
    };

    std::string_view Text() const { return m_program->View(); }
    std::string_view TextFrom(std::size_t position) const;
    // Found at every statement that reads a variable: kept inline.
    Local* FindLocal(int slot)
    {
        if (slot < 0 || static_cast<std::size_t>(slot) >= m_locals.size())
            return nullptr;
        Local& local = m_locals[static_cast<std::size_t>(slot)];
        return local.present ? &local : nullptr;
    }
    const Local* FindLocal(int slot) const { return const_cast<CScriptContext*>(this)->FindLocal(slot); }
    void SetLocal(int slot, const CScriptValue& value)
    {
        if (slot < 0)
            return;
        if (static_cast<std::size_t>(slot) >= m_locals.size())
            GrowLocals(slot);
        Local& local = m_locals[static_cast<std::size_t>(slot)];
        local.present = true;
        local.value = value;
        // A variable is read far more often than it is set: its copies should
        // not each read its text again.
        local.value.KeepReadings();
        CountBuilt(value);
    }
    void GrowLocals(int slot);
    bool BindArg(int i, int slot);
    const CScriptValue& ValueOf(const script::NameRef& name) const;
    // What a list item pushes: empty items and literals have no slot and
    // stand for their own value, as does a name that no variable holds.
    const CScriptValue& ItemValue(const script::ListItem& item) const
    {
        const Local* local = FindLocal(item.name.slot);
        return local != nullptr ? local->value : item.name.name;
    }
    // The argument stack becomes this one value.
    void SetOnlyArg(CScriptValue&& value)
    {
        if (m_args.size() == 1) {
            m_args.front() = std::move(value);
            return;
        }
        m_args.clear();
        m_args.push_back(std::move(value));
    }
    // One statement; with a meter, a calculation's three lines in one step
    // where the meter lets all three run.
    int Step(script::StatementMeter* meter);
    script::Statement& StatementAtReadPosition()
    {
        if (m_nextStatement != nullptr && m_nextPosition == m_readPosition)
            return *m_nextStatement;
        return m_program->StatementAt(m_readPosition);
    }
    // Where control went on to the statement after this one, that statement
    // is kept for the next step.
    void KeepFollowing(script::Statement& ran)
    {
        if (m_readPosition != ran.next || ran.next >= Text().size())
            return;
        if (ran.following == nullptr)
            ran.following = &m_program->StatementAt(ran.next);
        m_nextStatement = ran.following;
        m_nextPosition = ran.next;
    }
    int RunCalculation(const script::Statement& list, script::StatementMeter& meter);
    int Fail(std::string text);
    void CountBuilt(const CScriptValue& value) { m_bytesBuilt += value.MadeTextSize(); }

    int RunVariable(const script::Statement& s, bool global);
    int RunBind(const script::Statement& s);
    int RunList(const script::Statement& s);
    int RunOperation(const script::Statement& s);
    int RunSelect(const script::Statement& s);
    int RunCondition(script::Statement& s);
    int RunElse(script::Statement& s);
    int RunLoopTest(script::Statement& s, bool whileLoop);
    int RunBreak(const script::Statement& s);
    int RunCloseBlock(const script::Statement& s);

    int m_deferredCalls = 0;
    std::shared_ptr<script::ScriptProgram> m_program = std::make_shared<script::ScriptProgram>(std::string());
    // The program's statement at m_nextPosition, when known.
    script::Statement* m_nextStatement = nullptr;
    std::uint32_t m_nextPosition = 0;
    CScriptContext* m_caller = nullptr;
    CScriptValue m_scriptName;
    CScriptValue m_errorText;
    double m_version = 0.0;
    std::uint32_t m_readPosition = 0;
    int m_state = 0;
    int m_serial = 0;
    int m_waitedSerial = 0;
    int m_operandType = 0;
    std::array<std::int32_t, kBlockCapacity> m_blocks {};
    std::uint8_t m_blockDepth = 0;
    CScriptValue m_functionName;
    std::vector<CScriptValue> m_args;
    // Locals by the program's variable slots: the program resolves each name
    // once, so a lookup is an index instead of a search by text.
    std::vector<Local> m_locals;
    ScriptVariableMap* m_globals = nullptr;
    std::uint64_t m_bytesBuilt = 0;
};
