// The statements of the lowered text: what each word does to its context.
#include "engine/core/IntArithmetic.h"
#include "script/BlockScan.h"
#include "script/ScriptBytes.h"
#include "script/ScriptCodes.h"
#include "script/ScriptContext.h"

using script::kNotFound;
using script::Operator;
using script::Statement;
using script::StatementKind;

namespace {

// The entry in m_blocks for a block that is no loop. A loop's entry is its resume position, which
// lies after a non-empty word and so is at least 1; 0 cannot be confused with one.
constexpr std::int32_t kPlainBlock = 0;

// The type an operand takes for "运算": the context's operand type, or in
// automatic mode the one its text shows.
BYTE OperationType(const CScriptValue& value, int operandType)
{
    switch (operandType) {
    case SCRIPT_OPERAND_INT:
        return SVT_INT;
    case SCRIPT_OPERAND_HANDLE:
        return SVT_HANDLE;
    case SCRIPT_OPERAND_DOUBLE:
        return SVT_DOUBLE;
    case SCRIPT_OPERAND_STRING:
        return SVT_STRING;
    default:
        return value.DetectedType();
    }
}

// The operation with the left operand of the given type; only the left
// operand's type decides what an operator does.
CScriptValue Compute(Operator op, const CScriptValue& left, BYTE leftType, const CScriptValue& right)
{
    using Arithmetic = CScriptValue::Arithmetic;
    switch (op) {
    case Operator::Add:
        return CScriptValue::Calculate(Arithmetic::Add, left, leftType, right);
    case Operator::Subtract:
        return CScriptValue::Calculate(Arithmetic::Subtract, left, leftType, right);
    case Operator::Multiply:
        return CScriptValue::Calculate(Arithmetic::Multiply, left, leftType, right);
    case Operator::Divide:
        return CScriptValue::Calculate(Arithmetic::Divide, left, leftType, right);
    case Operator::Remainder:
        // A zero divisor gives 0 (the engine's safe remainder) instead of stopping the program.
        return CScriptValue(SafeIntRemainder(left.ToInt(), right.ToInt()));
    case Operator::Equal:
        return CScriptValue(CScriptValue::Equal(left, leftType, right));
    case Operator::NotEqual:
        return CScriptValue(!CScriptValue::Equal(left, leftType, right));
    case Operator::Less:
        return CScriptValue(CScriptValue::Less(left, leftType, right));
    case Operator::GreaterOrEqual:
        // Built from Less alone: 5 >= 5 holds because 5 < 5 does not.
        return CScriptValue(!CScriptValue::Less(left, leftType, right));
    case Operator::LessOrEqual:
        return CScriptValue(CScriptValue::Less(left, leftType, right) || CScriptValue::Equal(left, leftType, right));
    case Operator::Greater:
        return CScriptValue(left.ToInt() > right.ToInt());
    case Operator::And:
        return CScriptValue(left.ToBool() != 0 && right.ToBool() != 0);
    case Operator::Or:
        return CScriptValue(left.ToBool() != 0 || right.ToBool() != 0);
    case Operator::BitAnd:
        return CScriptValue(static_cast<unsigned>(left.ToInt() & right.ToInt()));
    case Operator::BitOr:
        return CScriptValue(static_cast<unsigned>(left.ToInt() | right.ToInt()));
    case Operator::Unknown:
        // Not reached from the callers here: RunOperation reports an unknown operator first, and
        // LinkCalculation does not link one.
        break;
    }
    return {};
}

} // namespace

// Runs statements until one answers something other than SCRIPT_CONTINUE or the meter refuses the
// next. A refusal comes before Step, so the read position and m_state stay as the last statement
// left them, and a later Run goes on from there. The bytes built are charged before the status is
// looked at, so the statement that ends the run is paid for too.
int CScriptContext::Run(script::StatementMeter& meter)
{
    for (;;) {
        if (!meter.Start())
            return SCRIPT_STOPPED;
        const int status = Step(&meter);
        meter.Charge(TakeBytesBuilt());
        if (status != SCRIPT_CONTINUE)
            return status;
    }
}

// Runs one statement. Without a meter a list is neither linked nor combined with the lines after
// it, so such a call does exactly one statement of the text.
int CScriptContext::Step(script::StatementMeter* meter)
{
    if (m_readPosition >= Text().size()) {
        m_state = SCRIPT_END;
        return SCRIPT_END;
    }
    if (m_state == SCRIPT_STOPPED || m_state == SCRIPT_END)
        return m_state;
    m_state = SCRIPT_CONTINUE;
    Statement& s = StatementAtReadPosition();
    // Moved on before the statement runs: jumps, skipped blocks and loop ends overwrite it, and
    // the other statements simply fall through to the next.
    m_readPosition = s.next;
    int status = SCRIPT_CONTINUE;
    switch (s.kind) {
    case StatementKind::Variable:
        status = RunVariable(s, false);
        break;
    case StatementKind::GlobalVariable:
        status = RunVariable(s, true);
        break;
    case StatementKind::Bind:
        status = RunBind(s);
        break;
    case StatementKind::List:
        // Linking may decode further statements while `s` is held; the reference survives because
        // the program keeps statements in a deque.
        if (meter != nullptr && !s.calculationLinked)
            m_program->LinkCalculation(s);
        status = meter != nullptr && s.operation != nullptr ? RunCalculation(s, *meter) : RunList(s);
        break;
    case StatementKind::Function:
        // SCRIPT_CALL ends Run with the read position already past this statement, so running on
        // later does not repeat the call.
        m_functionName = s.indirect ? GetVariable(s.name.name.Text()) : s.name.name;
        status = SCRIPT_CALL;
        break;
    case StatementKind::Jump:
        // A label is a local variable holding a position, set when its "标记" runs; without such a
        // local the jump does nothing. The open blocks are forgotten, since the target may lie
        // outside them. A value of -1 becomes 4294967295 as unsigned and is cut to the text size,
        // which ends the run at the next step.
        if (const Local* label = FindLocal(s.name.slot)) {
            m_blockDepth = 0;
            const auto target = static_cast<std::uint32_t>(label->value.ToInt());
            m_readPosition = target < Text().size() ? target : static_cast<std::uint32_t>(Text().size());
        }
        break;
    case StatementKind::Mark:
        SetLocal(s.name.slot, CScriptValue(static_cast<unsigned>(s.next)));
        break;
    case StatementKind::Operation:
        status = RunOperation(s);
        break;
    case StatementKind::ScriptStart:
        m_scriptName = s.name.name;
        status = RunBind(s);
        break;
    case StatementKind::ScriptEnd:
        // Rewinds to the start of the text. It returns directly instead of breaking, so that the
        // assignment below the switch does not replace the 0 in m_state with SCRIPT_END.
        m_readPosition = 0;
        m_state = 0;
        return SCRIPT_END;
    case StatementKind::Interpreter:
        // Exactly 1.0 is still accepted.
        if (s.value.ToDouble() > 1.0) {
            status = Fail("脚本版本号过高,请换用更高级的脚本解释器!");
        } else {
            m_version = s.value.ToDouble();
        }
        break;
    case StatementKind::Select:
        status = RunSelect(s);
        break;
    case StatementKind::If:
        status = RunCondition(s);
        break;
    case StatementKind::Else:
        status = RunElse(s);
        break;
    case StatementKind::WhileStart:
    case StatementKind::ForStart:
        if (!PushBlock(static_cast<std::int32_t>(s.resume)))
            status = SCRIPT_ERROR;
        break;
    case StatementKind::WhileTest:
        status = RunLoopTest(s, true);
        break;
    case StatementKind::ForTest:
        status = RunLoopTest(s, false);
        break;
    case StatementKind::Break:
        status = RunBreak(s);
        break;
    case StatementKind::OpenBlock:
        if (!PushBlock(kPlainBlock))
            status = SCRIPT_ERROR;
        break;
    case StatementKind::CloseBlock:
        status = RunCloseBlock(s);
        break;
    case StatementKind::Parallel:
        ++m_deferredCalls;
        break;
    case StatementKind::OperandType:
        // Read by later operations through OperationType; it changes nothing in values that
        // already exist.
        m_operandType = s.operandType;
        break;
    case StatementKind::Nothing:
    case StatementKind::Empty:
        break;
    case StatementKind::Unknown:
    case StatementKind::Failed:
        // The message was made when the statement was decoded; it becomes an error only now that
        // the run has reached it.
        m_errorText = s.errorText;
        status = SCRIPT_ERROR;
        break;
    }
    m_state = status;
    // After a calculation done in one step the read position is past the binding, so the binding
    // is the statement whose successor gets noted. If the calculation stopped early, the positions
    // differ and the list itself is passed.
    KeepFollowing(s.operation != nullptr && m_readPosition == s.binding->next ? *s.binding : s);
    return status;
}

// A local is overwritten when its line runs again, while a global defined twice is an error.
// Globals are found by the text of the name, not by slot, because slots belong to one program.
// Without a globals table the statement has no effect.
int CScriptContext::RunVariable(const Statement& s, bool global)
{
    if (!global) {
        SetLocal(s.name.slot, s.value);
        return SCRIPT_CONTINUE;
    }
    if (m_globals == nullptr)
        return SCRIPT_CONTINUE;
    if (m_globals->contains(s.name.name.Text()))
        return Fail(script::FormatText("脚本%s全局变量%s重复定义!", m_scriptName.Text(), s.name.name.Text()));
    m_globals->emplace(s.name.name.Text(), s.value);
    CountBuilt(s.value);
    return SCRIPT_CONTINUE;
}

// The i-th name takes the i-th argument. The script header uses this as well for its parameters.
// Names before an empty one are already bound when the failure is reported.
int CScriptContext::RunBind(const Statement& s)
{
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (!BindArg(static_cast<int>(i), s.names[i].slot))
            return SCRIPT_ERROR;
    }
    if (s.emptyNameAfterNames)
        return Fail("传入：接受参数名不能为空!");
    return SCRIPT_CONTINUE;
}

int CScriptContext::RunList(const Statement& s)
{
    // A list replaces the earlier arguments instead of adding to them.
    m_args.clear();
    for (const script::ListItem& item : s.items) {
        m_args.push_back(ItemValue(item));
        CountBuilt(m_args.back());
    }
    return SCRIPT_CONTINUE;
}

int CScriptContext::RunOperation(const Statement& s)
{
    if (m_args.size() < 2)
        return Fail(script::FormatText("运算传入参数不能小于2,%s", TextFrom(s.operandStart)));
    if (!s.operatorRead) {
        m_errorText = s.errorText;
        return SCRIPT_ERROR;
    }
    if (s.op == Operator::Unknown)
        return Fail(script::FormatText("无法匹配的运算操作符%s!", s.value.Text()));
    // Computed before m_args is cleared, since both operands still live there. Arguments after the
    // second are dropped, leaving the result as the only one.
    CScriptValue result = Compute(s.op, m_args[0], OperationType(m_args[0], m_operandType), m_args[1]);
    CountBuilt(result);
    m_args.clear();
    m_args.push_back(std::move(result));
    return SCRIPT_CONTINUE;
}

// "传出 a,b; 运算 op; 传入 t;" without the copies of a and b on the argument
// stack: the operands are read where they are, and the statements and bytes
// are charged as the three would charge them one by one. Where the meter
// would stop the run after the first or the second line, the run stops
// there with what that line leaves behind.
int CScriptContext::RunCalculation(const Statement& list, script::StatementMeter& meter)
{
    const Statement& operation = *list.operation;
    const Statement& binding = *list.binding;
    // References, not copies, so they hold only while the variables are untouched. In "传出 t,b; 运算
    // +; 传入 t;" the target is also an operand, which is why the result is finished before SetLocal
    // writes it.
    const CScriptValue& left = ItemValue(list.items[0]);
    const CScriptValue& right = ItemValue(list.items[1]);
    const std::uint64_t listed = left.MadeTextSize() + right.MadeTextSize();
    // Only the list line may still run. RunList counts its bytes itself and Run charges them
    // afterwards, so nothing is charged here; the read position is still at the operation.
    if (!meter.AllowsAfter(listed))
        return RunList(list);
    meter.Charge(listed);
    // Stands for the start of the operation line; Run has already started the list line. The
    // answer can be ignored because AllowsAfter has just been asked.
    meter.Start();
    CScriptValue result = Compute(operation.op, left, OperationType(left, m_operandType), right);
    m_readPosition = operation.next;
    const std::uint64_t computed = result.MadeTextSize();
    // Stops as RunOperation would leave it: the result is the only argument and the read position
    // is at the binding. CountBuilt leaves the charging to Run.
    if (!meter.AllowsAfter(computed)) {
        CountBuilt(result);
        SetOnlyArg(std::move(result));
        return SCRIPT_CONTINUE;
    }
    meter.Charge(computed);
    meter.Start();
    // SetLocal must come before the move on the next line, which gives the result away.
    SetLocal(binding.names[0].slot, result);
    SetOnlyArg(std::move(result));
    m_readPosition = binding.next;
    return SCRIPT_CONTINUE;
}

// Jumps to the case whose label matches the value's text, or past the end word when there is none.
// Both a missing value and a missing end word are errors, even if a matching label exists.
int CScriptContext::RunSelect(const Statement& s)
{
    const CScriptValue value = s.indirect ? CScriptValue() : ValueOf(s.name);
    if (value.GetType() == SVT_EMPTY)
        return Fail("匹配语句不能匹配空.");
    if (s.selectEnd == kNotFound)
        return Fail("匹配错误，没有正确的结束语.");
    const std::string_view text = Text();
    const std::string label = "标记 " + value.Text();
    // A case is the label itself, not a longer label that starts with it:
    // selecting 2 must not enter the case 20.
    for (std::size_t at = script::FindText(text, label, s.next); at != kNotFound && at < s.selectEnd;
         at = script::FindText(text, label, at + 1)) {
        const std::size_t after = at + label.size();
        if (after >= text.size() || script::IsNameSeparator(text[after]) || script::IsScriptSpace(text[after])) {
            // Continues after the label, so the "标记" statement itself does not run and no local is
            // set for it.
            m_readPosition = static_cast<std::uint32_t>(script::PastStatementEnd(text, after));
            return SCRIPT_CONTINUE;
        }
    }
    constexpr std::string_view kSelectEnd = "匹配完毕";
    // The extra 1 passes the character after the end word, normally its ";"; the limit on the next
    // line covers an end word that closes the text.
    const std::size_t past = s.selectEnd + kSelectEnd.size() + 1;
    m_readPosition = static_cast<std::uint32_t>(past < text.size() ? past : text.size());
    return SCRIPT_CONTINUE;
}

// A true condition just goes on into the block; a false one jumps behind it. The jump target
// depends only on the text, so it is kept in the shared statement, a failed search included.
// m_args is left alone for a following "否则".
int CScriptContext::RunCondition(Statement& s)
{
    if (ValueOf(s.name).ToBool() != 0)
        return SCRIPT_CONTINUE;
    if (!s.scanDone) {
        s.scanTarget = script::SkipBlock(Text(), s.next);
        s.scanDone = true;
    }
    if (s.scanTarget == kNotFound)
        return Fail(script::FormatText("条件句括号匹配错误!%s", TextFrom(s.next)));
    m_readPosition = static_cast<std::uint32_t>(s.scanTarget);
    return SCRIPT_CONTINUE;
}

int CScriptContext::RunElse(Statement& s)
{
    if (m_args.empty())
        return Fail(script::FormatText("Else语法错误，缺乏前置条件%s", TextFrom(s.next)));
    // A plain block that ran to its "}" left "TRUE" here (see RunCloseBlock), so the else block is
    // skipped; a value that reads as false lets it run.
    const CScriptValue condition = PopArg();
    if (condition.ToBool() == 0)
        return SCRIPT_CONTINUE;
    if (!s.scanDone) {
        s.scanTarget = script::SkipBlock(Text(), s.next);
        s.scanDone = true;
    }
    if (s.scanTarget == kNotFound)
        return Fail(script::FormatText("条件句Else括号匹配错误!%s", TextFrom(s.next)));
    m_readPosition = static_cast<std::uint32_t>(s.scanTarget);
    return SCRIPT_CONTINUE;
}

// Tests a loop's condition on each pass; whileLoop only selects the error message.
int CScriptContext::RunLoopTest(Statement& s, bool whileLoop)
{
    if (ValueOf(s.name).ToBool() != 0)
        return SCRIPT_CONTINUE;
    if (!s.scanDone) {
        s.scanTarget = script::FindLoopEnd(Text(), s.next);
        s.scanDone = true;
    }
    if (s.scanTarget == kNotFound) {
        return Fail(
            script::FormatText(whileLoop ? "While条件句括号匹配错误!%s" : "条件句括号匹配错误!%s", TextFrom(s.next)));
    }
    m_readPosition = static_cast<std::uint32_t>(s.scanTarget);
    // The jump goes past the loop's "}", so the block pushed at the loop's start has to be removed
    // here.
    if (m_blockDepth > 0)
        --m_blockDepth;
    return SCRIPT_CONTINUE;
}

// Leaves the innermost loop by scanning ahead for its "}", removing the plain blocks in between.
// With a loop and a plain block open and "} x }" ahead, the first "}" takes depth to -1 and drops
// the plain block, depth returns to 0, and the second belongs to the loop: its block goes and the
// run continues right after it. Blocks opened ahead raise depth and cancel out. Outside any block
// the statement does nothing.
int CScriptContext::RunBreak(const Statement& s)
{
    if (m_blockDepth == 0)
        return SCRIPT_CONTINUE;
    const std::string_view text = Text();
    script::BraceScanner scanner(text, s.next);
    int depth = 0;
    std::size_t at = 0;
    for (script::Brace brace = scanner.Next(at); brace != script::Brace::None; brace = scanner.Next(at)) {
        if (brace == script::Brace::Open) {
            ++depth;
            continue;
        }
        // A "}" below the nesting met since the statement closes the innermost open block.
        if (--depth >= 0)
            continue;
        if (m_blockDepth == 0)
            break;
        if (m_blocks[m_blockDepth - 1] == kPlainBlock) {
            --m_blockDepth;
            depth = 0;
            continue;
        }
        --m_blockDepth;
        m_readPosition = static_cast<std::uint32_t>(at + 1);
        return SCRIPT_CONTINUE;
    }
    return Fail(script::FormatText("跳出失败!%s", TextFrom(s.next)));
}

int CScriptContext::RunCloseBlock(const Statement&)
{
    if (m_blockDepth == 0)
        return Fail("右括号匹配错误!少了一个左括号,大哥!");
    const std::int32_t top = m_blocks[m_blockDepth - 1];
    // The loop's block stays on the stack when the run goes back; RunLoopTest or RunBreak removes
    // it when the loop ends.
    if (top != kPlainBlock) {
        m_readPosition = static_cast<std::uint32_t>(top);
        return SCRIPT_CONTINUE;
    }
    // Tells a following "否则" that the block before it was run. The arguments the block left behind
    // are discarded.
    m_args.clear();
    m_args.emplace_back(std::string("TRUE"));
    --m_blockDepth;
    return SCRIPT_CONTINUE;
}
