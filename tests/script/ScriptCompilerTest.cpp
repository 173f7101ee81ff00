/*
 * Checks how script source is lowered to the line-by-line text that the interpreter reads. Most
 * tests are tables: Lowered wraps a body in script t, strips its comments, compiles it and
 * flattens the result to one string, which is compared with the expected one. Tests about limits
 * and loading call CompileScript or LoadScripts themselves, then look at the return value, the
 * count of loaded scripts and the messages collected in host.texts. Those messages pile up within
 * one system, so a test clears them or takes a new system before it counts again.
 */
#include "ScriptTestSystem.h"
#include "tests/support/GbkPrint.h"

#include <gtest/gtest.h>
#include <string>

using script_testing::TestScriptSystem;
using testing_support::Gbk;

namespace {

// The lowered lines of a body as "word operand" joined by " · ", without the
// header, the closing line, the indentation and the ";" of each line.
std::string Lowered(const std::string& body)
{
    TestScriptSystem system;
    // StripComments edits the block in place, so the compiler call below sees the text with its
    // comments already gone.
    std::string block = TestScriptSystem::Script(body);
    script::StripComments(block);
    const CScriptValue lowered = system.CompileScript(block);
    // An empty value means that compilation gave nothing. The marker matches no expected lowering,
    // so the failure shows up as a plain mismatch in the calling test.
    if (lowered.GetType() == SVT_EMPTY)
        return "<failed>";
    std::string out;
    const std::string& text = lowered.Text();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // A last line without a line break runs to the end of the text; start then lands past the
        // size and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 2;
        // rfind with position 0 is a starts-with test. The header and the closing line are the
        // same for each body, so the tables leave them out.
        if (line.rfind("脚本开始", 0) == 0 || line.rfind("脚本结束", 0) == 0)
            continue;
        // Each body line must start with exactly these seven spaces, which are then cut off.
        // EXPECT is used because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(line.rfind("       ", 0), 0u) << "not indented: " << platform::GbkToUtf8(line);
        line.erase(0, 7);
        if (!line.empty() && line.back() == ';')
            line.pop_back();
        if (!out.empty())
            out += " · ";
        out += line;
    }
    return out;
}

// One table entry: source is the script body alone, lowered is the string Lowered must answer for
// it, in the same word and separator format.
struct LoweringRow {
    const char* source;
    const char* lowered;
};

} // namespace

TEST(ScriptCompiler, LowersEveryStatementForm)
{
    // Nested operations go through the temporaries 缓存0, 缓存1 and so on, while the last result goes
    // straight into the target: in a * b + c the product is stored in 缓存0 and the sum in x. A
    // condition is stored in 缓存0 even when it is a single name. In the 从 loop the step is lowered
    // before the condition, between %ForStart% and %ForBeGin%. A loop keeps only its closing
    // brace, a conditional block both.
    const LoweringRow rows[] = {
        // the worked examples
        { "x = a * b + c;", "传出 a,b · 运算 * · 传入 缓存0 · 传出 缓存0,c · 运算 + · 传入 x" },
        { "如果(a > 1) { }", "传出 a,1 · 运算 > · 传入 缓存0 · 如果 缓存0 · { · }" },
        { "播放音效(\"a\");", "传出 \"a\" · 函数 播放音效" },
        { "y = -z;", "传出 0,z · 运算 - · 传入 y" },
        { "x = 5;", "传出 5 · 传入 x" },
        { "当(i < 3) { }", "%WhileStart% · 传出 i,3 · 运算 < · 传入 缓存0 · 当 缓存0 · }" },
        { "从(i = 0; i < 3; i = i + 1) { }",
            "传出 0 · 传入 i · %ForStart% · 传出 i,1 · 运算 + · 传入 i · %ForBeGin% · 传出 i,3 · 运算 < · 传入 缓存0 · "
            "%ForIF% 缓存0 · }" },
        // copied statements keep their text, a ";" inside quotes included
        { "解释器 1.0;", "解释器 1.0" },
        { "变量 a = \"x;y\";", "变量 a = \"x;y\"" },
        { "全局变量 g = 1;", "全局变量 g = 1" },
        { "传入 a, b;", "传入 a, b" },
        { "传出 a, \"text\", 3;", "传出 a, \"text\", 3" },
        { "函数 @f;", "函数 @f" },
        { "跳转 top;", "跳转 top" },
        { "标记 top;", "标记 top" },
        { "运算 +;", "运算 +" },
        { "返回;", "返回" },
        { "匹配 v;", "匹配 v" },
        // flow words and blocks
        { "并行; 整数; 小数; 句柄; 字符; 默认类型; 匹配完毕; 跳出;",
            "并行 · 整数 · 小数 · 句柄 · 字符 · 默认类型 · 匹配完毕 · 跳出" },
        { "或者(b) { } 否则 { }", "传出 b · 传入 缓存0 · 或者 缓存0 · { · } · 否则 · { · }" },
        // calls
        { "x = f();", "函数 f · 传入 x" },
        { "f(a, g(b, c));", "传出 b,c · 函数 g · 传入 缓存0 · 传出 a,缓存0 · 函数 f" },
        { "x = a / f(y);", "传出 y · 函数 f · 传入 缓存0 · 传出 a,缓存0 · 运算 / · 传入 x" },
        { "x = f(-a);", "传出 0,a · 运算 - · 传入 缓存0 · 传出 缓存0 · 函数 f · 传入 x" },
        { "x = \"a;b\";", "传出 \"a;b\" · 传入 x" },
        { "a, b;", "传出 a,b" },
        // a first word over 16 bytes is an expression statement
        { "abcdefghijklmnopq = 1;", "传出 1 · 传入 abcdefghijklmnopq" },
        // an operand with too few values drops the expression's code
        { "x = + ;", "传入 x" },
        // "!=" is a comparison, not an assignment
        { "f(a != b);", "传出 a,b · 运算 != · 传入 缓存0 · 传出 缓存0 · 函数 f" },
    };
    for (const LoweringRow& row : rows)
        EXPECT_EQ(Gbk(Lowered(row.source)), Gbk(row.lowered)) << platform::GbkToUtf8(row.source);
}

TEST(ScriptCompiler, OperatorPrecedenceAndAssociativity)
{
    // Levels differ from C++ in one place: && and || share a level and group from the left, so a
    // || b && c does the || first. The % and * operators share a level too. Comparisons bind
    // looser than + and tighter than & and |, so a & b == c compares b with c first. Where both
    // sides of an operator are operations, as in a < b | c != d, two temporaries are in use at
    // once.
    const LoweringRow rows[] = {
        { "x = a + b * c;", "传出 b,c · 运算 * · 传入 缓存0 · 传出 a,缓存0 · 运算 + · 传入 x" },
        { "x = (a + b) * c;", "传出 a,b · 运算 + · 传入 缓存0 · 传出 缓存0,c · 运算 * · 传入 x" },
        { "x = a - b - c;", "传出 a,b · 运算 - · 传入 缓存0 · 传出 缓存0,c · 运算 - · 传入 x" },
        { "x = a % b * c;", "传出 a,b · 运算 % · 传入 缓存0 · 传出 缓存0,c · 运算 * · 传入 x" },
        { "x = a == b + 1;", "传出 b,1 · 运算 + · 传入 缓存0 · 传出 a,缓存0 · 运算 == · 传入 x" },
        { "x = a & b == c;", "传出 b,c · 运算 == · 传入 缓存0 · 传出 a,缓存0 · 运算 & · 传入 x" },
        { "x = a || b && c;", "传出 a,b · 运算 || · 传入 缓存0 · 传出 缓存0,c · 运算 && · 传入 x" },
        { "x = a < b | c != d;",
            "传出 a,b · 运算 < · 传入 缓存0 · 传出 c,d · 运算 != · 传入 缓存1 · 传出 缓存0,缓存1 · 运算 | · 传入 x" },
        // a prefix "-" binds tighter than every binary operator
        { "x = a * -b;", "传出 0,b · 运算 - · 传入 缓存0 · 传出 a,缓存0 · 运算 * · 传入 x" },
        { "x = a - -b;", "传出 0,b · 运算 - · 传入 缓存0 · 传出 a,缓存0 · 运算 - · 传入 x" },
        { "x = -a * b;", "传出 0,a · 运算 - · 传入 缓存0 · 传出 缓存0,b · 运算 * · 传入 x" },
        { "x = - -a;", "传出 0,a · 运算 - · 传入 缓存0 · 传出 0,缓存0 · 运算 - · 传入 x" },
    };
    for (const LoweringRow& row : rows)
        EXPECT_EQ(Gbk(Lowered(row.source)), Gbk(row.lowered)) << platform::GbkToUtf8(row.source);
}

TEST(ScriptCompiler, DoubleByteCharactersAreNeverSplit)
{
    // Second bytes '|', '{' and '}' (0x817C, 0x817B, 0x817D) inside names.
    const std::string bar = "\x81\x7C";
    const std::string open = "\x81\x7B";
    const std::string close = "\x81\x7D";
    EXPECT_EQ(Gbk(Lowered(bar + " = 1 + 2;")), Gbk("传出 1,2 · 运算 + · 传入 " + bar));
    // The byte 0x7C occurs twice here, once as the second half of a name and once as the operator.
    // Only the one standing alone may split the expression.
    EXPECT_EQ(Gbk(Lowered("x = " + bar + "|" + close + ";")), Gbk("传出 " + bar + "," + close + " · 运算 | · 传入 x"));
    // The 0x7B inside the name must not be taken for the brace that opens the block.
    EXPECT_EQ(Gbk(Lowered("如果(" + open + ") { }")), Gbk("传出 " + open + " · 传入 缓存0 · 如果 缓存0 · { · }"));
}

TEST(ScriptCompiler, CommentsAreStripped)
{
    EXPECT_EQ(Gbk(Lowered("x = 1; // x = 2;\r\ny = 3;")), Gbk("传出 1 · 传入 x · 传出 3 · 传入 y"));
    // "//" inside a string literal starts a comment too.
    TestScriptSystem system;
    std::string block = TestScriptSystem::Script("传出 \"http://host\";\r\ny = 3;");
    script::StripComments(block);
    // The comment swallows its line break as well, so the next statement moves up onto the line
    // that was cut: "http: is followed directly by y = 3;.
    EXPECT_EQ(Gbk(block), Gbk("脚本开始 t();\r\n传出 \"http:y = 3;\r\n脚本结束;\r\n"));
    // A comment with no line feed after it runs to the end of the block.
    block = "脚本开始 t(); // the end";
    script::StripComments(block);
    EXPECT_EQ(Gbk(block), Gbk("脚本开始 t(); "));
}

TEST(ScriptCompiler, ExpressionStacksAreBounded)
{
    // Thirty operands fill sixty output entries at most; one more is refused
    // with a message instead of writing past the queue.
    std::string within = "x = a0";
    // Together with a0 this makes thirty operands, a0 to a29.
    for (int i = 1; i < 30; ++i)
        within += " + a" + std::to_string(i);
    TestScriptSystem system;
    EXPECT_NE(system.CompileScript(TestScriptSystem::Script(within + ";")).Text().find("运算 +"), std::string::npos);
    EXPECT_TRUE(system.host.texts.empty());
    // Thirty-two operands, past the bound.
    std::string beyond = within + " + a30 + a31;";
    const std::string lowered = system.CompileScript(TestScriptSystem::Script(beyond)).Text();
    // The refused expression leaves none of its operations behind, not even those for the operands
    // that would have fitted.
    EXPECT_EQ(lowered.find("运算 +"), std::string::npos);
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_EQ(system.host.texts[0].rfind("运算表达式过长:", 0), 0u);

    // Only one operand here, but 41 open brackets: depth is bounded as well and is reported with
    // the same text.
    std::string deep = "x = " + std::string(41, '(') + "a" + std::string(41, ')') + ";";
    system.host.texts.clear();
    system.CompileScript(TestScriptSystem::Script(deep));
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_EQ(system.host.texts[0].rfind("运算表达式过长:", 0), 0u);
}

TEST(ScriptCompiler, SixthTemporaryHasNoName)
{
    // Six nested right operands keep five temporaries alive at once.
    const std::string lowered = Lowered("x = a*b + (c*d + (e*f + (g*h + (i*j + (k*l + m*n)))));");
    // Each product must wait for the bracket to its right: a*b takes 缓存0, c*d 缓存1, and so on up to
    // i*j in 缓存4. The product k*l needs a sixth place, and its store is lowered as a bare 传入 with
    // no operand.
    EXPECT_NE(lowered.find("传入 缓存4"), std::string::npos);
    EXPECT_NE(lowered.find("运算 * · 传入 · "), std::string::npos);
}

TEST(ScriptCompiler, UnmatchedBracketIsReportedAndCompilationGoesOn)
{
    TestScriptSystem system;
    // The stray bracket costs a message, not the script: the load still counts it and t is in the
    // table afterwards.
    EXPECT_EQ(system.LoadScripts(TestScriptSystem::Script("x = a + b);")), 1);
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_EQ(Gbk(system.host.texts[0]), Gbk("运算格式括号不匹配!"));
    EXPECT_EQ(system.GetLoadedCount(), 1);
}

TEST(ScriptCompiler, LoadingCountsScriptsAndKeepsTheFirstOfAName)
{
    struct Row {
        std::string text;
        int result;
        int loaded;
    };
    const std::string a = "脚本开始 a();\r\n返回;\r\n脚本结束;\r\n";
    const std::string b = "脚本开始 b(x, y);\r\n返回;\r\n脚本结束;\r\n";
    // result counts the scripts compiled, loaded the names held, so a + a gives 2 and 1. A script
    // without its full closing line, semicolon included, is not counted and is no error. A bad
    // script gives -1 and ends the load: what came before it stays, and the b after it is not
    // loaded. Names may take 32 bytes: sixteen double-byte characters fit, and one more z is
    // refused.
    const Row rows[] = {
        { "", 0, 0 },
        { "text before scripts " + a + "text between " + b, 2, 2 },
        { "脚本开始 a();\r\n脚本结束", 0, 0 },
        { "脚本开始 a();\r\n返回;", 0, 0 },
        { a + a, 2, 1 },
        { "脚本开始 一二三四五六七八九十一二三四五六();\r\n脚本结束;", 1, 1 },
        { a + "脚本开始 一二三四五六七八九十一二三四五六z();\r\n脚本结束;" + b, -1, 1 },
        { "脚本开始 noparens;\r\n脚本结束;", -1, 0 },
        { a + "脚本开始 c();\r\n" + std::string(257, 'n') + " = 1;\r\n脚本结束;" + b, -1, 1 },
    };
    for (const Row& row : rows) {
        // A new system for each row, so that loaded counts only the scripts of that row.
        TestScriptSystem system;
        EXPECT_EQ(system.LoadScripts(row.text), row.result) << platform::GbkToUtf8(row.text);
        EXPECT_EQ(system.GetLoadedCount(), row.loaded) << platform::GbkToUtf8(row.text);
    }
}

TEST(ScriptCompiler, LoadFailuresReportTheirTexts)
{
    TestScriptSystem system;
    EXPECT_EQ(system.LoadScripts("脚本开始 一二三四五六七八九十一二三四五六z();\r\n脚本结束;"), -1);
    ASSERT_EQ(system.host.texts.size(), 1u);
    // A name that is too long gets the same text as an empty one.
    EXPECT_EQ(Gbk(system.host.texts[0]), Gbk("脚本名为空!"));

    system.host.texts.clear();
    EXPECT_EQ(system.LoadScripts("脚本开始 c();\r\n" + std::string(257, 'n') + " = 1;\r\n脚本结束;"), -1);
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_EQ(system.host.texts[0].rfind("前缀超长:" + std::string(257, 'n'), 0), 0u);

    system.host.texts.clear();
    EXPECT_EQ(system.LoadScripts("脚本开始 noparens;\r\n脚本结束;"), -1);
    // A header without brackets fails with -1 but reports no text.
    EXPECT_TRUE(system.host.texts.empty());
}

TEST(ScriptCompiler, TemplateKeepsHeaderAndLoweredText)
{
    TestScriptSystem system;
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script("x = 1;", "a, b")), 1);
    // The template is the prototype that a run starts from, so it must stand at position 0 with
    // its parameter list still in the header.
    const CScriptContext* prototype = system.FindTemplate("t");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetScriptName().Text(), "t");
    EXPECT_EQ(prototype->GetVersion(), 1.0);
    EXPECT_EQ(prototype->GetReadPosition(), 0u);
    EXPECT_EQ(prototype->GetState(), 0);
    EXPECT_EQ(Gbk(prototype->GetLoweredText().Text()),
        Gbk("脚本开始 t(a, b);\r\n       传出 1;\r\n       传入 x;\r\n脚本结束;\r\n"));
}
