/*
 * Carries script values between number and text, converting on demand, and calculates and compares
 * with either form. m_source names the form a value came from: numeric constructors leave the text
 * unwritten, Text() has WriteText fill it in, and the readings use the number where they can.
 * Edits pass through TextChanged, which makes the text the source and drops the cached readings.
 * The operators hand the left operand's type to Calculate, Equal or Less, which choose integer,
 * double or text work. Const readings fill mutable caches without a lock, so threads sharing a
 * value must synchronise even to read it.
 */
#include "engine/core/ScriptValue.h"

#include "engine/core/EngineText.h"
#include "engine/core/IntArithmetic.h"
#include "resources/StringTable.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

enum class TypeClass { IntegerLike, Decimal, Text };

// SVT_EMPTY and any unlisted code count as text.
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

constexpr std::int64_t kMillion = 1'000'000;
// Below this magnitude a number times a million, and its rounding to a whole
// count, are exact in a double.
constexpr double kExactRoundingLimit = 4.0e9;

// atoi's saturation of a wider value.
int SaturatedInt(std::int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The count of millionths that "%f" writes for value (|value| below the
// limit): value times a million rounded to the nearest whole number, a tie
// to the even one, as the exact decimal expansion of value decides it. The
// product is rounded once, so its exact remainder says which way a product
// that looks like a tie really lies.
std::int64_t RoundedMillionths(double value)
{
    // At the limit the product is 4e15, below 2^52 (about 4.5e15), so a double can still hold a
    // half there.
    const double product = value * static_cast<double>(kMillion);
    const double remainder = std::fma(value, static_cast<double>(kMillion), -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;
    double rounded = whole;
    if (fraction > 0.5) {
        rounded = whole + 1.0;
    } else if (fraction == 0.5) {
        // An exact tie has remainder 0: 0.0078125 gives 7812.5 and keeps the even 7812, while
        // 0.0234375 gives 23437.5 and goes up to 23438.
        if (remainder > 0.0)
            rounded = whole + 1.0;
        else if (remainder == 0.0 && std::fmod(whole, 2.0) != 0.0)
            rounded = whole + 1.0;
    }
    return static_cast<std::int64_t>(rounded);
}

} // namespace

CScriptValue::CScriptValue(double value, BYTE flag)
    : m_type(SVT_DOUBLE)
    , m_flag(flag)
    , m_source(Source::Double)
    , m_double(value)
{
    m_text.written = false;
    // "nan" and "inf" are texts; every finite number is written as digits with a '.'.
    m_textClass = std::isfinite(value) ? SVT_DOUBLE : SVT_STRING;
    // NaN and the infinities fail this test too, so their integer is left to be read from the
    // text.
    m_roundedExact = std::fabs(value) < kExactRoundingLimit;
    if (m_roundedExact) {
        m_millionths = RoundedMillionths(value);
        // Divides the rounded count, not value, because atoi would see the rounded text: 2.9999999
        // becomes 3000000 millionths and reads as 3, not 2.
        m_int = SaturatedInt(m_millionths / kMillion);
    } else {
        m_intRead = false;
    }
}

// The integer is ready at once, saturated as atoi would read the digits: 4294967295 gives INT_MAX.
// m_textClass keeps its default SVT_INT, which fits a text of digits only.
CScriptValue::CScriptValue(unsigned value, BYTE flag)
    : m_type(SVT_HANDLE)
    , m_flag(flag)
    , m_source(Source::Unsigned)
    , m_int(SaturatedInt(value))
    , m_unsigned(value)
{
    m_text.written = false;
}

CScriptValue::CScriptValue(const char* text)
    : m_type(SVT_STRING)
{
    InitText(text);
}

CScriptValue::CScriptValue(std::string text)
    : CScriptValue(std::move(text), SVT_STRING, 0)
{
}

// Both readings are left for first use. SVT_EMPTY can mark an unread class because ReadTextClass
// never stores it.
CScriptValue::CScriptValue(std::string text, BYTE type, BYTE flag)
    : m_text(std::move(text))
    , m_type(type)
    , m_flag(flag)
    , m_intRead(false)
    , m_textClass(SVT_EMPTY)
{
}

// Leaves the characters, m_type and m_flag alone; the callers set those themselves.
void CScriptValue::TextChanged()
{
    m_source = Source::Text;
    m_text.written = true;
    m_intRead = false;
    m_textClass = SVT_EMPTY;
}

std::string& CScriptValue::EditText()
{
    // Must come before TextChanged: once m_source is Text, WriteText has no number left to write
    // from and the digits would be lost. The caches are reset here and not at the caller's edit,
    // so the edit must be done before the next reading.
    Text();
    TextChanged();
    return m_text.text;
}

void CScriptValue::WriteText() const
{
    // The longest text written here is "-2147483648", 11 characters.
    char buffer[16];
    switch (m_source) {
    case Source::Int: {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, m_int);
        m_text.text.assign(buffer, written.ptr);
        break;
    }
    case Source::Unsigned: {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, m_unsigned);
        m_text.text.assign(buffer, written.ptr);
        break;
    }
    case Source::Bool:
        m_text.text = m_unsigned != 0 ? "TRUE" : "FALSE";
        break;
    case Source::Double:
        m_text.text = FormatFixed6(m_double);
        break;
    case Source::Text:
        break;
    }
    m_text.written = true;
}

void CScriptValue::ReadInt() const
{
    // The :: picks the free function; the member ToInt would hide it.
    m_int = ::ToInt(Text());
    m_intRead = true;
}

// Looks only at which characters occur, not at whether they form a number: "", "-" and "12" give
// SVT_INT, "1.2.3" gives SVT_DOUBLE, " 5" and "1-2" give SVT_STRING.
void CScriptValue::ReadTextClass() const
{
    const std::string& text = Text();
    bool decimal = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.') {
            decimal = true;
            continue;
        }
        if ((c == '+' || c == '-') && i == 0)
            continue;
        m_textClass = SVT_STRING;
        return;
    }
    m_textClass = decimal ? SVT_DOUBLE : SVT_INT;
}

void CScriptValue::InitText(const char* text)
{
    TextChanged();
    if (text == nullptr) {
        m_text.text.clear();
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    // Null has to be handled before this, since it would pass as id 0.
    if (address <= kLargestStringId) {
        const char* loaded = resources::FindResourceString(static_cast<UINT>(address));
        m_text.text = loaded != nullptr ? loaded : "";
        return;
    }
    m_text.text = text;
}

CScriptValue& CScriptValue::operator=(const std::string& text)
{
    TextChanged();
    m_text.text = text;
    m_type = SVT_STRING;
    m_flag = 0;
    return *this;
}

CScriptValue& CScriptValue::operator=(const char* text)
{
    TextChanged();
    m_text.text = text != nullptr ? text : "";
    m_type = SVT_STRING;
    return *this;
}

// Joins the texts whatever the types, unlike operator+: int 1 += int 2 gives the text "12" with
// type SVT_INT, where 1 + 2 gives 3.
CScriptValue& CScriptValue::operator+=(const CScriptValue& other)
{
    // Also works when other is this value: EditText keeps the same string, and std::string can
    // append itself.
    const std::string& appended = other.Text();
    EditText() += appended;
    m_type = other.m_type;
    m_flag = other.m_flag;
    return *this;
}

CScriptValue& CScriptValue::operator+=(const char* text)
{
    std::string& mine = EditText();
    if (text != nullptr)
        mine += text;
    m_type = SVT_STRING;
    return *this;
}

CScriptValue& CScriptValue::operator+=(int value)
{
    // The temporary lives until the end of the statement, so the reference from Text() is still
    // valid while it is appended.
    EditText() += CScriptValue(value).Text();
    m_type = SVT_INT;
    return *this;
}

CScriptValue& CScriptValue::operator+=(double value)
{
    EditText() += FormatFixed6(value);
    m_type = SVT_DOUBLE;
    return *this;
}

CScriptValue& CScriptValue::operator+=(unsigned value)
{
    EditText() += CScriptValue(value).Text();
    m_type = SVT_HANDLE;
    return *this;
}

// i counts bytes, so the answer can be one half of a double-byte character.
char CScriptValue::GetAt(int i) const
{
    const std::string& text = Text();
    if (i < 0 || static_cast<std::size_t>(i) >= text.size())
        return '\0';
    return text[static_cast<std::size_t>(i)];
}

// Gives the number as its six-decimal text would read, not the stored double: 0.12345678 reads as
// 0.123457. Doubles without an exact count take the way through the text.
double CScriptValue::ToDouble() const
{
    switch (m_source) {
    case Source::Int:
        return m_int;
    case Source::Unsigned:
        return m_unsigned;
    case Source::Bool:
        // Neither "TRUE" nor "FALSE" starts a number, so atof gives 0 for both.
        return 0.0;
    case Source::Double:
        if (m_roundedExact) {
            // "-0.000000" reads back as a negative zero.
            if (m_millionths == 0)
                return std::copysign(0.0, m_double);
            // Count and divisor are both exact doubles, so this one division rounds just as strtod
            // does on the decimal text.
            return static_cast<double>(m_millionths) / static_cast<double>(kMillion);
        }
        break;
    case Source::Text:
        break;
    }
    return ::ToDouble(Text());
}

// Goes by the source, not by m_type. The words need cases of their own because ToInt reads 0 from
// either; they match in capitals only, and other texts may answer values beyond 0 and 1, as "5"
// gives 5.
int CScriptValue::ToBool() const
{
    switch (m_source) {
    case Source::Bool:
        return static_cast<int>(m_unsigned);
    case Source::Text: {
        const std::string& text = Text();
        if (text == "TRUE")
            return 1;
        if (text == "FALSE")
            return 0;
        break;
    }
    default:
        break;
    }
    return ToInt();
}

// The search assumes that start lies outside quotes. In a"x,y",b a search for ',' from 0 skips the
// one at 3 and answers 6; after an unclosed quote nothing matches and the length comes back.
int CScriptValue::FindUnquoted(char c, int start) const
{
    const std::string& text = Text();
    bool inside = false;
    std::size_t i = start > 0 ? static_cast<std::size_t>(start) : 0;
    for (; i < text.size(); ++i) {
        if (!inside && text[i] == c)
            return static_cast<int>(i);
        if (text[i] == '"')
            inside = !inside;
    }
    return static_cast<int>(text.size());
}

bool CScriptValue::TextEquals(const char* text) const
{
    return Text() == (text != nullptr ? text : "");
}

// b is read in the class of aType: int 7 / double 2.5 is 7 / 2 = 3, while double 7 / int 2 is 3.5.
// The flag comes from a for integers and joined texts, but from b for decimals.
CScriptValue CScriptValue::Calculate(Arithmetic op, const CScriptValue& a, BYTE aType, const CScriptValue& b)
{
    switch (ClassOf(aType)) {
    case TypeClass::IntegerLike: {
        const int x = a.ToInt();
        const int y = b.ToInt();
        switch (op) {
        case Arithmetic::Add:
            return CScriptValue(WrapAdd(x, y), a.m_flag);
        case Arithmetic::Subtract:
            return CScriptValue(WrapSubtract(x, y), a.m_flag);
        case Arithmetic::Multiply:
            return CScriptValue(WrapMultiply(x, y), a.m_flag);
        case Arithmetic::Divide:
            return CScriptValue(SafeIntDivide(x, y), a.m_flag);
        }
        break;
    }
    case TypeClass::Decimal: {
        const double x = a.ToDouble();
        const double y = b.ToDouble();
        switch (op) {
        case Arithmetic::Add:
            return CScriptValue(x + y, b.m_flag);
        case Arithmetic::Subtract:
            return CScriptValue(x - y, b.m_flag);
        case Arithmetic::Multiply:
            return CScriptValue(x * y, b.m_flag);
        case Arithmetic::Divide:
            // A zero y gives an infinity or NaN here, with no log line, unlike the integer
            // division.
            return CScriptValue(x / y, b.m_flag);
        }
        break;
    }
    case TypeClass::Text:
        break;
    }
    // Reached for text operands, since each numeric case has returned; "+" and "*" both join.
    switch (op) {
    case Arithmetic::Add:
    case Arithmetic::Multiply:
        return CScriptValue(a.Text() + b.Text(), SVT_STRING, a.m_flag);
    // An empty b is found in every text, so the result is then the empty text.
    case Arithmetic::Subtract:
    case Arithmetic::Divide:
        break;
    }
    // The text operand of "-" and "/": b's text where a holds it, else a.
    if (a.Text().find(b.Text()) != std::string::npos)
        return CScriptValue(b.Text());
    // Keeps a's number or text and its flag; only the type becomes the one the calculation was
    // asked for.
    CScriptValue unchanged = a;
    unchanged.m_type = aType;
    return unchanged;
}

CScriptValue operator+(const CScriptValue& a, const CScriptValue& b)
{
    return CScriptValue::Calculate(CScriptValue::Arithmetic::Add, a, a.m_type, b);
}

CScriptValue operator-(const CScriptValue& a, const CScriptValue& b)
{
    return CScriptValue::Calculate(CScriptValue::Arithmetic::Subtract, a, a.m_type, b);
}

CScriptValue operator*(const CScriptValue& a, const CScriptValue& b)
{
    return CScriptValue::Calculate(CScriptValue::Arithmetic::Multiply, a, a.m_type, b);
}

CScriptValue operator/(const CScriptValue& a, const CScriptValue& b)
{
    return CScriptValue::Calculate(CScriptValue::Arithmetic::Divide, a, a.m_type, b);
}

// Joins even when v is a number: "n" + int 5 gives "n5".
CScriptValue operator+(const char* s, const CScriptValue& v)
{
    std::string text = s != nullptr ? s : "";
    text += v.Text();
    return CScriptValue(std::move(text), SVT_STRING, 0);
}

// Swapping the operands can change the answer: int 5 equals the text "5.7", read as 5, but the
// text "5.7" on the left is compared with "5" and differs.
bool CScriptValue::Equal(const CScriptValue& a, BYTE aType, const CScriptValue& b)
{
    switch (ClassOf(aType)) {
    case TypeClass::IntegerLike:
        return a.ToInt() == b.ToInt();
    case TypeClass::Decimal:
        return a.ToDouble() == b.ToDouble();
    case TypeClass::Text:
        break;
    }
    return a.Text() == b.Text();
}

// The keys of one ordered map need a common type class: int 10 and the text "9" are each not less
// than the other, since one way compares numbers and the other way characters.
bool CScriptValue::Less(const CScriptValue& a, BYTE aType, const CScriptValue& b)
{
    switch (ClassOf(aType)) {
    case TypeClass::IntegerLike:
        return a.ToInt() < b.ToInt();
    case TypeClass::Decimal:
        return a.ToDouble() < b.ToDouble();
    case TypeClass::Text:
        break;
    }
    // std::string compares as unsigned bytes, a prefix being less.
    return a.Text() < b.Text();
}

bool operator==(const CScriptValue& a, const CScriptValue& b)
{
    return CScriptValue::Equal(a, a.m_type, b);
}

bool operator<(const CScriptValue& a, const CScriptValue& b)
{
    return CScriptValue::Less(a, a.m_type, b);
}
