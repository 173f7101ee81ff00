/*
 * Runs the text helpers over small tables of inputs and expected results, with the weight on the
 * edges: double-byte characters, number limits, unpaired quotes and empty pieces. Helpers that
 * change their argument get a new copy for each case, so no case sees the result of another.
 */
#include "engine/core/EngineText.h"

#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Gbk;

TEST(EngineText, LowerCaseGbkLeavesDoubleByteCharactersAlone)
{
    // A lead byte takes the next byte with it, so in the third case the A stays and only the Y
    // becomes small. Its literal is split after \x81 because the hex escape would otherwise
    // swallow the A as one more digit.
    struct Case {
        std::string in, out;
    } cases[] = {
        { "ABC.PNG", "abc.png" },
        { "Skins\\Common\\Tile.PPS", "skins\\common\\tile.pps" },
        // 0x81 0x41 is one GBK character whose trail byte is 'A'.
        { "X\x81"
          "AY",
            "x\x81"
            "Ay" },
        { "\xB0\xA1Z", "\xB0\xA1z" },
        { "Q\xB0", "q\xB0" }, // a lead byte before the terminator
        { "", "" },
    };
    for (const Case& c : cases) {
        std::string buffer = c.in;
        LowerCaseGbk(buffer.data());
        EXPECT_EQ(Gbk(buffer), Gbk(c.out)) << "char* form";
        std::string text = c.in;
        LowerCaseGbk(text);
        EXPECT_EQ(Gbk(text), Gbk(c.out)) << "string form";
    }
    LowerCaseGbk(static_cast<char*>(nullptr));
}

TEST(EngineText, ToIntIsAtoiWithoutOverflow)
{
    // Values past either end stop at the int limit instead of wrapping. A sign counts only
    // directly before a digit, so "- 1" gives 0.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        { "42", 42 },
        { "  \t-17abc", -17 },
        { "+8", 8 },
        { "", 0 },
        { "x1", 0 },
        { "- 1", 0 },
        { "2147483647", 2147483647 },
        { "2147483648", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "-99999999999999999999", -2147483647 - 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToInt(c.text), c.value) << c.text;
}

TEST(EngineText, ToDoubleIgnoresTheLocale)
{
    EXPECT_DOUBLE_EQ(ToDouble(" 1.25x"), 1.25);
    EXPECT_DOUBLE_EQ(ToDouble("-2"), -2.0);
    EXPECT_DOUBLE_EQ(ToDouble("abc"), 0.0);
    EXPECT_EQ(FormatFixed6(3.0), "3.000000");
    EXPECT_EQ(FormatFixed6(-1.0000005), "-1.000001");
    EXPECT_EQ(FormatFixed6(123456789.125), "123456789.125000");
}

TEST(EngineText, StripQuotes)
{
    // The result is what lies between the first and the last quote, so inner quotes stay. With
    // fewer than two quotes the text comes back whole.
    EXPECT_EQ(StripQuotes("say \"hello\" now"), "hello");
    EXPECT_EQ(StripQuotes("\"a\"b\"c\""), "a\"b\"c");
    EXPECT_EQ(StripQuotes("one \" quote"), "one \" quote");
    EXPECT_EQ(StripQuotes("none"), "none");
    EXPECT_EQ(Unquote("\"\""), "");
}

TEST(EngineText, SplitComma)
{
    // The pieces are appended to what the list held; the answer is the
    // list's new length, but 0 for an empty text.
    struct Case {
        // A comma closes a piece and the end of the text closes one only if something is left:
        // "1,2," gives two pieces and "," gives one empty piece.
        const char* text;
        std::vector<std::string> held;
        std::vector<std::string> list;
        int answer;
    } cases[] = {
        { "1,2,3", {}, { "1", "2", "3" }, 3 },
        { "1,,3", {}, { "1", "", "3" }, 3 },
        { "1,2,", {}, { "1", "2" }, 2 },
        { ",", {}, { "" }, 1 },
        { "", {}, {}, 0 },
        { "one", {}, { "one" }, 1 },
        { "a,b", { "kept" }, { "kept", "a", "b" }, 3 },
        { "", { "kept" }, { "kept" }, 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = c.held;
        EXPECT_EQ(SplitComma(c.text, out), c.answer) << c.text;
        EXPECT_EQ(out, c.list) << c.text;
    }
    std::vector<std::string> out { "kept" };
    EXPECT_EQ(SplitByComma("a,b", out), 3);
}

} // namespace
