/*
 * Pins down how the script lexer cuts raw script bytes into keywords, names, the two sides of an
 * assignment, conditions and expression tokens. The readers return the text they found and set
 * consumed to the number of bytes they took, so a caller can step on to the rest. Those with an
 * error argument put a message there when a text is over its limit. The limits count bytes, so a
 * Chinese character uses two, and its second byte must not be taken for a delimiter.
 */
#include "script/ScriptLexer.h"

#include "script/ExprToken.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>
#include <string>

using namespace script;
using testing_support::Gbk;

namespace {

// Two GBK characters whose second bytes are '|' and '}' (0x817C, 0x817D).
const std::string kTrailBar = "\x81\x7C";
const std::string kTrailBrace = "\x81\x7D";

} // namespace

TEST(ScriptLexer, KeywordLimitIsSixteenBytes)
{
    std::size_t consumed = 99;
    EXPECT_EQ(ReadKeyword("  abcdefghijklmnop;x", consumed).Text(), "abcdefghijklmnop");
    EXPECT_EQ(consumed, 19u); // blanks, the word and the ";" after it
    // Seventeen letters are rejected whole, not cut to sixteen, and nothing is consumed.
    const CScriptValue tooLong = ReadKeyword("abcdefghijklmnopq;", consumed);
    EXPECT_EQ(tooLong.GetType(), SVT_EMPTY);
    EXPECT_EQ(consumed, 0u);
    // Eight Chinese characters are sixteen bytes.
    EXPECT_EQ(Gbk(ReadKeyword("默认类型默认类型 x", consumed).Text()), Gbk("默认类型默认类型"));
    EXPECT_EQ(ReadKeyword("默认类型默认类型甲", consumed).GetType(), SVT_EMPTY);
}

TEST(ScriptLexer, KeywordStopsAtBracketsAndBracesStandAlone)
{
    std::size_t consumed = 0;
    EXPECT_EQ(Gbk(ReadKeyword("如果(a)", consumed).Text()), Gbk("如果"));
    EXPECT_EQ(consumed, 4u); // "(" is not consumed
    EXPECT_EQ(ReadKeyword("  {;", consumed).Text(), "{");
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(ReadKeyword("}", consumed).Text(), "}");
    // With only blanks the result is empty, yet all 4 bytes are consumed: an empty result does not
    // imply a count of 0.
    EXPECT_EQ(ReadKeyword("  \r\n", consumed).GetType(), SVT_EMPTY);
    EXPECT_EQ(consumed, 4u);
    // A character whose second byte is '{' does not end the word.
    EXPECT_EQ(Gbk(ReadKeyword("\x81\x7B\x81\x7B;", consumed).Text()), Gbk("\x81\x7B\x81\x7B"));
}

TEST(ScriptLexer, NameLimitIsThirtyTwoBytes)
{
    std::size_t consumed = 0;
    CScriptValue error;
    const std::string sixteenChinese = "一二三四五六七八九十一二三四五六";
    EXPECT_EQ(Gbk(ReadName(" " + sixteenChinese + "(", consumed, error).Text()), Gbk(sixteenChinese));
    EXPECT_EQ(consumed, 33u);
    EXPECT_TRUE(error.Text().empty());
    EXPECT_EQ(ReadName(sixteenChinese + "a(", consumed, error).GetType(), SVT_EMPTY);
    EXPECT_EQ(Gbk(error.Text()), Gbk("函数名超长:" + sixteenChinese + "a("));
    EXPECT_EQ(Gbk(ReadName(kTrailBar + kTrailBrace + ";", consumed, error).Text()), Gbk(kTrailBar + kTrailBrace));
}

TEST(ScriptLexer, SidesConditionAndTheirLimits)
{
    std::size_t consumed = 0;
    CScriptValue error;
    // Blanks around the name are dropped but counted, and so is the equals sign: 2 + 4 + 3 + 1 =
    // 10.
    EXPECT_EQ(ReadLeftSide("  name   = 1;", consumed, error).Text(), "name");
    EXPECT_EQ(consumed, 10u);
    // The semicolon inside the quotes does not end the value; the one at offset 12 does, which
    // gives 13.
    EXPECT_EQ(ReadRightSide(" \"a;b\" + c  ; next", consumed, error).Text(), "\"a;b\" + c");
    EXPECT_EQ(consumed, 13u);
    EXPECT_EQ(ReadCondition(" (a > (b + 1)) {", consumed, error).Text(), "a > (b + 1)");
    EXPECT_EQ(consumed, 14u);

    EXPECT_EQ(ReadLeftSide(std::string(256, 'n') + "=1;", consumed, error).Text().size(), 256u);
    EXPECT_EQ(ReadLeftSide(std::string(257, 'n') + "=1;", consumed, error).GetType(), SVT_EMPTY);
    EXPECT_EQ(error.Text().rfind("前缀超长:", 0), 0u);
    EXPECT_EQ(ReadRightSide(std::string(1025, 'v') + ";", consumed, error).GetType(), SVT_EMPTY);
    EXPECT_EQ(error.Text().rfind("后缀超长:", 0), 0u);
    EXPECT_EQ(ReadCondition("(" + std::string(1025, 'c') + ")", consumed, error).GetType(), SVT_EMPTY);
    EXPECT_EQ(error.Text().rfind("条件超长:", 0), 0u);
    // The lexer stops at the end of the text.
    EXPECT_EQ(ReadCondition("(a > (b", consumed, error).GetType(), SVT_EMPTY);
    EXPECT_EQ(consumed, 7u);
    EXPECT_EQ(ReadCondition("no bracket", consumed, error).GetType(), SVT_EMPTY);
    EXPECT_EQ(consumed, 0u);
}

TEST(ScriptLexer, ArgumentsParenthesesAndAssignments)
{
    EXPECT_EQ(CountArguments(""), 0);
    EXPECT_EQ(CountArguments("a"), 1);
    EXPECT_EQ(CountArguments("a, g(b, c), \"x,y\""), 3);
    EXPECT_EQ(CountArguments("a, "), 1);
    // The text starts behind the opening bracket. The pair around b and the quoted bracket are
    // passed over, so the answer is offset 11.
    EXPECT_EQ(FindCloseParen("a, (b), \")\")x"), 11);
    EXPECT_EQ(FindCloseParen("a, (b"), -1);

    struct Row {
        const char* text;
        bool assignment;
    };
    // Only a single equals sign outside quotes and within the first statement counts.
    const Row rows[] = {
        { "x = 1;", true },
        { "x == 1;", false },
        { "x >= 1;", false },
        { "x <= 1;", false },
        { "f(\"a=b\");", false },
        { "f(a); x = 1;", false },
        { "x != 1;", false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(HasAssignment(row.text), row.assignment) << row.text;
}

TEST(ScriptLexer, UnaryMinusPositions)
{
    // The second argument is the byte offset of the minus. It is unary at the start or after an
    // opening bracket, a comma or an operator, and binary after an operand or a closing bracket.
    EXPECT_TRUE(IsUnaryPosition("-a", 0));
    EXPECT_TRUE(IsUnaryPosition("  -a", 2));
    EXPECT_TRUE(IsUnaryPosition("(-a", 1));
    EXPECT_TRUE(IsUnaryPosition("f(a, -b", 5));
    EXPECT_TRUE(IsUnaryPosition("a * -b", 4));
    EXPECT_FALSE(IsUnaryPosition("a - b", 2));
    EXPECT_FALSE(IsUnaryPosition("f(a) - b", 5));
    // The byte before the "-" is the second half of a character, not a '|'.
    EXPECT_FALSE(IsUnaryPosition(kTrailBar + "-b", 2));
}

TEST(ScriptLexer, ExpressionTokens)
{
    std::size_t consumed = 0;
    ExprToken token = ReadExprToken("  >= b", consumed);
    EXPECT_EQ(token.text.Text(), ">=");
    // The count varies with the token: 2 for this operator, -1 for quoted text, the number of
    // arguments for a call.
    EXPECT_EQ(token.count, 2);
    EXPECT_EQ(consumed, 4u);
    token = ReadExprToken("\"a + b\" + c", consumed);
    EXPECT_EQ(token.text.Text(), "\"a + b\"");
    EXPECT_EQ(token.count, -1);
    token = ReadExprToken("f (a, b) + 1", consumed);
    EXPECT_EQ(token.text.Text(), "f");
    EXPECT_TRUE(token.isCall);
    EXPECT_EQ(token.count, 2);
    // The name, the blank and the opening bracket are taken; the arguments are counted but not
    // consumed.
    EXPECT_EQ(consumed, 3u);
    token = ReadExprToken("跳出;", consumed);
    EXPECT_EQ(token.count, 0);
    EXPECT_FALSE(token.isCall);
    // The first bar byte is half of a character and stays in the word; the second is a real
    // operator and ends it.
    token = ReadExprToken(kTrailBar + "|1", consumed);
    EXPECT_EQ(Gbk(token.text.Text()), Gbk(kTrailBar));
    EXPECT_EQ(ReadExprToken("= 1", consumed).text.Text(), "");
}
