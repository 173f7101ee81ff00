#include "engine/core/ScriptValue.h"

#include "engine/core/EngineText.h"
#include "engine/core/IntArithmetic.h"
#include "resources/StringTable.h"

#include <cstdint>
#include <cstring>

namespace {

enum class TypeClass { IntegerLike, Decimal, Text };

TypeClass ClassOf(BYTE type)
{
    switch (type) {
    case SVT_INT:
    case SVT_BOOL:
    case SVT_HANDLE:
        return TypeClass::IntegerLike;
    case SVT_DOUBLE:
        return TypeClass::Decimal;
    default:
        return TypeClass::Text;
    }
}

constexpr std::uintptr_t kLargestStringId = 0xFFFF;

} // namespace

CScriptValue::CScriptValue(int value, BYTE flag)
    : m_text(std::to_string(value))
    , m_type(SVT_INT)
    , m_flag(flag)
{
}

CScriptValue::CScriptValue(bool value, BYTE flag)
    : m_text(value ? "TRUE" : "FALSE")
    , m_type(SVT_BOOL)
    , m_flag(flag)
{
}

CScriptValue::CScriptValue(double value, BYTE flag)
    : m_text(FormatFixed6(value))
    , m_type(SVT_DOUBLE)
    , m_flag(flag)
{
}

CScriptValue::CScriptValue(unsigned value, BYTE flag)
    : m_text(std::to_string(value))
    , m_type(SVT_HANDLE)
    , m_flag(flag)
{
}

CScriptValue::CScriptValue(const char* text)
    : m_type(SVT_STRING)
{
    InitText(text);
}

CScriptValue::CScriptValue(std::string text)
    : m_text(std::move(text))
    , m_type(SVT_STRING)
{
}

void CScriptValue::InitText(const char* text)
{
    if (text == nullptr) {
        m_text.clear();
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    if (address <= kLargestStringId) {
        const char* loaded = resources::FindResourceString(static_cast<UINT>(address));
        m_text = loaded != nullptr ? loaded : "";
        return;
    }
    m_text = text;
}

void CScriptValue::DetectType()
{
    bool decimal = false;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.') {
            decimal = true;
            continue;
        }
        if ((c == '+' || c == '-') && i == 0)
            continue;
        m_type = SVT_STRING;
        return;
    }
    m_type = decimal ? SVT_DOUBLE : SVT_INT;
}

CScriptValue& CScriptValue::operator=(const std::string& text)
{
    m_text = text;
    m_type = SVT_STRING;
    m_flag = 0;
    return *this;
}

CScriptValue& CScriptValue::operator=(const char* text)
{
    m_text = text != nullptr ? text : "";
    m_type = SVT_STRING;
    return *this;
}

CScriptValue& CScriptValue::operator+=(const CScriptValue& other)
{
    m_text += other.m_text;
    m_type = other.m_type;
    m_flag = other.m_flag;
    return *this;
}

CScriptValue& CScriptValue::operator+=(const char* text)
{
    if (text != nullptr)
        m_text += text;
    m_type = SVT_STRING;
    return *this;
}

CScriptValue& CScriptValue::operator+=(int value)
{
    m_text += std::to_string(value);
    m_type = SVT_INT;
    return *this;
}

CScriptValue& CScriptValue::operator+=(double value)
{
    m_text += FormatFixed6(value);
    m_type = SVT_DOUBLE;
    return *this;
}

CScriptValue& CScriptValue::operator+=(unsigned value)
{
    m_text += std::to_string(value);
    m_type = SVT_HANDLE;
    return *this;
}

char CScriptValue::GetAt(int i) const
{
    if (i < 0 || static_cast<std::size_t>(i) >= m_text.size())
        return '\0';
    return m_text[static_cast<std::size_t>(i)];
}

int CScriptValue::ToInt() const
{
    return ::ToInt(m_text);
}

double CScriptValue::ToDouble() const
{
    return ::ToDouble(m_text);
}

int CScriptValue::ToBool() const
{
    if (m_text == "TRUE")
        return 1;
    if (m_text == "FALSE")
        return 0;
    return ToInt();
}

int CScriptValue::FindUnquoted(char c, int start) const
{
    bool inside = false;
    std::size_t i = start > 0 ? static_cast<std::size_t>(start) : 0;
    for (; i < m_text.size(); ++i) {
        if (!inside && m_text[i] == c)
            return static_cast<int>(i);
        if (m_text[i] == '"')
            inside = !inside;
    }
    return static_cast<int>(m_text.size());
}

bool CScriptValue::TextEquals(const char* text) const
{
    return m_text == (text != nullptr ? text : "");
}

namespace {

// The text operand of "-" and "/": b's text where a holds it, else a.
CScriptValue TextOccurrence(const CScriptValue& a, const CScriptValue& b)
{
    if (a.Text().find(b.Text()) != std::string::npos)
        return CScriptValue(b.Text());
    return a;
}

} // namespace

CScriptValue operator+(const CScriptValue& a, const CScriptValue& b)
{
    switch (ClassOf(a.m_type)) {
    case TypeClass::IntegerLike:
        return CScriptValue(WrapAdd(a.ToInt(), b.ToInt()), a.m_flag);
    case TypeClass::Decimal:
        return CScriptValue(a.ToDouble() + b.ToDouble(), b.m_flag);
    case TypeClass::Text:
        break;
    }
    return CScriptValue(a.m_text + b.m_text, SVT_STRING, a.m_flag);
}

CScriptValue operator-(const CScriptValue& a, const CScriptValue& b)
{
    switch (ClassOf(a.m_type)) {
    case TypeClass::IntegerLike:
        return CScriptValue(WrapSubtract(a.ToInt(), b.ToInt()), a.m_flag);
    case TypeClass::Decimal:
        return CScriptValue(a.ToDouble() - b.ToDouble(), b.m_flag);
    case TypeClass::Text:
        break;
    }
    return TextOccurrence(a, b);
}

CScriptValue operator*(const CScriptValue& a, const CScriptValue& b)
{
    switch (ClassOf(a.m_type)) {
    case TypeClass::IntegerLike:
        return CScriptValue(WrapMultiply(a.ToInt(), b.ToInt()), a.m_flag);
    case TypeClass::Decimal:
        return CScriptValue(a.ToDouble() * b.ToDouble(), b.m_flag);
    case TypeClass::Text:
        break;
    }
    return a + b;
}

CScriptValue operator/(const CScriptValue& a, const CScriptValue& b)
{
    switch (ClassOf(a.m_type)) {
    case TypeClass::IntegerLike:
        return CScriptValue(SafeIntDivide(a.ToInt(), b.ToInt()), a.m_flag);
    case TypeClass::Decimal:
        return CScriptValue(a.ToDouble() / b.ToDouble(), b.m_flag);
    case TypeClass::Text:
        break;
    }
    return TextOccurrence(a, b);
}

CScriptValue operator+(const char* s, const CScriptValue& v)
{
    std::string text = s != nullptr ? s : "";
    text += v.m_text;
    return CScriptValue(std::move(text), SVT_STRING, 0);
}

bool operator==(const CScriptValue& a, const CScriptValue& b)
{
    switch (ClassOf(a.m_type)) {
    case TypeClass::IntegerLike:
        return a.ToInt() == b.ToInt();
    case TypeClass::Decimal:
        return a.ToDouble() == b.ToDouble();
    case TypeClass::Text:
        break;
    }
    return a.m_text == b.m_text;
}

bool operator<(const CScriptValue& a, const CScriptValue& b)
{
    switch (ClassOf(a.m_type)) {
    case TypeClass::IntegerLike:
        return a.ToInt() < b.ToInt();
    case TypeClass::Decimal:
        return a.ToDouble() < b.ToDouble();
    case TypeClass::Text:
        break;
    }
    // std::string compares as unsigned bytes, a prefix being less.
    return a.m_text < b.m_text;
}
