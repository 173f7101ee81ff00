/*
 * Holds the state of one script run and the operations that load a program, move values on and off
 * the argument stack and look up variables. SetSource installs a lowered text and reads its
 * header. Names are turned into slots by the program, and the slots index m_locals, so locals are
 * valid only together with the program that numbered them. Values that are pushed or stored add
 * their text size to m_bytesBuilt.
 */
#include "script/ScriptContext.h"

#include "script/ScriptBytes.h"
#include "script/ScriptCodes.h"
#include "script/ScriptLexer.h"

using script::kNotFound;

// Reset has to come first, since it installs an empty program and sets the version to 0.0. The new
// program stays in place even when its header is refused.
bool CScriptContext::SetSource(const CScriptValue& lowered)
{
    Reset();
    m_program = std::make_shared<script::ScriptProgram>(lowered.Text());
    m_nextStatement = nullptr;
    m_version = 1.0;
    m_readPosition = 0;
    m_state = 0;
    return ParseScriptHeader();
}

// Takes the name after the start marker and then only checks that "(" and a later ")" exist; the
// parameters between them are not read here.
bool CScriptContext::ParseScriptHeader()
{
    const std::string_view text = Text();
    constexpr std::string_view kStart = "脚本开始";
    const std::size_t start = script::FindText(text, kStart);
    if (start == kNotFound) {
        m_errorText = CScriptValue("脚本名为空!");
        return false;
    }
    const std::size_t nameFrom = start + kStart.size();
    std::size_t consumed = 0;
    const CScriptValue name = script::ReadName(text.substr(nameFrom), consumed, m_errorText);
    if (name.GetType() == SVT_EMPTY) {
        m_errorText = CScriptValue("脚本名为空!");
        return false;
    }
    m_scriptName = name;
    const std::size_t open = script::FindText(text, "(", nameFrom + consumed);
    if (open == kNotFound)
        return false;
    return script::FindText(text, ")", open + 1) != kNotFound;
}

// Copies of a context share the program, so a new empty one is installed instead of changing the
// shared one. m_nextStatement points into the old program and must be dropped with it.
void CScriptContext::Reset()
{
    m_args.clear();
    m_locals.clear();
    m_version = 0.0;
    m_readPosition = 0;
    m_program = std::make_shared<script::ScriptProgram>(std::string());
    m_nextStatement = nullptr;
}

std::string_view CScriptContext::TextFrom(std::size_t position) const
{
    const std::string_view text = Text();
    return position < text.size() ? text.substr(position) : std::string_view();
}

CScriptValue CScriptContext::GetLoweredText() const
{
    return CScriptValue(std::string(Text()));
}

CScriptValue CScriptContext::GetArg(int i) const
{
    if (i < 0 || i >= GetArgCount())
        return {};
    return m_args[static_cast<std::size_t>(i)];
}

int CScriptContext::PushArg(const CScriptValue& value)
{
    CountBuilt(value);
    m_args.push_back(value);
    return GetArgCount();
}

// Same push as PushArg, but the answer is a fixed 1 and not the new argument count.
int CScriptContext::PushResult(const CScriptValue& value)
{
    CountBuilt(value);
    m_args.push_back(value);
    return 1;
}

CScriptValue CScriptContext::PopArg()
{
    if (m_args.empty())
        return {};
    CScriptValue last = std::move(m_args.back());
    m_args.pop_back();
    return last;
}

// Adds to the arguments already there. Quotes stay part of an item, and an empty item counts
// unless it is the last: a,,"b,c", gives a, an empty value and "b,c". Blanks after an item are cut
// except on the last one.
int CScriptContext::SetArgs(std::string_view text)
{
    m_bytesBuilt += text.size();
    std::size_t itemStart = 0;
    bool quoted = false;
    auto append = [&](std::size_t end, bool last) {
        std::size_t from = script::SkipBlanks(text, itemStart);
        std::string_view item = from < end ? text.substr(from, end - from) : std::string_view();
        if (!last)
            item = script::TrimTrailingBlanks(item);
        if (!(last && item.empty()))
            m_args.emplace_back(std::string(item));
    };
    for (std::size_t i = 0; i < text.size(); i += script::CharLength(text, i)) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ',' && !quoted) {
            append(i, false);
            itemStart = i + 1;
        }
    }
    append(text.size(), true);
    return GetArgCount();
}

std::string CScriptContext::JoinArgs() const
{
    std::string joined;
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += m_args[i].Text();
    }
    return joined;
}

// Makes room for the program's known slots in one step: slot 2 with five known slots gives five
// entries. The added entries are not present, so FindLocal still treats them as unset.
void CScriptContext::GrowLocals(int slot)
{
    const auto wanted = static_cast<std::size_t>(slot) + 1;
    m_locals.resize(m_program->SlotCount() > wanted ? m_program->SlotCount() : wanted);
}

// The reference may point into m_locals, so it must not be used after a store that makes the
// locals grow.
const CScriptValue& CScriptContext::ValueOf(const script::NameRef& name) const
{
    if (const Local* local = FindLocal(name.slot))
        return local->value;
    if (m_globals != nullptr) {
        const auto global = m_globals->find(name.name.Text());
        if (global != m_globals->end())
            return global->second;
    }
    return name.name;
}

CScriptValue CScriptContext::GetVariable(std::string_view name) const
{
    if (const Local* local = FindLocal(m_program->FindSlot(name)))
        return local->value;
    if (m_globals != nullptr) {
        const auto global = m_globals->find(name);
        if (global != m_globals->end())
            return global->second;
    }
    return CScriptValue(std::string(name));
}

// Stores a local even when a global has the same name; from then on GetVariable finds the local
// first.
int CScriptContext::SetVariable(std::string_view name, const CScriptValue& value)
{
    SetLocal(m_program->SlotOf(name), value);
    return 1;
}

int CScriptContext::PushItem(std::string_view item)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one,
    // which would make size - 2 wrap around.
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
        m_args.emplace_back(std::string(item.substr(1, item.size() - 2)));
    } else if (const Local* local = FindLocal(m_program->FindSlot(item))) {
        m_args.push_back(local->value);
    } else {
        // Globals are not consulted here: a name without a local is pushed as its own text.
        m_args.emplace_back(std::string(item));
    }
    CountBuilt(m_args.back());
    return 1;
}

bool CScriptContext::GetParamValue(int i, std::string_view name)
{
    return BindArg(i, m_program->SlotOf(name));
}

// Copies the argument into the variable and leaves it on the stack, so the indexes of the others
// do not shift.
bool CScriptContext::BindArg(int i, int slot)
{
    if (i < 0 || i >= GetArgCount()) {
        m_errorText = CScriptValue(script::FormatText("%s:GetParamValue错误,传入参数不足!", m_scriptName.Text()));
        return false;
    }
    SetLocal(slot, m_args[static_cast<std::size_t>(i)]);
    return true;
}

bool CScriptContext::PushBlock(int entry)
{
    // At depth 11 the twelfth entry still fits; the next push is refused before it could write
    // past the array.
    if (m_blockDepth >= kBlockCapacity) {
        m_errorText = CScriptValue("段落嵌套过多!");
        return false;
    }
    m_blocks[m_blockDepth++] = entry;
    return true;
}

void CScriptContext::ClearLocals()
{
    m_locals.clear();
}

// Answers the error status so that a handler can record the text and return in one statement.
int CScriptContext::Fail(std::string text)
{
    m_errorText = CScriptValue(std::move(text));
    return SCRIPT_ERROR;
}
