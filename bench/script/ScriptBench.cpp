// The same loop-heavy script in the engine's script language and in Lua 5.4:
// a counted loop whose body adds, multiplies, takes a remainder and tests it.
// "items" are loop rounds, so items per second compare directly; the script
// side also counts its lowered statements per second.
#include "script/ScriptSystem.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <lua.hpp>
#include <string>

namespace {

class BenchHost : public ScriptHost {
public:
    void PostScriptEvent(int, int) override { }
    void PostScriptEventAfter(unsigned, int, int) override { }
    void ShowText(const std::string& markup) override { lastText = markup; }
    std::string lastText;
};

const char* const kScript = "脚本开始 bench(n);\r\n"
                            "s = 0;\r\n"
                            "从(i = 0; i < n; i = i + 1) {\r\n"
                            "    s = s + i * 3 % 7;\r\n"
                            "    如果(s > 1000) { s = s - 1000; }\r\n"
                            "}\r\n"
                            "传出 s;\r\n"
                            "返回;\r\n"
                            "脚本结束;\r\n";

const char* const kLua = "local n = ...\n"
                         "local s = 0\n"
                         "local i = 0\n"
                         "while i < n do\n"
                         "    s = s + i * 3 % 7\n"
                         "    if s > 1000 then s = s - 1000 end\n"
                         "    i = i + 1\n"
                         "end\n"
                         "return s\n";

constexpr int kRounds = 100'000;

// Counts the statements a run executes by running the same context step by step.
long long CountStatements(CScriptSystem& system)
{
    CScriptContext context = *system.FindTemplate("bench");
    context.ClearArgs();
    context.SetArgs(std::to_string(kRounds));
    long long count = 0;
    while (context.ExecuteStatement() != SCRIPT_END)
        ++count;
    return count + 1;
}

void RunScriptLoop(benchmark::State& state, std::uint64_t budget)
{
    BenchHost host;
    CScriptSystem system(host);
    system.SetStatementBudget(budget);
    if (system.LoadScripts(kScript) != 1) {
        state.SkipWithError("the script did not load");
        return;
    }
    const long long statements = CountStatements(system);
    const std::string arguments = std::to_string(kRounds);
    for (auto _ : state) {
        const int status = system.RunScriptByName("bench", arguments);
        if (status != SCRIPT_END) {
            state.SkipWithError("the script did not end");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRounds);
    state.counters["statements/s"]
        = benchmark::Counter(static_cast<double>(statements) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["statements/round"] = static_cast<double>(statements) / kRounds;
}

void BM_ScriptLoop(benchmark::State& state)
{
    RunScriptLoop(state, 0);
}

// As the client runs its scripts: every statement and byte counted against the default budget.
void BM_ScriptLoopWithBudget(benchmark::State& state)
{
    RunScriptLoop(state, CScriptSystem::kDefaultStatementBudget);
}

void BM_LuaLoop(benchmark::State& state)
{
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_loadstring(lua, kLua) != LUA_OK) {
        state.SkipWithError("the Lua chunk did not load");
        lua_close(lua);
        return;
    }
    const int chunk = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, chunk);
        lua_pushinteger(lua, kRounds);
        if (lua_pcall(lua, 1, 1, 0) != LUA_OK) {
            state.SkipWithError("the Lua chunk failed");
            break;
        }
        benchmark::DoNotOptimize(lua_tointeger(lua, -1));
        lua_pop(lua, 1);
    }
    state.SetItemsProcessed(state.iterations() * kRounds);
    // Four source statements a round: the test, the two assignments, the "if".
    state.counters["statements/s"]
        = benchmark::Counter(4.0 * kRounds * state.iterations(), benchmark::Counter::kIsRate);
    lua_close(lua);
}

} // namespace

BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLoopWithBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);
