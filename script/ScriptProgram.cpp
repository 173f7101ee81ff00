/*
 * Decodes a script text into statements on demand and keeps them for later runs. StatementAt looks
 * a byte position up in m_statementAt and, on a miss, goes through DecodeAt to Decode, which reads
 * the word with the lexer, picks a StatementKind and lets the matching case read the operand and
 * set `next`. Names pass through Name, which gives equal names the same variable slot across the
 * whole program. Malformed operands do not stop decoding: they are stored as a message that is
 * raised when a run reaches the statement. LinkCalculation joins three neighbouring statements so
 * that a run can do them in one step.
 */
#include "script/ScriptProgram.h"

#include "script/ScriptBytes.h"
#include "script/ScriptLexer.h"

namespace script {

namespace {

// One word of the language and what it decodes to. Several words may share a kind, as "脚本结束" and
// "返回" do; operandType matters for StatementKind::OperandType, where it tells those words apart.
struct WordKind {
    std::string_view word;
    StatementKind kind;
    int operandType;
};

constexpr WordKind kWords[] = {
    { "变量", StatementKind::Variable, 0 },
    { "全局变量", StatementKind::GlobalVariable, 0 },
    { "传入", StatementKind::Bind, 0 },
    { "传出", StatementKind::List, 0 },
    { "函数", StatementKind::Function, 0 },
    { "跳转", StatementKind::Jump, 0 },
    { "标记", StatementKind::Mark, 0 },
    { "运算", StatementKind::Operation, 0 },
    { "脚本开始", StatementKind::ScriptStart, 0 },
    { "脚本结束", StatementKind::ScriptEnd, 0 },
    { "返回", StatementKind::ScriptEnd, 0 },
    { "解释器", StatementKind::Interpreter, 0 },
    { "匹配", StatementKind::Select, 0 },
    { "如果", StatementKind::If, 0 },
    { "或者", StatementKind::If, 0 },
    { "否则", StatementKind::Else, 0 },
    { "%WhileStart%", StatementKind::WhileStart, 0 },
    { "%ForStart%", StatementKind::ForStart, 0 },
    { "当", StatementKind::WhileTest, 0 },
    { "%ForIF%", StatementKind::ForTest, 0 },
    { "%ForBeGin%", StatementKind::Nothing, 0 },
    { "匹配完毕", StatementKind::Nothing, 0 },
    { "跳出", StatementKind::Break, 0 },
    { "{", StatementKind::OpenBlock, 0 },
    { "}", StatementKind::CloseBlock, 0 },
    { "并行", StatementKind::Parallel, 0 },
    { "默认类型", StatementKind::OperandType, 0 },
    { "整数", StatementKind::OperandType, 1 },
    { "句柄", StatementKind::OperandType, 2 },
    { "小数", StatementKind::OperandType, 3 },
    { "字符", StatementKind::OperandType, 4 },
};

struct OperatorText {
    std::string_view text;
    Operator op;
};

// Compared with the whole operator text, so the order of the entries does not matter: "<" cannot
// match the start of "<=".
constexpr OperatorText kOperators[] = {
    { "+", Operator::Add },
    { "-", Operator::Subtract },
    { "*", Operator::Multiply },
    { "/", Operator::Divide },
    { "%", Operator::Remainder },
    { "==", Operator::Equal },
    { "!=", Operator::NotEqual },
    { "<", Operator::Less },
    { ">=", Operator::GreaterOrEqual },
    { "<=", Operator::LessOrEqual },
    { ">", Operator::Greater },
    { "&&", Operator::And },
    { "||", Operator::Or },
    { "&", Operator::BitAnd },
    { "|", Operator::BitOr },
};

// Names in lists and bindings end at a name separator; a line break counts as
// one too, so that a header or a list written over two lines still reads.
bool EndsItem(char c)
{
    return IsNameSeparator(c) || c == '\r' || c == '\n';
}

// Narrows to the 32 bits in which a Statement keeps its positions, so the text must be shorter
// than 4 GiB. A search result has to be compared with kNotFound before it comes here.
std::uint32_t Position(std::size_t p)
{
    return static_cast<std::uint32_t>(p);
}

} // namespace

// m_statementAt is sized from the member m_text, not from the parameter, which has been moved from
// by then. This relies on m_text being declared before m_statementAt.
ScriptProgram::ScriptProgram(std::string text)
    : m_text(std::move(text))
    , m_statementAt(m_text.size(), nullptr)
{
}

// Slots are dense and numbered from 0 in order of first use, and m_slotNames[slot] is the name.
// The number must be taken before the name is appended: the third distinct name finds a size of 2
// and gets slot 2.
int ScriptProgram::SlotOf(std::string_view name)
{
    const auto found = m_slots.find(std::string(name));
    if (found != m_slots.end())
        return found->second;
    const int slot = static_cast<int>(m_slotNames.size());
    m_slotNames.emplace_back(name);
    m_slots.emplace(std::string(name), slot);
    return slot;
}

int ScriptProgram::FindSlot(std::string_view name) const
{
    const auto found = m_slots.find(std::string(name));
    return found == m_slots.end() ? -1 : found->second;
}

NameRef ScriptProgram::Name(std::string_view text)
{
    // A name with no variable stands for itself, often a number: every run
    // pushes a copy of it, which should not read the text again.
    NameRef ref { SlotOf(text), CScriptValue(std::string(text)) };
    ref.name.KeepReadings();
    return ref;
}

// Stores the statement and the pointer to it. Growing a deque at its end leaves its elements in
// place, so this pointer and the links between statements stay valid. A position on the blanks
// before a word and the position of the word itself get separate statements.
Statement& ScriptProgram::DecodeAt(std::size_t position)
{
    m_statements.push_back(Decode(position));
    Statement& decoded = m_statements.back();
    m_statementAt[position] = &decoded;
    return decoded;
}

void ScriptProgram::LinkCalculation(Statement& list)
{
    // Set before any test, so a list that does not fit is examined once and then left alone.
    list.calculationLinked = true;
    // StatementAt indexes m_statementAt unchecked, hence the test of `next` against Length()
    // before each of the two lookups.
    if (list.kind != StatementKind::List || list.items.size() != 2 || list.next >= Length())
        return;
    Statement& operation = StatementAt(list.next);
    if (operation.kind != StatementKind::Operation || !operation.operatorRead || operation.op == Operator::Unknown
        || operation.next >= Length())
        return;
    Statement& binding = StatementAt(operation.next);
    // A binding with an empty name must fail with its own message in RunBind, so it is not linked.
    if (binding.kind != StatementKind::Bind || binding.names.size() != 1 || binding.emptyNameAfterNames)
        return;
    // Both pointers are set or neither is: Step tests only `operation` and then uses `binding` as
    // well.
    list.operation = &operation;
    list.binding = &binding;
}

// Collects parameter names up to ")" or ";". `named` tells whether the current item already has
// its name; further words before the next comma are skipped. "a,,b;" keeps a, sets
// emptyNameAfterNames at the second comma and stops there, while "a,;" is accepted, because the
// ";" ends the loop before the missing name is noticed.
void ScriptProgram::DecodeBinding(std::size_t from, Statement& statement)
{
    const std::string_view text = m_text;
    std::size_t i = from;
    bool named = false;
    while (i < text.size() && text[i] != ')' && text[i] != ';') {
        if (text[i] == ',') {
            if (!named) {
                statement.emptyNameAfterNames = true;
                break;
            }
            named = false;
            ++i;
            continue;
        }
        if (EndsItem(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && !EndsItem(text[i]))
            i += CharLength(text, i);
        if (!named)
            statement.names.push_back(Name(text.substr(start, i - start)));
        named = true;
    }
    statement.next = Position(PastStatementEnd(text, i));
}

// Splits a list at commas outside quotes. `inItem` means that an item is still being read,
// `itemSeen` that the current comma section has had one, so a second word in the same section is
// ignored. "a,,"x,y";" gives the name a, an Empty item and the literal x,y; with a comma right
// before the ";" no further item is added.
void ScriptProgram::DecodeList(std::size_t from, Statement& statement)
{
    const std::string_view text = m_text;
    std::size_t i = from;
    bool quoted = false;
    bool itemSeen = false; // an item since the last comma
    bool inItem = false;
    std::size_t itemStart = 0;
    auto endItem = [&](std::size_t end) {
        if (!inItem)
            return;
        inItem = false;
        const std::string_view item = text.substr(itemStart, end - itemStart);
        ListItem entry;
        // The size test keeps a lone quote from matching as both the first and the last character,
        // which would make size() - 2 wrap around.
        if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
            entry.kind = ListItem::Kind::Literal;
            // Slot -1 ties the literal to no variable, even when one has the same text as its
            // name.
            entry.name = NameRef { -1, CScriptValue(std::string(item.substr(1, item.size() - 2))) };
            entry.name.name.KeepReadings();
        } else {
            entry.kind = ListItem::Kind::Name;
            entry.name = Name(item);
        }
        statement.items.push_back(std::move(entry));
    };
    while (i < text.size()) {
        const char c = text[i];
        if (!quoted && (c == ';' || c == ',')) {
            endItem(i);
            if (c == ';')
                break;
            if (!itemSeen)
                statement.items.push_back(ListItem {});
            itemSeen = false;
            ++i;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        // A closing quote has already cleared `quoted`, so it is excluded by name here to stay
        // part of its item; the Literal test needs it at the end.
        if (!quoted && c != '"' && EndsItem(c)) {
            endItem(i);
        } else if (!inItem && !itemSeen) {
            inItem = true;
            itemSeen = true;
            itemStart = i;
        }
        i += CharLength(text, i);
    }
    endItem(i);
    statement.next = Position(i < text.size() ? i + 1 : i);
}

// Builds the statement at a position without running anything. `next` starts out just after the
// word, and a case moves it only when it reads an operand, so words without one need no case of
// their own.
Statement ScriptProgram::Decode(std::size_t position)
{
    const std::string_view text = m_text;
    Statement s;
    std::size_t consumed = 0;
    const CScriptValue word = ReadKeyword(text.substr(position), consumed);
    const std::size_t operand = position + consumed;
    s.operandStart = Position(operand);
    s.next = Position(operand);
    if (word.GetType() == SVT_EMPTY) {
        s.kind = StatementKind::Empty;
        // Steps over one character, so that a run cannot stay at the same place. A "(" at position
        // 5 is not a word: operand is 5 and next is 6. At the end of the text the result lies past
        // Length(), which Step treats as the end.
        s.next = Position(operand < text.size() ? operand + CharLength(text, operand) : operand + 1);
        return s;
    }
    s.kind = StatementKind::Unknown;
    for (const WordKind& w : kWords) {
        if (w.word == word.Text()) {
            s.kind = w.kind;
            s.operandType = w.operandType;
            break;
        }
    }
    // "传出;": the ";" that ReadKeyword took with the word ends the statement,
    // so the operand is empty instead of the next line.
    const bool ended = text[operand - 1] == ';' && word.Text() != "{" && word.Text() != "}";
    // With an empty rest the readers find nothing and use 0 bytes, so `next` stays right after the
    // ";".
    const std::string_view rest = ended ? std::string_view() : text.substr(operand);
    CScriptValue error;
    switch (s.kind) {
    case StatementKind::Unknown:
        s.errorText = CScriptValue(FormatText("脚本调用了一个无法识别的符号:%s!", word.Text()));
        break;
    case StatementKind::Variable:
    case StatementKind::GlobalVariable: {
        std::size_t leftUsed = 0;
        const CScriptValue name = ReadLeftSide(rest, leftUsed, error);
        // A missing name is let through; only a set error text makes the statement Failed. The
        // cases below that read a name use the same test.
        if (name.GetType() == SVT_EMPTY && !error.Text().empty()) {
            s.kind = StatementKind::Failed;
            s.errorText = error;
            break;
        }
        s.name = Name(name.Text());
        s.next = Position(operand + leftUsed);
        // "变量 a;" has no value: the ";" that ended the name ends the statement.
        if (leftUsed == 0 || text[operand + leftUsed - 1] != '=')
            break;
        // For "变量 a=5;" the left side uses 2 bytes ("a=") and the right side 2 ("5;"), so next is
        // operand + 4. The value is kept as written, not evaluated.
        std::size_t rightUsed = 0;
        s.value = ReadRightSide(text.substr(operand + leftUsed), rightUsed, error);
        if (s.value.GetType() == SVT_EMPTY && !error.Text().empty()) {
            s.kind = StatementKind::Failed;
            s.errorText = error;
            break;
        }
        s.next = Position(operand + leftUsed + rightUsed);
        break;
    }
    case StatementKind::Bind:
        // DecodeBinding and DecodeList read from the whole text instead of `rest`, so a statement
        // that has already ended must not reach them: they would take the following statement for
        // its operand.
        if (!ended)
            DecodeBinding(operand, s);
        break;
    case StatementKind::List:
        if (!ended)
            DecodeList(operand, s);
        break;
    case StatementKind::Function:
    case StatementKind::Jump:
    case StatementKind::Mark:
    case StatementKind::If:
    case StatementKind::WhileTest:
    case StatementKind::ForTest: {
        std::size_t used = 0;
        const CScriptValue name = ReadName(rest, used, error);
        if (name.GetType() == SVT_EMPTY && !error.Text().empty()) {
            s.kind = StatementKind::Failed;
            s.errorText = error;
            break;
        }
        std::string_view text = name.Text();
        // "@f" stores the name f and marks it indirect; Step then takes the function's name from
        // the variable f.
        if (s.kind == StatementKind::Function && text.starts_with('@')) {
            s.indirect = true;
            text.remove_prefix(1);
        }
        s.name = Name(text);
        // The local `text` is the name here and hides the program's text, to which these positions
        // belong, hence m_text.
        s.next = Position(PastStatementEnd(this->m_text, operand + used));
        break;
    }
    case StatementKind::Operation: {
        std::size_t used = 0;
        s.value = ReadRightSide(rest, used, error);
        s.next = Position(operand + used);
        // The kind stays Operation even when no operator was read or it is unknown, since
        // RunOperation checks the number of arguments before it reports either.
        s.operatorRead = s.value.GetType() != SVT_EMPTY;
        s.errorText = error;
        for (const OperatorText& o : kOperators) {
            if (o.text == s.value.Text())
                s.op = o.op;
        }
        break;
    }
    case StatementKind::ScriptStart: {
        std::size_t used = 0;
        const CScriptValue name = ReadName(rest, used, error);
        if (name.GetType() == SVT_EMPTY) {
            s.kind = StatementKind::Failed;
            s.errorText = CScriptValue("脚本名为空!");
            break;
        }
        // The script's name is no variable and takes no slot.
        s.name = NameRef { -1, name };
        if (ended)
            break;
        const std::size_t open = FindText(text, "(", operand + used);
        DecodeBinding(open == kNotFound ? operand + used : open, s);
        break;
    }
    case StatementKind::Interpreter: {
        std::size_t used = 0;
        s.value = ReadRightSide(rest, used, error);
        s.next = Position(operand + used);
        break;
    }
    case StatementKind::Select: {
        std::size_t used = 0;
        const CScriptValue name = ReadLeftSide(rest, used, error);
        s.next = Position(operand + used);
        if (name.GetType() != SVT_EMPTY)
            s.name = Name(name.Text());
        s.indirect = name.GetType() == SVT_EMPTY; // nothing to select on
        // Kept at full width instead of going through Position, because RunSelect compares it with
        // kNotFound.
        s.selectEnd = FindText(text, "匹配完毕", s.next);
        break;
    }
    case StatementKind::WhileStart:
        // The "}" of the loop returns to just after the word, so the test runs again but the block
        // is not pushed a second time.
        s.resume = Position(operand);
        break;
    case StatementKind::ForStart: {
        // The text between "%ForStart%" and "%ForBeGin%" is jumped over on entry and run on each
        // return from the loop's "}", which is where a step such as i = i + 1 belongs. Without
        // "%ForBeGin%" next is the end of the text, and the run ends there.
        s.resume = Position(operand);
        constexpr std::string_view kBegin = "%ForBeGin%";
        const std::size_t begin = FindText(text, kBegin, operand);
        s.next = Position(begin == kNotFound ? text.size() : begin + kBegin.size());
        break;
    }
    case StatementKind::OpenBlock:
        s.next = Position(PastStatementEnd(text, operand));
        break;
    default:
        break;
    }
    return s;
}

} // namespace script
