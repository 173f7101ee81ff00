// Winning-hand tests per second on a fixed random set of 14-tile hands with
// 0 to 3 jokers, beside the brute-force reference on the same hands.
#include "rules/HuTests.h"
#include "tests/rules/HuReference.h"
#include "tests/rules/RandomHands.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace rules;
using rules_test::RandomHand;

// Each joker count has its own set of 1024 hands, made on first request and kept until the process
// ends, so the returned reference stays valid. The count must be 0 to 3, as it indexes the array
// directly.
const std::vector<RandomHand>& HandsWith(int jokers)
{
    static std::vector<RandomHand> sets[4];
    std::vector<RandomHand>& hands = sets[jokers];
    if (hands.empty()) {
        // The seed depends only on the joker count, 7002 for two jokers, so the order in which the
        // benchmarks run does not change the hands.
        platform::RandomSource random(7000 + jokers);
        for (int i = 0; i < 1024; ++i) {
            hands.push_back(rules_test::MakeRandomHand(random, jokers));
        }
    }
    return hands;
}

// The winning tile of each hand, as a tile id.
std::vector<int> WinningTilesOf(const std::vector<RandomHand>& hands)
{
    std::vector<int> tiles;
    for (const RandomHand& hand : hands) {
        tiles.push_back(ShapeToTile(hand.tileShape, 0));
    }
    return tiles;
}

void CanHuWithTileBench(benchmark::State& state)
{
    const auto& hands = HandsWith(static_cast<int>(state.range(0)));
    // Converted before the timed loop, so the cost of ShapeToTile is not measured.
    const std::vector<int> tiles = WinningTilesOf(hands);
    std::size_t next = 0;
    int wins = 0;
    for (auto _ : state) {
        // Raising next here and reusing it below keeps hand and tile paired, as both vectors have
        // the same size; the first round uses index 1.
        const RandomHand& hand = hands[++next % hands.size()];
        HuResult result;
        wins += CanHuWithTile(hand.counts.data(), tiles[next % tiles.size()], rules_test::kRandomHandJoker, -1,
            kVariantRuleOptions, kVariantHuOptions, result, hu_way::kSelfDrawn);
        benchmark::DoNotOptimize(result);
    }
    state.counters["tests/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(wins);
}

void ReferenceBench(benchmark::State& state)
{
    const int jokers = static_cast<int>(state.range(0));
    const auto& hands = HandsWith(jokers);
    std::size_t next = 0;
    int wins = 0;
    for (auto _ : state) {
        const RandomHand& hand = hands[next++ % hands.size()];
        // A copy, because the cached hand is shared with the other benchmarks and must not change.
        auto natural = hand.counts;
        // The jokers are passed as a number, so their own count is cleared first; the winning tile
        // is added afterwards and stays even if it has the joker's shape.
        natural[rules_test::kRandomHandJokerShape] = 0;
        ++natural[hand.tileShape];
        wins += rules_test::ReferenceWins(natural, jokers, true, false, true);
    }
    state.counters["tests/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(wins);
}

BENCHMARK(CanHuWithTileBench)->DenseRange(0, 3);
BENCHMARK(ReferenceBench)->DenseRange(0, 3);

} // namespace

#include "rules/VariantTable.h"

namespace {

// One typical call of the variant's own search, as the table makes it for a
// self-drawn claim: the drawn tile is in the hand.
void VariantAnalyseHuBench(benchmark::State& state)
{
    rules::CVariantTable table;
    table.nJokerTile = rules_test::kRandomHandJoker;
    const auto& hands = HandsWith(static_cast<int>(state.range(0)));
    const std::vector<int> tiles = WinningTilesOf(hands);
    std::size_t next = 0;
    int wins = 0;
    for (auto _ : state) {
        const std::size_t i = ++next % hands.size();
        // Overwriting the counts each round also removes the winning tile added in the round
        // before, so tiles do not pile up.
        std::copy(hands[i].counts.begin(), hands[i].counts.end(), table.handCounts[0]);
        ++table.handCounts[0][hands[i].tileShape];
        HuResult result;
        // A positive return adds one win, anything else none.
        wins += table.AnalyseHu(0, tiles[i], result, hu_way::kSelfDrawn) > 0;
    }
    state.counters["tests/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(wins);
}

BENCHMARK(VariantAnalyseHuBench)->DenseRange(0, 3);

} // namespace
