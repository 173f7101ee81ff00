// A lowered script text shared by a template and every context copied from
// it, with the lexer's work on each statement kept once it has been done.
// The interpreter still runs statement by statement from the read position;
// a statement is decoded the first time the read position reaches it, and
// again never: the text never changes, and neither does what it reads as.
#pragma once

#include "engine/core/ScriptValue.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace script {

enum class StatementKind : std::uint8_t {
    Variable, // 变量
    GlobalVariable, // 全局变量
    Bind, // 传入
    List, // 传出
    Function, // 函数
    Jump, // 跳转
    Mark, // 标记
    Operation, // 运算
    ScriptStart, // 脚本开始
    ScriptEnd, // 脚本结束, 返回
    Interpreter, // 解释器
    Select, // 匹配
    If, // 如果, 或者
    Else, // 否则
    WhileStart, // %WhileStart%
    ForStart, // %ForStart%
    WhileTest, // 当
    ForTest, // %ForIF%
    Nothing, // %ForBeGin%, 匹配完毕
    Break, // 跳出
    OpenBlock, // {
    CloseBlock, // }
    Parallel, // 并行
    OperandType, // 默认类型, 整数, 句柄, 小数, 字符
    Empty, // no word
    Unknown, // any other word
    Failed, // the lexer refused the operand; the message is in errorText
};

enum class Operator : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    Remainder,
    Equal,
    NotEqual,
    Less,
    GreaterOrEqual,
    LessOrEqual,
    Greater,
    And,
    Or,
    BitAnd,
    BitOr,
    Unknown,
};

// A name as a statement reads it, resolved once to the program's variable slot.
struct NameRef {
    int slot = -1;
    CScriptValue name; // the name as a string value: what a name without a variable stands for
};

// One item of a "传出" list.
struct ListItem {
    enum class Kind : std::uint8_t { Empty, Literal, Name };
    Kind kind = Kind::Empty;
    NameRef name; // Literal: the text between the quotes; Name: the item
};

struct Statement {
    StatementKind kind = StatementKind::Empty;
    std::uint32_t operandStart = 0; // just after the word
    std::uint32_t next = 0; // where the read position goes when nothing else decides
    std::vector<ListItem> items; // 传出
    std::vector<NameRef> names; // 传入 and the header's parameters
    bool emptyNameAfterNames = false; // 传入: a "," with no name follows the names
    NameRef name; // variable, label, function, condition
    bool indirect = false; // 函数 @variable
    CScriptValue value; // 变量, 全局变量: the raw value; 解释器: the version; 运算: the operator text
    Operator op = Operator::Unknown;
    int operandType = 0;
    bool operatorRead = false; // 运算: the lexer read an operator
    CScriptValue errorText; // Failed, Unknown, 运算 without operator
    // Scans that depend only on the text, done on first use: 0 not yet, else target + 1.
    std::size_t scanTarget = 0;
    bool scanDone = false;
    std::uint32_t resume = 0; // %WhileStart%, %ForStart%: the loop's resume position
    std::size_t selectEnd = 0; // 匹配: where "匹配完毕" starts (kNotFound when none)
    // 传出 of two items right before a 运算 of a known operator and a 传入 of
    // one name, the three lines an operation of an expression lowers to: the
    // two that follow, so that a run can do the three in one step. Linked
    // when the list first runs, not when it is decoded: finding the two
    // decodes them, and a list among them must not link on in turn.
    bool calculationLinked = false;
    Statement* operation = nullptr;
    Statement* binding = nullptr;
    // The statement at next, once a run has gone on to it: the usual way on
    // is found without looking the position up.
    Statement* following = nullptr;
};

class ScriptProgram {
public:
    explicit ScriptProgram(std::string text);
    // Decoded statements point at each other and are found by pointer.
    ScriptProgram(const ScriptProgram&) = delete;
    ScriptProgram& operator=(const ScriptProgram&) = delete;

    const std::string& Text() const { return m_text; }
    std::string_view View() const { return m_text; }
    std::size_t Length() const { return m_text.size(); }

    // The statement whose word starts at (or after blanks from) position < Length().
    Statement& StatementAt(std::size_t position)
    {
        Statement* decoded = m_statementAt[position];
        return decoded != nullptr ? *decoded : DecodeAt(position);
    }

    // Links a 传出 to the 运算 and 传入 that complete its calculation, when they do.
    void LinkCalculation(Statement& list);

    // The slot of a variable name, made on first use.
    int SlotOf(std::string_view name);
    // The slot of a name, or -1 when no statement or caller has named it.
    int FindSlot(std::string_view name) const;
    std::size_t SlotCount() const { return m_slotNames.size(); }

private:
    Statement& DecodeAt(std::size_t position);
    Statement Decode(std::size_t position);
    NameRef Name(std::string_view text);
    void DecodeBinding(std::size_t from, Statement& statement);
    void DecodeList(std::size_t from, Statement& statement);

    std::string m_text;
    std::vector<Statement*> m_statementAt; // per byte position: its decoded statement, null before the first run
    std::deque<Statement> m_statements; // a deque keeps references stable while it grows
    std::unordered_map<std::string, int> m_slots;
    std::vector<std::string> m_slotNames;
};

} // namespace script
