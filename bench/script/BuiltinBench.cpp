// The cost of calling a built-in from a script beside the interpreter's own
// statements: the same counted loop with an empty body, with one plain
// assignment, with a call of "RGB" and with "读取实体" of one key. "items"
// are loop rounds, so the per-round times compare directly; the built-in's
// cost over the assignment's is the call's own.
#include "script/builtins/BuiltinScriptSystem.h"
#include "tests/script/BuiltinTestEngine.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kRounds = 100'000;

std::string Loop(const std::string& name, const std::string& body)
{
    return "脚本开始 " + name
        + "(n, p);\r\n"
          "r = 1; g = 2; b = 3;\r\n"
          "从(i = 0; i < n; i = i + 1) {\r\n    "
        + body
        + "\r\n}\r\n"
          "脚本结束;\r\n";
}

void RunLoop(benchmark::State& state, const std::string& body)
{
    script_testing::BuiltinTestEngine engine;
    CBuiltinScriptSystem system(engine);
    system.EnableCreateFunctions();
    system.EnableEntityFunctions();
    system.EnableResourceFunctions();
    system.SetStatementBudget(0);
    if (system.LoadScripts(Loop("bench", body)) != 1) {
        state.SkipWithError("the script did not load");
        return;
    }
    CEntity* plane = engine.CreatePlane(4, 10, 20, 8, 8, 0, nullptr);
    const std::string arguments = std::to_string(kRounds) + "," + std::to_string(plane->GetId());
    for (auto _ : state) {
        if (system.RunScriptByName("bench", arguments) != SCRIPT_END || !engine.texts.empty()) {
            state.SkipWithError("the script did not end");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRounds);
}

void BM_EmptyLoop(benchmark::State& state)
{
    RunLoop(state, "");
}

void BM_AssignmentLoop(benchmark::State& state)
{
    RunLoop(state, "c = r;");
}

void BM_RgbCallLoop(benchmark::State& state)
{
    RunLoop(state, "c = RGB(r, g, b);");
}

void BM_ReadEntityCallLoop(benchmark::State& state)
{
    RunLoop(state, "c = 读取实体(p, \"宽度\");");
}

} // namespace

BENCHMARK(BM_EmptyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignmentLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbCallLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntityCallLoop)->Unit(benchmark::kMillisecond);
