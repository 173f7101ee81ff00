/*
 * Runs scripts from source to their end, wait, error or stop and checks what they leave behind.
 * Tables go through ExpectRuns, which loads a body as script t in a new system and compares the
 * values recorded by 结果, or through ErrorOf, which expects exactly one reported text. Tests on
 * calls, waits, deferred scripts and budgets drive a system directly: scripts must be loaded
 * before they are run by name, and DispatchAll then delivers the events that waiting or deferred
 * scripts depend on. A few tests step a single CScriptContext by hand, and the last one uses such
 * stepping as the yardstick for a normal run.
 */
#include "ScriptTestSystem.h"
#include "engine/core/EngineLog.h"
#include "tests/support/GbkPrint.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using script_testing::TestScriptSystem;
using testing_support::Gbk;

namespace {

// One call of 结果 gives one entry in results, with its arguments joined by commas, so 结果(b, a)
// yields a single "2,1". A row that leaves status out expects the script to run to its end.
struct RunRow {
    const char* body;
    std::vector<std::string> results; // what "结果" recorded, in order
    int status = SCRIPT_END;
};

void ExpectRuns(const RunRow& row, const char* parameters = "", const char* arguments = "")
{
    TestScriptSystem system;
    // A failed ASSERT returns from this helper only, so the loop in the calling test goes on with
    // its next row.
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script(row.body, parameters)), 1) << platform::GbkToUtf8(row.body);
    EXPECT_EQ(system.RunScriptByName("t", arguments), row.status) << platform::GbkToUtf8(row.body);
    std::vector<testing_support::GbkString> got;
    std::vector<testing_support::GbkString> want;
    for (const std::string& r : system.results)
        got.push_back(Gbk(r));
    for (const std::string& r : row.results)
        want.push_back(Gbk(r));
    EXPECT_EQ(got, want) << platform::GbkToUtf8(row.body);
    // Any reported text fails the row, even when results and status are right.
    for (const std::string& text : system.host.texts)
        ADD_FAILURE() << "reported: " << platform::GbkToUtf8(text) << " in " << platform::GbkToUtf8(row.body);
}

// Runs t and answers the one text it reported (its error).
std::string ErrorOf(const std::string& body, int expectedStatus = SCRIPT_ERROR)
{
    TestScriptSystem system;
    // EXPECT rather than ASSERT, because the function has to return a value. The empty check in
    // the return keeps back() from being called on an empty list when nothing was reported.
    EXPECT_EQ(system.LoadScripts(TestScriptSystem::Script(body)), 1) << platform::GbkToUtf8(body);
    EXPECT_EQ(system.RunScriptByName("t", ""), expectedStatus) << platform::GbkToUtf8(body);
    EXPECT_EQ(system.host.texts.size(), 1u) << platform::GbkToUtf8(body);
    return system.host.texts.empty() ? std::string() : system.host.texts.back();
}

// Builds depth conditional blocks inside each other with one 结果 in the innermost, so "in" is
// recorded only if each level was entered.
std::string Nested(int depth)
{
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "如果(1) {\r\n";
    body += "结果(\"in\");\r\n";
    for (int i = 0; i < depth; ++i)
        body += "}\r\n";
    return body;
}

} // namespace

TEST(ScriptInterpreter, Operations)
{
    // Two whole numbers divide to a whole number, 7 / 2 giving 3, while one real operand makes the
    // result real with six decimals. Division and remainder by zero give 0 and no error. Text
    // minus text gives "bc" for "abcd" - "bc", not the "ad" that cutting it out would leave. A
    // type word holds for the statements after it until the next one, so 1 + 1 is 2.000000 after
    // 小数 and "11" after 字符.
    const RunRow rows[] = {
        { "结果(1 + 2 * 3);", { "7" } },
        { "结果((1 + 2) * 3);", { "9" } },
        { "结果(7 / 2, 7.0 / 2);", { "3,3.500000" } },
        { "结果(10 - 2 - 3);", { "5" } },
        { "结果(2 - -3, 2 * -3, -4 + 1);", { "5,-6,-3" } },
        { "结果(7 % 3, 7 % 0, 7 / 0);", { "1,0,0" } },
        { "结果(1.5 > 1.2, 2 <= 2, 3 <= 2, 2 < 3, 3 >= 4);", { "FALSE,TRUE,FALSE,TRUE,FALSE" } },
        { "结果(2 == 2, 2 != 2, \"ab\" == \"ab\");", { "TRUE,FALSE,TRUE" } },
        { "结果(1 && 0, 1 || 0, 6 & 3, 6 | 3);", { "FALSE,TRUE,2,7" } },
        { "结果(\"ab\" + \"cd\", \"abcd\" - \"bc\");", { "abcd,bc" } },
        { "x = 5; y = x * x; 结果(y);", { "25" } },
        // the operand type words
        { "整数; 结果(1.9 + 1); 小数; 结果(1 + 1); 字符; 结果(1 + 1); 默认类型; 结果(1 + 1);",
            { "2", "2.000000", "11", "2" } },
        { "句柄; 结果(5 + 1, 6 & 3);", { "6,2" } },
    };
    for (const RunRow& row : rows)
        ExpectRuns(row);
}

TEST(ScriptInterpreter, Variables)
{
    // 变量 keeps the quotes of its text in the value, whereas 传出 drops them. In a list an empty
    // place counts as a value, except after a trailing comma: ,a,,"b c", gives four values. 函数 @fn
    // calls the function named by the content of fn.
    const RunRow rows[] = {
        { "变量 a = \"x;y\"; 结果(a);", { "\"x;y\"" } }, { "变量 a; 结果(a);", { "" } },
        { "全局变量 g = 5; 结果(g);", { "g" } }, // a list does not read the globals
        { "传出 ,a,,\"b c\",; 结果();", { ",a,,b c" } }, { "传出 1, 2; 传入 a, b; 结果(b, a);", { "2,1" } },
        { "变量 fn = 结果; 传出 7, 8; 函数 @fn;", { "7,8" } }, // a call through a variable
    };
    for (const RunRow& row : rows)
        ExpectRuns(row);

    TestScriptSystem system;
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script("全局变量 g = 1;")), 1);
    EXPECT_EQ(system.RunScriptByName("t", ""), SCRIPT_END);
    EXPECT_EQ(system.Globals().at("g").Text(), "1");
    // This context never ran the script; it sees g only through the map handed to SetGlobals.
    CScriptContext context;
    context.SetGlobals(&system.Globals());
    EXPECT_EQ(context.GetVariable("g").Text(), "1");
    // SetVariable makes a local that hides the global of the same name and leaves the shared map
    // as it was.
    context.SetVariable("g", CScriptValue("local"));
    EXPECT_EQ(context.GetVariable("g").Text(), "local");
    EXPECT_EQ(system.Globals().at("g").Text(), "1");
    // An unknown name answers itself. Scripts can therefore use a bare word as a text, as the
    // tables do with 变量 fn = 结果 and x = 甲.
    EXPECT_EQ(context.GetVariable("nothing").Text(), "nothing");
}

TEST(ScriptInterpreter, ConditionsAndElse)
{
    // 或者 tests its own condition even after a block that ran, so two true conditions record both
    // "a" and "b". It is not an else-if. 否则 runs when the conditions before it were false.
    const RunRow rows[] = {
        { "如果(1 > 0) { 结果(\"a\"); } 否则 { 结果(\"b\"); }", { "a" } },
        { "如果(0 > 1) { 结果(\"a\"); } 否则 { 结果(\"b\"); }", { "b" } },
        { "如果(1) { 结果(\"a\"); } 或者(1) { 结果(\"b\"); }", { "a", "b" } },
        { "如果(0) { 结果(\"a\"); } 或者(0) { 结果(\"b\"); } 否则 { 结果(\"c\"); }", { "c" } },
        { "如果(0) { 如果(1) { 结果(\"no\"); } } 结果(\"yes\");", { "yes" } },
        { "如果(0) { 结果(\"}\"); } 结果(\"yes\");", { "yes" } }, // a brace in quotes is not a block
        // a name whose second byte is '}' does not close the skipped block
        { "如果(0) { \x81\x7D = 1; 结果(\"no\"); } 结果(\"yes\");", { "yes" } },
    };
    for (const RunRow& row : rows)
        ExpectRuns(row);
}

TEST(ScriptInterpreter, Loops)
{
    // 跳出 leaves only the innermost loop, and outside a loop it does nothing. Where 当(0) { }
    // follows the 跳出, the search for the end of the loop must step over that inner block and not
    // stop at its brace. In the row with two breaks the inner loop ends at j = 1 each time and the
    // outer at i = 1, which gives 1,1.
    const RunRow rows[] = {
        { "i = 0; 当(i < 3) { 结果(i); i = i + 1; }", { "0", "1", "2" } },
        { "从(i = 0; i < 3; i = i + 1) { 结果(i); } 结果(\"end\");", { "0", "1", "2", "end" } },
        { "从(i = 5; i < 3; i = i + 1) { 结果(i); } 结果(\"end\");", { "end" } },
        { "从(i = 0; i < 2; i = i + 1) { 从(j = 0; j < 2; j = j + 1) { 结果(i, j); } } 结果(\"end\");",
            { "0,0", "0,1", "1,0", "1,1", "end" } },
        { "i = 0; 当(i < 2) { i = i + 1; j = 0; 当(j < i) { j = j + 1; } 结果(i, j); } 结果(\"end\");",
            { "1,1", "2,2", "end" } },
        // a loop inside a block that runs, and one inside a block that is skipped
        { "如果(1) { i = 0; 当(i < 2) { i = i + 1; } 结果(i); } 结果(\"after\");", { "2", "after" } },
        { "如果(0) { 当(1) { } 结果(\"no\"); } 结果(\"yes\");", { "yes" } },
        { "如果(0) { 从(i = 0; i < 3; i = i + 1) { } } 否则 { 结果(\"else\"); }", { "else" } },
        // leaving loops
        { "i = 0; 当(1) { 如果(i == 3) { 跳出; } i = i + 1; } 结果(i);", { "3" } },
        { "当(1) { 如果(1) { 跳出; } 当(0) { } } 结果(\"out\");", { "out" } },
        { "从(i = 0; i < 9; i = i + 1) { 从(j = 0; j < 9; j = j + 1) { 如果(j == 1) { 跳出; } } 如果(i == 1) { 跳出; } "
          "} 结果(i, j);",
            { "1,1" } },
        { "跳出; 结果(\"nothing to leave\");", { "nothing to leave" } },
    };
    for (const RunRow& row : rows)
        ExpectRuns(row);
}

TEST(ScriptInterpreter, JumpsAndSelections)
{
    // 跳转 reaches a label that was already passed; for one further down, the script just goes on
    // with the next statement, so "a" is recorded too. A matching case runs on into the cases
    // below it, 2 into 3, unless 返回 ends the script. With no match, execution continues after
    // 匹配完毕.
    const RunRow rows[] = {
        { "i = 0; 标记 top; i = i + 1; 如果(i < 3) { 跳转 top; } 结果(i);", { "3" } },
        { "跳转 later; 结果(\"a\"); 标记 later; 结果(\"b\");", { "a", "b" } },
        { "x = 2; 匹配 x; 标记 1; 结果(\"one\"); 标记 2; 结果(\"two\"); 标记 3; 结果(\"three\"); 匹配完毕; "
          "结果(\"end\");",
            { "two", "three", "end" } },
        { "x = 5; 匹配 x; 标记 1; 结果(\"one\"); 匹配完毕; 结果(\"end\");", { "end" } },
        // the case 2 is not the case 20
        { "x = 2; 匹配 x; 标记 20; 结果(\"twenty\"); 返回; 标记 2; 结果(\"two\"); 匹配完毕;", { "two" } },
        { "x = 甲; 匹配 x; 标记 乙; 结果(\"b\"); 返回; 标记 甲; 结果(\"a\"); 匹配完毕;", { "a" } },
    };
    for (const RunRow& row : rows)
        ExpectRuns(row);
}

TEST(ScriptInterpreter, BlocksNestTwelveDeep)
{
    // The temporary string behind c_str() lives until the end of this full statement, which covers
    // the whole call. Keeping the row in a variable would leave the pointer dangling.
    ExpectRuns({ Nested(12).c_str(), { "in" } });
    EXPECT_EQ(Gbk(ErrorOf(Nested(13))), Gbk("段落嵌套过多!"));
    // Loops count towards the same twelve.
    std::string loops;
    for (int i = 0; i < 12; ++i)
        loops += "如果(1) { ";
    // The loop would be the thirteenth level. Its condition is false, yet it still needs a level
    // and so fails.
    loops += "当(0) { } ";
    for (int i = 0; i < 12; ++i)
        loops += "} ";
    EXPECT_EQ(Gbk(ErrorOf(loops)), Gbk("段落嵌套过多!"));
}

TEST(ScriptInterpreter, StatementErrorTexts)
{
    struct Row {
        const char* body;
        const char* text; // the start of the reported text
    };
    // Several rows with an open block use a false condition on purpose: the missing brace is
    // noticed when the interpreter looks for the end of a block to skip it. In 当(1) { 跳出; the 跳出
    // does that search and reports its own text.
    const Row rows[] = {
        { "} 结果(1);", "右括号匹配错误!少了一个左括号,大哥!" },
        { "否则 { }", "Else语法错误，缺乏前置条件" },
        { "传出 1; 运算 +;", "运算传入参数不能小于2," },
        { "传出 1, 2; 运算 ^;", "无法匹配的运算操作符^!" },
        { "解释器 2.0;", "脚本版本号过高,请换用更高级的脚本解释器!" },
        { "传出 1, 2; 传入 a,,b;", "传入：接受参数名不能为空!" },
        { "传出 1; 传入 a, b;", "t:GetParamValue错误,传入参数不足!" },
        { "x = 1; 匹配 x; 标记 1;", "匹配错误，没有正确的结束语." },
        { "传出 ,; 传入 v; 匹配 v; 匹配完毕;", "匹配语句不能匹配空." },
        { "传出; 传入 v;", "t:GetParamValue错误,传入参数不足!" },
        { "全局变量 g = 1; 全局变量 g = 2;", "脚本t全局变量g重复定义!" },
        { "如果(0) {", "条件句括号匹配错误!" },
        { "当(0) {", "While条件句括号匹配错误!" },
        { "从(i = 0; i < 0; i = i + 1) {", "条件句括号匹配错误!" },
        { "如果(1) { } 否则 {", "条件句Else括号匹配错误!" },
        { "当(1) { 跳出;", "跳出失败!" },
        { "nope(1);", "<color=255>脚本<rgb=0,0,255;>t<rgb=255,255,255>调用了一个不支持的函数<rgb=0,255,0>nope" },
    };
    for (const Row& row : rows) {
        const std::string text = ErrorOf(row.body);
        // Only the start is compared, since a message may go on with details. substr cuts at the
        // end of a shorter text, so such a text compares unequal and does not throw.
        EXPECT_EQ(Gbk(text.substr(0, std::string(row.text).size())), Gbk(row.text)) << platform::GbkToUtf8(row.body);
    }
}

TEST(ScriptInterpreter, FailedContextStaysListed)
{
    TestScriptSystem system;
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script("nope();")), 1);
    EXPECT_EQ(system.RunScriptByName("t", ""), SCRIPT_ERROR);
    // Unlike a script that ends, a failed one is not removed from the running list.
    EXPECT_EQ(system.GetRunningCount(), 1);
    EXPECT_EQ(system.RunScriptByName("missing", ""), SCRIPT_ERROR);
    ASSERT_EQ(system.host.texts.size(), 2u);
    EXPECT_EQ(Gbk(system.host.texts[1]), Gbk("<break;break;>   脚本运行错误,missing不存在!<break;break>"));
}

TEST(ScriptInterpreter, ParametersAndResults)
{
    TestScriptSystem system;
    const std::string scripts
        = "脚本开始 t(a, b);\r\n结果(a + b);\r\n脚本结束;\r\n"
          "脚本开始 twice(x);\r\ny = x * 2;\r\n传出 y;\r\n返回;\r\n脚本结束;\r\n"
          "脚本开始 pair();\r\n传出 \"a,b\";\r\n返回;\r\n脚本结束;\r\n"
          "脚本开始 caller();\r\nz = twice(4);\r\n结果(z);\r\npair();\r\n传入 p, q;\r\n结果(q);\r\n"
          "脚本结束;\r\n";
    // twice hands its value back by 传出 before 返回, and the caller takes it with z = twice(4). pair
    // hands back the single text a,b, which the caller reads into p and q.
    ASSERT_EQ(system.LoadScripts(scripts), 4);
    EXPECT_EQ(system.RunScriptByName("t", "1, 2"), SCRIPT_END);
    EXPECT_EQ(system.RunScriptByName("caller", ""), SCRIPT_END);
    // A result with a comma outside quotes reaches the caller as two values.
    EXPECT_EQ(system.results, (std::vector<std::string> { "3", "8", "b" }));
    // Contexts that reached their end are gone, both the callers and the scripts they called.
    EXPECT_EQ(system.GetRunningCount(), 0);
    // Two parameters but one argument: the run fails with a text and does not fill in an empty
    // value.
    EXPECT_EQ(system.RunScriptByName("t", "1"), SCRIPT_ERROR);
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_EQ(Gbk(system.host.texts[0]), Gbk("t:GetParamValue错误,传入参数不足!"));
}

TEST(ScriptInterpreter, WaitsResumeThroughEvents)
{
    TestScriptSystem system;
    const std::string scripts = "脚本开始 a();\r\nb();\r\n结果(\"a done\");\r\n脚本结束;\r\n"
                                "脚本开始 b();\r\n等待(0);\r\n结果(\"b done\");\r\n脚本结束;\r\n";
    ASSERT_EQ(system.LoadScripts(scripts), 2);
    // Even a wait of 0 goes through the event queue. The caller cannot continue before b does, so
    // the waiting status passes up to a and both contexts stay listed.
    EXPECT_EQ(system.RunScriptByName("a", ""), SCRIPT_WAITING);
    EXPECT_TRUE(system.results.empty());
    EXPECT_EQ(system.GetRunningCount(), 2);
    // One event is enough for the two scripts: it resumes b, and the end of b lets a go on, hence
    // "b done" before "a done".
    ASSERT_EQ(system.host.events.size(), 1u);
    EXPECT_EQ(system.host.events[0].type, EV_SCRIPT_RESUME);
    system.DispatchAll();
    EXPECT_EQ(system.results, (std::vector<std::string> { "b done", "a done" }));
    EXPECT_EQ(system.GetRunningCount(), 0);
    // An event for a context that has gone is dropped, and says so in the log.
    std::vector<std::string> log;
    // The sink holds a reference to the local log, so it has to be reset before the test returns.
    SetGameLogSink([&log](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(system.OnEvent(EV_SCRIPT_RESUME, 1), 0);
    SetGameLogSink(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("CScriptSystem::OnEvent"), std::string::npos);
    EXPECT_EQ(system.results.size(), 2u);
    // Event type 1 is answered with 1, where the resume event above was answered with 0 although
    // its context had gone.
    EXPECT_EQ(system.OnEvent(1, 0), 1);
}

TEST(ScriptInterpreter, ParallelMakesTheNextCallsDeferred)
{
    TestScriptSystem system;
    const std::string scripts
        = "脚本开始 t();\r\n并行;\r\n并行;\r\n结果(\"x\");\r\nf(1);\r\nf(2);\r\nf(3);\r\n结果(\"t\");\r\n"
          "脚本结束;\r\n"
          "脚本开始 f(n);\r\n结果(n);\r\n脚本结束;\r\n";
    ASSERT_EQ(system.LoadScripts(scripts), 2);
    EXPECT_EQ(system.RunScriptByName("t", ""), SCRIPT_END);
    // Each 并行 defers one later script call. Two of them put off f(1) and f(2), while f(3) runs at
    // once. The call of 结果 between them uses none up, so "x" is recorded immediately.
    EXPECT_EQ(system.results, (std::vector<std::string> { "x", "3", "t" }));
    EXPECT_EQ(system.GetRunningCount(), 2);
    system.DispatchAll();
    // The deferred calls run in the order in which they were made.
    EXPECT_EQ(system.results, (std::vector<std::string> { "x", "3", "t", "1", "2" }));
    EXPECT_EQ(system.GetRunningCount(), 0);
}

TEST(ScriptInterpreter, RunawayLoopIsStoppedByTheBudget)
{
    TestScriptSystem system;
    // A small budget keeps the test quick; the empty loop body still uses up statements for its
    // condition.
    system.SetStatementBudget(10'000);
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script("当(1) { }")), 1);
    EXPECT_EQ(system.RunScriptByName("t", ""), SCRIPT_STOPPED);
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_NE(system.host.texts[0].find("已被停止"), std::string::npos);
    // The budget is per run: a short script runs after it.
    ASSERT_EQ(system.LoadScripts("脚本开始 short();\r\n结果(1);\r\n脚本结束;"), 1);
    EXPECT_EQ(system.RunScriptByName("short", ""), SCRIPT_END);
    // A caller of a runaway script is stopped with it.
    ASSERT_EQ(system.LoadScripts("脚本开始 caller();\r\nt();\r\n结果(\"never\");\r\n脚本结束;"), 1);
    EXPECT_EQ(system.RunScriptByName("caller", ""), SCRIPT_STOPPED);
    EXPECT_EQ(system.results, (std::vector<std::string> { "1" }));
}

TEST(ScriptInterpreter, TheBudgetCountsTheBytesAStatementBuilds)
{
    // A text grown by a byte a round does work that grows with the text: by
    // statements alone the default budget would let it run for many minutes.
    TestScriptSystem system;
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script("s = \"a\"; 当(1) { s = s + \"x\"; }")), 1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(system.RunScriptByName("t", ""), SCRIPT_STOPPED);
    // A wall-clock bound, because the point is the time a run may take, which a statement count
    // alone would not show.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_NE(system.host.texts[0].find("已被停止"), std::string::npos);

    // Bytes handed to a called script count too.
    ASSERT_EQ(system.LoadScripts("脚本开始 echo(a);\r\n结果(a);\r\n脚本结束;"), 1);
    system.SetStatementBudget(2'000);
    EXPECT_EQ(system.RunScriptByName("echo", std::string(500, 'e')), SCRIPT_END);
    // With a budget of 2,000 the same short script passes with 500 bytes of argument and is
    // stopped with 3,000, so it is the bytes that make the difference.
    EXPECT_EQ(system.RunScriptByName("echo", std::string(3'000, 'e')), SCRIPT_STOPPED);

    // Ordinary texts stay far inside the default budget.
    system.SetStatementBudget(CScriptSystem::kDefaultStatementBudget);
    // The echo run has recorded its argument; without the clear it would stand before the "2000"
    // expected below.
    system.results.clear();
    // The 2000 rounds build texts of 2 to 2001 bytes, about two million bytes for s alone, and
    // still have to fit the default budget.
    ASSERT_EQ(system.LoadScripts("脚本开始 grow();\r\ns = \"a\"; i = 0; 当(i < 2000) { s = s + \"x\"; i = i + 1; } "
                                 "结果(i);\r\n脚本结束;"),
        1);
    EXPECT_EQ(system.RunScriptByName("grow", ""), SCRIPT_END);
    EXPECT_EQ(system.results, (std::vector<std::string> { "2000" }));
}

TEST(ScriptInterpreter, EndlessRecursionFailsAtTheDepthLimit)
{
    TestScriptSystem system;
    ASSERT_EQ(system.LoadScripts("脚本开始 r();\r\nr();\r\n脚本结束;"), 1);
    EXPECT_EQ(system.RunScriptByName("r", ""), SCRIPT_ERROR);
    // The failure passes up through the whole chain of callers but is reported once, not once for
    // each level.
    ASSERT_EQ(system.host.texts.size(), 1u);
    EXPECT_NE(system.host.texts[0].find("调用嵌套超过64层"), std::string::npos);
}

TEST(ScriptInterpreter, RunningOffTheEndEndsTheScript)
{
    CScriptContext context;
    // SetSource takes text that is already lowered, indentation included, so the context can be
    // tested without the compiler. The closing line is left out on purpose.
    ASSERT_TRUE(context.SetSource(CScriptValue("脚本开始 t();\r\n       传出 1;\r\n")));
    EXPECT_EQ(context.ExecuteStatement(), SCRIPT_CONTINUE); // the header
    EXPECT_EQ(context.ExecuteStatement(), SCRIPT_CONTINUE); // 传出
    int status = SCRIPT_CONTINUE;
    // The cap of ten steps turns a context that never ends into a failed check and not a hanging
    // test.
    for (int i = 0; i < 10 && status == SCRIPT_CONTINUE; ++i)
        status = context.ExecuteStatement();
    EXPECT_EQ(status, SCRIPT_END);
    // The values passed by 传出 outlive the end of the script; this is how a result can reach a
    // caller.
    EXPECT_EQ(context.GetArg(0).Text(), "1");

    CScriptContext unknown;
    ASSERT_TRUE(unknown.SetSource(CScriptValue("脚本开始 t();\r\n       咦;\r\n")));
    EXPECT_EQ(unknown.ExecuteStatement(), SCRIPT_CONTINUE);
    EXPECT_EQ(unknown.ExecuteStatement(), SCRIPT_ERROR);
    // No system is involved here, so the text is read from the context itself and not from
    // host.texts.
    EXPECT_EQ(Gbk(unknown.GetErrorText().Text()), Gbk("脚本调用了一个无法识别的符号:咦!"));
}

TEST(ScriptInterpreter, ArgumentStackHelpers)
{
    CScriptContext context;
    // Spaces before a value are dropped and an empty place counts. A comma inside quotes does not
    // split, and JoinArgs puts the quotes back so that the list can be split again in the same
    // way.
    EXPECT_EQ(context.SetArgs(" a , \"b,c\" ,, d "), 4);
    EXPECT_EQ(context.JoinArgs(), "a,\"b,c\",,d ");
    // SetArgs adds to the values already there, so the fifth is e and the return value is the new
    // total. The trailing comma adds nothing.
    EXPECT_EQ(context.SetArgs("e,"), 5);
    // An index past the end answers an empty value.
    EXPECT_EQ(context.GetArg(9).GetType(), SVT_EMPTY);
    EXPECT_EQ(context.PopArg().Text(), "e");
    context.PushItem("\"q\"");
    // PopArg took e off the end, so the pushed item lands at index 4 again, without its quotes.
    EXPECT_EQ(context.GetArg(4).Text(), "q");
    context.ClearArgs();
    EXPECT_EQ(context.SetArgs(""), 0);
}

TEST(ScriptInterpreter, ScriptErrorCodesFormatTheirTexts)
{
    TestScriptSystem system;
    ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script("")), 1);
    // A copy, so that reporting works on a context of its own and leaves the loaded template
    // alone.
    CScriptContext context = *system.FindTemplate("t");
    EXPECT_EQ(system.ReportScriptError(&context, SCRIPT_ERR_ARGS), SCRIPT_ERROR);
    EXPECT_EQ(system.ReportScriptError(&context, SCRIPT_ERR_INTERRUPTED), SCRIPT_ERROR);
    // An unknown code still answers SCRIPT_ERROR but reports nothing, which is why three calls
    // leave two texts.
    EXPECT_EQ(system.ReportScriptError(&context, 99), SCRIPT_ERROR);
    ASSERT_EQ(system.host.texts.size(), 2u);
    // No function was called yet, so the place for its name between the two colour tags is empty.
    EXPECT_EQ(Gbk(system.host.texts[0]),
        Gbk("<color=255>脚本<rgb=0,0,255;>t<rgb=255,255,255>调用函数<rgb=0,255,0><rgb=255,255,255>参数不足!"));
    EXPECT_EQ(
        Gbk(system.host.texts[1]), Gbk("<color=255>调用脚本<rgb=0,0,255;>t<rgb=255,255,255>失败,串行调用被打断!"));
}

namespace {

// The part of a context that the last test compares: where it reads next, how deep it is in
// blocks, the operand type in force, and its values as text.
struct ContextPicture {
    std::uint32_t position = 0;
    int blockDepth = 0;
    int operandType = 0;
    std::vector<std::string> values; // arguments, then the variables, each as type:flag:text

    friend bool operator==(const ContextPicture&, const ContextPicture&) = default;
    // GoogleTest finds this friend by argument lookup and uses it to print both pictures readably
    // when a comparison fails.
    friend void PrintTo(const ContextPicture& p, std::ostream* os)
    {
        *os << "at " << p.position << ", depth " << p.blockDepth << ", type " << p.operandType;
        for (const std::string& v : p.values)
            *os << " | " << platform::GbkToUtf8(v);
    }
};

ContextPicture PictureOf(const CScriptContext& context)
{
    ContextPicture picture { context.GetReadPosition(), context.GetBlockDepth(), context.GetOperandType(), {} };
    auto add = [&](const CScriptValue& v) {
        // Type and flag are part of the entry, so a number 2 and a text "2" count as different.
        picture.values.push_back(std::to_string(v.GetType()) + ":" + std::to_string(v.GetFlag()) + ":" + v.GetText());
    };
    // The count comes first so that an argument too many cannot be mistaken for the first
    // variable.
    picture.values.push_back("args " + std::to_string(context.GetArgCount()));
    for (const CScriptValue& arg : context.Args())
        add(arg);
    // A name not set yet answers itself, which compares just as well. The two temporaries are
    // listed because doing an operation in one step might skip storing them.
    for (const char* name : { "s", "t", "d", "e", "u", "i", "w", "缓存0", "缓存1" })
        add(context.GetVariable(name));
    return picture;
}

} // namespace

TEST(ScriptInterpreter, ARunStoppedByItsBudgetLeavesWhatOneStatementAtATimeLeaves)
{
    // A run does an operation's three lowered lines in one step where it can;
    // wherever the budget stops it, in the middle of such lines too, the
    // context must be as running the lines one by one leaves it.
    const std::string body = "s = 0; t = \"ab\"; d = 1.5; w = \"\";\r\n"
                             "从(i = 0; i < 5; i = i + 1) {\r\n"
                             "    s = s + i * 3 % 7;\r\n"
                             "    如果(s > 6) { s = s - 6; } 否则 { w = w + \"<\" + s; }\r\n"
                             "    t = t + i; u = t - \"b1\";\r\n"
                             "    小数; d = d * 2; e = d / 3; 字符; e = e + 1; 默认类型;\r\n"
                             "}\r\n"
                             "返回;";
    // The script takes both branches: s goes 0, 3, 9 cut to 3, 5, then 10 cut to 4. Zero here
    // means that no budget has been enough yet.
    std::uint64_t endedAt = 0;
    for (std::uint64_t budget = 1; budget < 5'000 && endedAt == 0; ++budget) {
        TestScriptSystem system;
        ASSERT_EQ(system.LoadScripts(TestScriptSystem::Script(body)), 1);
        system.SetStatementBudget(budget);

        // Stepping starts from a copy of the same template, so both sides begin in the same state.
        CScriptContext stepwise = *system.FindTemplate("t");
        std::uint64_t left = budget;
        int stepStatus = SCRIPT_CONTINUE;
        while (stepStatus == SCRIPT_CONTINUE && left > 0) {
            --left;
            stepStatus = stepwise.ExecuteStatement();
            // Mirrors the charge of a run: one for the statement, then the bytes it built. The
            // minimum keeps the unsigned count from wrapping below zero when a statement builds
            // more than is left.
            left -= std::min(stepwise.TakeBytesBuilt(), left);
        }

        const int status = system.RunScriptByName("t", "");
        // The first budget that lets the run end finishes the search. The ended context is no
        // longer listed, so only the status is compared.
        if (status == SCRIPT_END) {
            endedAt = budget;
            EXPECT_EQ(stepStatus, SCRIPT_END) << "budget " << budget;
            break;
        }
        ASSERT_EQ(status, SCRIPT_STOPPED) << "budget " << budget;
        ASSERT_EQ(stepStatus, SCRIPT_CONTINUE) << "budget " << budget;
        // The system is new in each round, so its first run has the id 1; a stopped context stays
        // listed and can be inspected.
        const CScriptContext* stopped = system.FindRunning(1);
        ASSERT_NE(stopped, nullptr);
        ASSERT_EQ(PictureOf(*stopped), PictureOf(stepwise)) << "budget " << budget;
    }
    // The loop ran to its end: every stop on the way was compared.
    EXPECT_GT(endedAt, 300u);
}
