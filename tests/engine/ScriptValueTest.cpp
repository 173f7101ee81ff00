/*
 * Pins down CScriptValue, a value that carries a text, a numeric type code and a flag, and that
 * reads as int, double or bool on request. Most checks build values, apply one operation and
 * compare the resulting type, text and flag through a small snapshot struct. The codes seen here
 * are 0 empty, 5 text, 10 int, 20 bool, 30 decimal and 40 unsigned. A value made from a number
 * must behave as if it had been made from its printed text, before and after that text changes.
 * Arithmetic and comparison follow the left operand's type, so swapping operands can change the
 * result.
 */
#include "engine/core/ScriptValue.h"

#include "resources/StringTable.h"

#include <bit>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>

namespace {

// The constructor sets type 5 for a text, so SetType has to come after it. This lets a test pair a
// type with a text that would not be detected as that type, such as type 30 with "1".
CScriptValue Make(BYTE type, const char* text, BYTE flag = 0)
{
    CScriptValue v(text);
    v.SetType(type, flag);
    return v;
}

// Snapshot of what a value shows to the outside, so one EXPECT_EQ covers type, text and flag
// together. GoogleTest finds PrintTo by argument lookup and uses it to print both sides when a
// comparison fails.
struct Typed {
    int type;
    std::string text;
    int flag;
    friend bool operator==(const Typed&, const Typed&) = default;
    friend void PrintTo(const Typed& t, std::ostream* os)
    {
        *os << "(" << t.type << ", \"" << t.text << "\", " << t.flag << ")";
    }
};

Typed Of(const CScriptValue& v)
{
    return { v.GetType(), v.GetText(), v.GetFlag() };
}

// A value made from a number keeps the number and writes its text when
// asked; every reading must still be what the text itself gives. Each
// number-made value is compared with the value made from its expected text
// (printf's own, independent of the value's writer) and given the same type.
void ExpectReadsAsItsText(const CScriptValue& made, const std::string& text)
{
    CScriptValue fromText(text);
    fromText.SetType(made.GetType(), made.GetFlag());
    const CScriptValue copy = made; // a copy that has not written the text either
    // The numeric readings come before the first GetText on the value, so they are tested while it
    // may still hold just its number. Asking for the text first would hide a difference between
    // the two ways of reading.
    EXPECT_EQ(made.ToInt(), fromText.ToInt()) << text;
    // Comparing bits tells -0.0 from 0.0, which == treats as equal, and lets a NaN match the same
    // NaN, which == never does.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(made.ToDouble()), std::bit_cast<std::uint64_t>(fromText.ToDouble()))
        << text << " reads " << made.ToDouble() << ", its text " << fromText.ToDouble();
    EXPECT_EQ(made.ToBool(), fromText.ToBool()) << text;
    // Detection runs on a copy because it overwrites the type, and the original is still needed
    // for the text checks below.
    CScriptValue detected = made;
    detected.DetectType();
    fromText.DetectType();
    EXPECT_EQ(detected.GetType(), fromText.GetType()) << text;
    EXPECT_EQ(copy.GetText(), text);
    EXPECT_EQ(made.GetText(), text);
    EXPECT_EQ(made.MadeTextSize(), 0u) << text;
}

std::string Printed(const char* format, double value)
{
    // The longest "%f" of a finite double takes 317 characters: sign, 309 digits, point and six
    // decimals. 512 bytes therefore hold it without truncation.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

TEST(ScriptValue, NumbersReadAsTheirText)
{
    // The list covers changes in digit count (99 to 100), both signs, and INT_MIN, whose magnitude
    // does not fit in an int and so cannot simply be negated before writing.
    for (const int i : { 0, 1, -1, 7, 10, -10, 99, 100, 123456, -999999, 1000000000, INT_MAX, INT_MIN })
        ExpectReadsAsItsText(CScriptValue(i, 2), std::to_string(i));
    // Values above INT_MAX matter most here: 4294967295 must read as INT_MAX through ToInt,
    // because its text saturates, and not as the -1 that a plain cast would give.
    for (const unsigned u : { 0u, 9u, 10u, 0x7FFFFFFFu, 0x80000000u, 0xFF00FFu, 4294967295u })
        ExpectReadsAsItsText(CScriptValue(u, 3), std::to_string(u));
    // A bool's int reading also follows its text: "TRUE" has no leading digits, so ToInt gives 0
    // while ToBool gives 1.
    ExpectReadsAsItsText(CScriptValue(true), "TRUE");
    ExpectReadsAsItsText(CScriptValue(false), "FALSE");

    // printf takes its decimal point from LC_NUMERIC. Under a locale with a comma the expected
    // texts would be wrong, so the test stops if the locale cannot be set.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ties at the sixth decimal round to even by the exact binary value (1/128,
    // 3/128), near-ties either way, negative zeros keep their sign, rounding
    // carries into the whole part, and large and non-finite numbers are
    // written before they are read.
    const double decimals[] = { 0.0, -0.0, 1.5, -1.5, 0.1, 0.2, 0.1 + 0.2, 1.0 / 3, -2.0 / 3, 0.0078125, 0.0234375,
        -0.0078125, 0.0000005, 0.0000015, 2.5e-7, -2.5e-7, -0.0000004, 0.9999995, 1.9999999, -1.9999999, 2147483647.5,
        2147483648.25, -2147483649.75, 3999999999.9999995, 4.0e9, 4.5e9, -7.0e12, 1e300, -1e-300, 1.0e22,
        std::nextafter(0.0000005, 1.0), std::nextafter(0.0000005, 0.0), inf, -inf, nan, -nan };
    for (const double d : decimals)
        ExpectReadsAsItsText(CScriptValue(d, 4), Printed("%f", d));
    // A fixed seed gives the same generator sequence on each run, so a failing number can be met
    // again.
    std::mt19937_64 random(69);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 40);
    for (int n = 0; n < 20000; ++n) {
        // Magnitudes reach from below 2^-30, which prints as zero at six decimals, up to about
        // 2^40, far past the int range.
        const double d = std::ldexp(mantissa(random), exponent(random));
        ExpectReadsAsItsText(CScriptValue(d), Printed("%f", d));
        // Binary fractions of seven places hit exact ties at the sixth decimal.
        const double tie = std::ldexp(static_cast<double>(static_cast<std::int64_t>(random() % 2000000) - 1000000), -7);
        ExpectReadsAsItsText(CScriptValue(tie), Printed("%f", tie));
    }
}

// Once the text is changed by append, assignment or InitText, the number the value was made from
// must no longer answer its readings.
TEST(ScriptValue, ANumbersReadingsFollowItsTextOnceChanged)
{
    CScriptValue v(12, 1);
    v += "5";
    EXPECT_EQ(Of(v), (Typed { 5, "125", 1 }));
    EXPECT_EQ(v.ToInt(), 125);
    v = "TRUE";
    EXPECT_EQ(v.ToBool(), 1);
    EXPECT_EQ(v.ToInt(), 0);
    CScriptValue d(0.5);
    // Appending a number joins texts and does not add: 0.5 is written as "0.500000", then "7"
    // follows, giving 0.5000007 and not 7.5.
    d += 7;
    EXPECT_EQ(d.GetText(), "0.5000007");
    EXPECT_DOUBLE_EQ(d.ToDouble(), 0.5000007);
    d.InitText("3x");
    EXPECT_EQ(d.ToInt(), 3);
    d.DetectType();
    EXPECT_EQ(d.GetType(), SVT_STRING);
    CScriptValue b(true);
    b = std::string("-4");
    EXPECT_EQ(b.ToBool(), -4);
    CScriptValue self(21);
    // Here the appended text is the very string being extended, so the append must not read from a
    // buffer it has already changed or moved.
    self += self;
    EXPECT_EQ(Of(self), (Typed { 10, "2121", 0 }));
    EXPECT_EQ(self.ToInt(), 2121);
    // A text kept with its readings reads the same as one that reads it again.
    const CScriptValue kept("  -17.5abc");
    // Callable on a const value, so keeping the readings must not alter what the value shows. The
    // copy must then answer as a fresh reading would, also after the append turns the text into "
    // -17.5abc0".
    kept.KeepReadings();
    CScriptValue keptCopy = kept;
    EXPECT_EQ(keptCopy.ToInt(), -17);
    keptCopy.DetectType();
    EXPECT_EQ(keptCopy.GetType(), SVT_STRING);
    keptCopy += "0";
    EXPECT_EQ(keptCopy.ToInt(), -17);
}

TEST(ScriptValue, ConstructorsWriteTextAndType)
{
    EXPECT_EQ(Of(CScriptValue()), (Typed { 0, "", 0 }));
    EXPECT_EQ(Of(CScriptValue(-42, 3)), (Typed { 10, "-42", 3 }));
    EXPECT_EQ(Of(CScriptValue(INT_MIN)), (Typed { 10, "-2147483648", 0 }));
    EXPECT_EQ(Of(CScriptValue(true, 1)), (Typed { 20, "TRUE", 1 }));
    EXPECT_EQ(Of(CScriptValue(false)), (Typed { 20, "FALSE", 0 }));
    EXPECT_EQ(Of(CScriptValue(1.5, 2)), (Typed { 30, "1.500000", 2 }));
    // The number rounds to zero at six decimals but keeps its minus sign, as printf does.
    EXPECT_EQ(Of(CScriptValue(-0.0000004)), (Typed { 30, "-0.000000", 0 }));
    EXPECT_EQ(Of(CScriptValue(0xFF00FFu, 9)), (Typed { 40, "16711935", 9 }));
    EXPECT_EQ(Of(CScriptValue(4294967295u)), (Typed { 40, "4294967295", 0 }));
    EXPECT_EQ(Of(CScriptValue("abc")), (Typed { 5, "abc", 0 }));
}

TEST(ScriptValue, InitTextTakesSmallPointersAsStringIds)
{
    CScriptValue v;
    v.SetType(SVT_INT, 7);
    // An id is passed in the pointer itself, in the manner of Windows MAKEINTRESOURCE, so InitText
    // must tell small values from real addresses before reading through them.
    v.InitText(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(resources::IDS_MAINFRAME)));
    // Checked first because the next line compares a std::string with this pointer, and comparing
    // with null is undefined.
    ASSERT_NE(resources::FindResourceString(resources::IDS_MAINFRAME), nullptr);
    EXPECT_EQ(v.GetText(), resources::FindResourceString(resources::IDS_MAINFRAME));
    EXPECT_EQ(v.GetType(), SVT_INT); // type and flag stay
    EXPECT_EQ(v.GetFlag(), 7);

    v.InitText(reinterpret_cast<const char*>(std::uintptr_t { 5 })); // no such string
    EXPECT_EQ(v.GetText(), "");
    v.InitText("text");
    EXPECT_EQ(v.GetText(), "text");
    v.InitText(nullptr);
    EXPECT_EQ(v.GetText(), "");
}

TEST(ScriptValue, AssignmentAndAppend)
{
    CScriptValue v(1, 4);
    v = "x";
    EXPECT_EQ(Of(v), (Typed { 5, "x", 4 })); // const char*: flag kept
    v = std::string("y");
    EXPECT_EQ(Of(v), (Typed { 5, "y", 0 })); // string: flag cleared

    CScriptValue a = Make(SVT_STRING, "a", 1);
    // Appending another CScriptValue takes over its type and its flag. The appends below of plain
    // text and numbers change the type alone, so flag 6 stays to the end.
    a += CScriptValue(2.0, 6);
    EXPECT_EQ(Of(a), (Typed { 30, "a2.000000", 6 }));
    a += "b";
    EXPECT_EQ(Of(a), (Typed { 5, "a2.000000b", 6 }));
    a += -3;
    EXPECT_EQ(Of(a), (Typed { 10, "a2.000000b-3", 6 }));
    a += 0.25;
    EXPECT_EQ(Of(a), (Typed { 30, "a2.000000b-30.250000", 6 }));
    a += 7u;
    EXPECT_EQ(Of(a), (Typed { 40, "a2.000000b-30.2500007", 6 }));
    a.ClearType();
    EXPECT_EQ(Of(a).type, 0);
    EXPECT_EQ(Of(a).flag, 6);
}

TEST(ScriptValue, Conversions)
{
    // Reading skips leading spaces, takes one optional sign and stops at the first character that
    // does not fit, so "+-1" gives 0. Ints saturate at INT_MAX and INT_MIN. ToBool gives 1 for
    // "TRUE" and otherwise the int reading, so "2" gives 2 and not 1.
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        int asBool;
    } cases[] = {
        { "12", 12, 12.0, 12 },
        { "  -7xyz", -7, -7.0, -7 },
        { "+3", 3, 3.0, 3 },
        { "TRUE", 0, 0.0, 1 },
        { "FALSE", 0, 0.0, 0 },
        { "2", 2, 2.0, 2 },
        { "", 0, 0.0, 0 },
        { "1.75", 1, 1.75, 1 },
        { "99999999999", INT_MAX, 99999999999.0, INT_MAX },
        { "-99999999999", INT_MIN, -99999999999.0, INT_MIN },
        { "abc", 0, 0.0, 0 },
        { "+-1", 0, 0.0, 0 },
    };
    for (const Case& c : cases) {
        const CScriptValue v(c.text);
        EXPECT_EQ(v.ToInt(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(v.ToDouble(), c.asDouble) << c.text;
        EXPECT_EQ(v.ToBool(), c.asBool) << c.text;
    }
}

TEST(ScriptValue, DetectType)
{
    // Detection goes by the characters present. Digits with an optional leading sign give 10, even
    // for "+" or an empty text, and a point makes it 30, even twice as in "1.2.3". A space, an
    // exponent or a later sign gives 5.
    struct Case {
        const char* text;
        int type;
    } cases[] = {
        { "12", 10 },
        { "-3", 10 },
        { "1.5", 30 },
        { "1.2.3", 30 },
        { "+", 10 },
        { "", 10 },
        { "1e5", 5 },
        { " 7", 5 },
        { "1-2", 5 },
        { "abc", 5 },
        { "中", 5 },
    };
    for (const Case& c : cases) {
        CScriptValue v(c.text);
        v.SetType(SVT_EMPTY, 3);
        v.DetectType();
        EXPECT_EQ(v.GetType(), c.type) << c.text;
        EXPECT_EQ(v.GetFlag(), 3) << c.text;
    }
}

TEST(ScriptValue, ArithmeticByTheLeftOperandsType)
{
    // The left operand picks the operation: int 7 plus "3x" adds to 10, while text "3" plus int 4
    // joins to "34". A bool counts by its int reading, so TRUE + 1 is 1. Text minus or divided by
    // a part it contains yields that part with flag 0, or the whole left value with its flag if
    // absent. Which side's flag survives differs between operators, so each case spells it out.
    struct Case {
        const char* name;
        CScriptValue result;
        Typed expected;
    } cases[] = {
        { "int + text reads atoi", Make(10, "7", 1) + Make(5, "3x", 2), { 10, "10", 1 } },
        { "text + int concatenates", Make(5, "3", 1) + Make(10, "4", 2), { 5, "34", 1 } },
        { "decimal * int", Make(30, "1.500000", 1) * Make(10, "2", 2), { 30, "3.000000", 2 } },
        { "bool + int", Make(20, "TRUE", 1) + Make(10, "1"), { 10, "1", 1 } },
        { "handle - int", Make(40, "10") - Make(10, "3"), { 10, "7", 0 } },
        { "int * int", Make(10, "-6") * Make(10, "7"), { 10, "-42", 0 } },
        { "int / int truncates", Make(10, "-7") / Make(10, "2"), { 10, "-3", 0 } },
        { "decimal - decimal", Make(30, "1.5", 4) - Make(30, "0.25", 5), { 30, "1.250000", 5 } },
        { "decimal / int", Make(30, "1", 4) / Make(10, "4"), { 30, "0.250000", 0 } },
        { "empty + text", Make(0, "a", 3) + Make(5, "b"), { 5, "ab", 3 } },
        { "unknown type * text", Make(77, "a") * Make(5, "b"), { 5, "ab", 0 } },
        { "text - found part", Make(5, "hello world", 2) - Make(10, "wor", 3), { 5, "wor", 0 } },
        { "text - missing part", Make(5, "hello", 2) - Make(5, "xyz", 3), { 5, "hello", 2 } },
        { "text / found part", Make(5, "abc", 2) / Make(5, "bc"), { 5, "bc", 0 } },
        { "int overflow wraps", Make(10, "2147483647") + Make(10, "1"), { 10, "-2147483648", 0 } },
        { "int multiply wraps", Make(10, "65536") * Make(10, "65536"), { 10, "0", 0 } },
        { "int / 0 gives 0", Make(10, "5") / Make(10, "0"), { 10, "0", 0 } },
        { "INT_MIN / -1 wraps", Make(10, "-2147483648") / Make(10, "-1"), { 10, "-2147483648", 0 } },
        { "prefix text", "n=" + Make(10, "5", 9), { 5, "n=5", 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Of(c.result), c.expected) << c.name;
}

TEST(ScriptValue, DecimalDivisionByZeroIsInfinityNotATrap)
{
    const CScriptValue r = Make(30, "1") / Make(10, "0");
    EXPECT_EQ(r.GetText(), "inf");
}

TEST(ScriptValue, ComparisonsByTheLeftOperandsType)
{
    // Type 10 on the left compares ints, so 9 is less than 10; type 5 compares texts, where "9"
    // sorts after "10". Bytes count as unsigned: 0xB0 is 176 and sorts after 'a' (97), where a
    // signed char would put it before.
    struct Case {
        const char* name;
        CScriptValue a, b;
        bool eq, lt;
    } cases[] = {
        { "texts", Make(5, "abc"), Make(5, "abd"), false, true },
        { "prefix is less", Make(5, "ab"), Make(5, "abc"), false, true },
        { "equal texts", Make(5, "ab"), Make(5, "ab"), true, false },
        { "bytes unsigned", Make(5, "\xB0"), Make(5, "a"), false, false },
        { "int reads b as int", Make(10, "10"), Make(5, "10abc"), true, false },
        { "int numeric not text order", Make(10, "9"), Make(10, "10"), false, true },
        { "text order of numbers", Make(5, "9"), Make(10, "10"), false, false },
        { "decimal", Make(30, "1.5"), Make(5, "1.50"), true, false },
        { "decimal less", Make(30, "1.25"), Make(10, "2"), false, true },
        { "bool as int", Make(20, "TRUE"), Make(10, "0"), true, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.eq) << c.name;
        EXPECT_EQ(c.a != c.b, !c.eq) << c.name;
        EXPECT_EQ(c.a < c.b, c.lt) << c.name;
        EXPECT_EQ(c.a >= c.b, !c.lt) << c.name;
    }
    EXPECT_TRUE(Make(5, "2.5") > 2.4);
    EXPECT_FALSE(Make(5, "2.5") > 2.5);
}

TEST(ScriptValue, OrdersMapKeys)
{
    // Keys of one map should share a type. Int 9 is less than text "10" by number, yet text "10"
    // is less than int 9 by text order, so mixed keys can break the strict ordering std::map
    // needs.
    std::map<CScriptValue, int> names;
    names[CScriptValue("b")] = 2;
    names[CScriptValue("a")] = 1;
    names[CScriptValue("ab")] = 3;
    std::vector<std::string> order;
    for (const auto& [key, value] : names)
        order.push_back(key.GetText());
    EXPECT_EQ(order, (std::vector<std::string> { "a", "ab", "b" }));
}

TEST(ScriptValue, ReadingHelpers)
{
    const CScriptValue v("a,\"b,c\",d");
    // The text has 9 characters, with commas at 1, 4 and 7. The one at 4 lies between quotes and
    // is skipped, so a search from the opening quote at 2 finds 7. A quote can itself be searched
    // for. When nothing is found, or the start lies past the end, the result is the length, 9.
    EXPECT_EQ(v.FindUnquoted(',', 0), 1);
    EXPECT_EQ(v.FindUnquoted(',', 2), 7);
    EXPECT_EQ(v.FindUnquoted('"', 0), 2);
    EXPECT_EQ(v.FindUnquoted('x', 0), 9);
    EXPECT_EQ(v.FindUnquoted(',', 100), 9);
    EXPECT_EQ(v.GetAt(0), 'a');
    EXPECT_EQ(v.GetAt(9), '\0');
    EXPECT_EQ(v.GetAt(-1), '\0');
    EXPECT_TRUE(v.TextEquals("a,\"b,c\",d"));
    EXPECT_TRUE(v.TextDiffers("a"));
    EXPECT_TRUE(CScriptValue(12).TextEquals("12"));
}

} // namespace
