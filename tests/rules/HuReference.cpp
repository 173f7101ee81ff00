/*
 * Decides a win by exhaustive search. ReferenceWins hands its own copy of the counts to Replace,
 * which puts a natural tile in place of each joker and, once none is left, asks SevenPairs and
 * Plain. Replace and Plain change the array in place and undo each change before going on, so
 * every attempt starts from the same counts.
 */
#include "tests/rules/HuReference.h"

namespace rules_test {

namespace {

using Counts = std::array<int, rules::kCountSize>;

constexpr int kShapes[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 31, 32, 33, 34, 35, 36, 37 };

bool Plain(Counts& c, bool pairTaken, bool kongs, bool pairRequired)
{
    int w = 1;
    // The lowest shape still held has to go into some meld, so trying the melds of that shape
    // alone misses no solution.
    while (w < rules::kCountSize && c[w] == 0) {
        ++w;
    }
    if (w == rules::kCountSize) {
        return pairTaken || !pairRequired;
    }
    bool ok = false;
    if (kongs && c[w] >= 4) {
        c[w] -= 4;
        ok = Plain(c, pairTaken, kongs, pairRequired);
        c[w] += 4;
    }
    if (!ok && c[w] >= 3) {
        c[w] -= 3;
        ok = Plain(c, pairTaken, kongs, pairRequired);
        c[w] += 3;
    }
    if (!ok && !pairTaken && c[w] >= 2) {
        c[w] -= 2;
        ok = Plain(c, true, kongs, pairRequired);
        c[w] += 2;
    }
    // A chow starts at rank 7 at most: 17 gives 17 18 19, while 18 would run out of its suit.
    // Honours, from 31 up, fail w < 30.
    if (!ok && w < 30 && w % 10 <= 7 && c[w + 1] > 0 && c[w + 2] > 0) {
        --c[w];
        --c[w + 1];
        --c[w + 2];
        ok = Plain(c, pairTaken, kongs, pairRequired);
        ++c[w];
        ++c[w + 1];
        ++c[w + 2];
    }
    return ok;
}

bool SevenPairs(const Counts& c)
{
    int total = 0;
    for (int shape = 1; shape < rules::kCountSize; ++shape) {
        if (c[shape] % 2 != 0 || c[shape] > 4) {
            return false;
        }
        total += c[shape];
    }
    return total == 14;
}

bool Replace(Counts& c, int jokers, int from, bool kongs, bool pairRequired, bool sevenPairs)
{
    if (jokers == 0) {
        if (sevenPairs && SevenPairs(c)) {
            return true;
        }
        return Plain(c, false, kongs, pairRequired);
    }
    // Jokers are interchangeable: replace them in non-decreasing shape order.
    for (int i = from; i < static_cast<int>(sizeof kShapes / sizeof kShapes[0]); ++i) {
        ++c[kShapes[i]];
        const bool ok = Replace(c, jokers - 1, i, kongs, pairRequired, sevenPairs);
        --c[kShapes[i]];
        if (ok) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ReferenceWins(Counts counts, int jokers, bool kongsAllowed, bool pairRequired, bool sevenPairs)
{
    return Replace(counts, jokers, 0, kongsAllowed, pairRequired, sevenPairs);
}

} // namespace rules_test
