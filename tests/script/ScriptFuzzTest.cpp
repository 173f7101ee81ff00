// A deterministic mutation loop over the compiler and the interpreter: texts
// cut, joined and sprinkled with the bytes that matter (quotes, braces,
// brackets, separators, lead bytes of double-byte characters) must load and
// run to an end, a wait or an error, never a crash. Bounded: a fixed seed, a
// fixed number of rounds, a small statement budget per run.
#include "ScriptTestSystem.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using script_testing::TestScriptSystem;

namespace {

const std::vector<std::string> kSeeds = {
    "脚本开始 t(a, b);\r\nx = a * b + -c;\r\n如果(x > 1) { 结果(x); } 否则 { 结果(\"no\"); }\r\n脚本结束;\r\n",
    "脚本开始 loop();\r\n从(i = 0; i < 5; i = i + 1) { 当(j < i) { j = j + 1; 如果(j == 3) { 跳出; } } "
    "}\r\n脚本结束;\r\n",
    "脚本开始 sel(v);\r\n匹配 v; 标记 1; 结果(1); 标记 2; 返回; 匹配完毕;\r\n标记 top; 跳转 top;\r\n脚本结束;\r\n",
    "脚本开始 calls();\r\n并行; sel(2); loop(); 等待(1); 变量 s = \"a;b//c\";\r\n全局变量 g = 1;\r\n"
    "f(a, g(b, (c)), \"x,y\"); // comment\r\n脚本结束;\r\n",
    "脚本开始 ops();\r\n解释器 1.0; 整数; 传出 1, 2; 运算 %; 小数; 传出 1.5, 0; 运算 /; 字符; 句柄; 默认类型;\r\n"
    "传入 p; 函数 @p; 返回;\r\n脚本结束;\r\n",
};

const std::vector<std::string> kInserts = {
    "\"",
    "{",
    "}",
    "(",
    ")",
    ";",
    ",",
    "=",
    "-",
    "//",
    "\r\n",
    "\x81",
    "\x81\x7C",
    "\x81\x7D",
    "\xFE",
    "脚本开始 ",
    "脚本结束;",
    "如果(",
    "当(1) {",
    "从(",
    "%WhileStart%",
    "%ForBeGin%",
    "匹配完毕",
    "标记 ",
    "跳出;",
    std::string(40, '('),
    std::string(300, 'n') + "=",
    std::string(1100, 'v'),
    std::string("\0", 1),
};

std::string Mutate(std::mt19937& random, std::string text)
{
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 5) {
        case 0:
            text.insert(at, kInserts[random() % kInserts.size()]);
            break;
        case 1:
            if (at < text.size())
                text.erase(at, 1 + random() % 8);
            break;
        case 2:
            if (at < text.size())
                text[at] = static_cast<char>(random() % 256);
            break;
        case 3: {
            const std::string& other = kSeeds[random() % kSeeds.size()];
            const std::size_t from = random() % other.size();
            text.insert(at, other.substr(from, random() % 64));
            break;
        }
        default:
            if (at < text.size())
                text.insert(at, text.substr(at, random() % 32));
            break;
        }
    }
    return text;
}

} // namespace

TEST(ScriptFuzz, MutatedScriptsLoadAndRunWithoutHarm)
{
    std::mt19937 random(20261215);
    constexpr int kRounds = 3000;
    int loaded = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::string text;
        const int parts = 1 + static_cast<int>(random() % 3);
        for (int p = 0; p < parts; ++p)
            text += Mutate(random, kSeeds[random() % kSeeds.size()]);
        TestScriptSystem system;
        system.SetStatementBudget(2000);
        system.SetCallDepthLimit(16);
        const int result = system.LoadScripts(text);
        ASSERT_GE(result, -1);
        for (const char* name : { "t", "loop", "sel", "calls", "ops" }) {
            if (system.FindTemplate(name) == nullptr)
                continue;
            ++loaded;
            const int status = system.RunScriptByName(name, "1, 2, 3");
            ASSERT_TRUE(
                status == SCRIPT_END || status == SCRIPT_WAITING || status == SCRIPT_ERROR || status == SCRIPT_STOPPED)
                << status;
            system.DispatchAll();
        }
    }
    // The mutations must leave enough scripts whole for the runs to matter.
    EXPECT_GT(loaded, kRounds / 2);
}
