/*
 * Small helpers for a game table: random draws and shuffles, elapsed time, stake levels, and tests
 * over plain int arrays. They keep no state of their own; the random functions draw from the
 * source passed in, or from the process-wide one in the shorter overloads. Level lookups run from
 * a value through GetLevel to an index shared by both tables.
 */
#include "rules/TableFunctions.h"

#include "foundation/IntMath.h"
#include "platform/base/SaturatingInt.h"

#include <cstring>

namespace rules {

// Must stay ascending, since GetLevel searches from the top, and must keep one entry per entry of
// LevelMultipliers.
const int LevelThresholds[20] = { 0, 10, 30, 60, 100, 200, 400, 640, 920, 1240, 2140, 4640, 7390, 10390, 13640, 20640,
    35640, 51640, 68640, 86640 };
const int LevelMultipliers[20] = { 1, 2, 3, 4, 5, 10, 12, 14, 16, 18, 50, 55, 60, 65, 70, 150, 160, 170, 180, 190 };

int RandomBelow(platform::RandomSource& random, int n)
{
    return n <= 0 ? 0 : static_cast<int>(random.Below(static_cast<std::uint32_t>(n)));
}

int RandomBelow(int n)
{
    return RandomBelow(platform::RandomSource::Process(), n);
}

// Both ends are included: 3 and 7 give a span of 5, so 3 plus a draw of 0 to 4. The span is taken
// in 64 bits because b - a can overflow an int. A b below a returns a.
int RandomBetween(platform::RandomSource& random, int a, int b)
{
    if (a == b) {
        return b;
    }
    const long long span = static_cast<long long>(b) - a + 1;
    if (span <= 0) {
        return a;
    }
    return static_cast<int>(a + static_cast<long long>(random.Below(static_cast<std::uint32_t>(span))));
}

int RandomBetween(int a, int b)
{
    return RandomBetween(platform::RandomSource::Process(), a, b);
}

int RollDice(platform::RandomSource& random, int& d1, int& d2, int)
{
    d1 = RandomBelow(random, 6) + 1;
    d2 = RandomBelow(random, 6) + 1;
    return 1;
}

// Overwrites array with the numbers 0 to n - 1 in random order; its old contents are not read. A
// number already used is drawn again, so the count of draws varies.
int ShuffleTiles(platform::RandomSource& random, int* array, int n, int)
{
    if (n <= 0) {
        return 1;
    }
    std::vector<char> used(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        int j = 0;
        do {
            j = RandomBelow(random, n);
        } while (used[static_cast<std::size_t>(j)]);
        used[static_cast<std::size_t>(j)] = 1;
        array[i] = j;
    }
    return 1;
}

// A tick of 0 means no start time and returns 0. Past the limit, the time reads as zero though the
// result is still 1. Minutes repeat the seconds rather than add to them: 125 seconds gives 125 and
// 2.
int ElapsedSince(const platform::TickClock& clock, DWORD tick, int& seconds, int& minutes, int limit)
{
    if (tick == 0) {
        seconds = 0;
        minutes = 0;
        return 0;
    }
    const DWORD elapsed = (clock.Ticks() - tick) / 1000u;
    seconds = elapsed > static_cast<DWORD>(limit < 0 ? 0 : limit) ? 0 : static_cast<int>(elapsed);
    minutes = seconds / 60;
    return 1;
}

int GetLevel(int value, int base)
{
    if (value <= 0) {
        return 0;
    }
    for (int i = 19; i >= 0; --i) {
        // With base 100, a value of 3500 reaches 3000 but not 6000, so the level is 2. The product
        // needs 64 bits: a base of 30000 times the top threshold exceeds an int.
        if (static_cast<long long>(value) >= static_cast<long long>(base) * LevelThresholds[i]) {
            return i;
        }
    }
    return 0;
}

// The lowest value sets the level for everyone: 3500 and 900 with base 100 give level 0 and
// multiplier 1.
int GetLevelMultiplier(const int* values, int, int n, int base)
{
    if (n <= 0) {
        return LevelMultipliers[0];
    }
    int lowest = values[0];
    for (int i = 1; i < n; ++i) {
        lowest = values[i] < lowest ? values[i] : lowest;
    }
    return LevelMultipliers[GetLevel(lowest, base)];
}

int DepositUnitOfValues(const int* values, int factor, int n)
{
    int lowest = n > 0 ? values[0] : 0;
    for (int i = 1; i < n; ++i) {
        lowest = values[i] < lowest ? values[i] : lowest;
    }
    // The floor of 100 keeps the argument of IntLog2 at 1 or more. A lowest value of 450 with
    // factor 25 gives 4 * 3 = 12.
    const int m = lowest < 100 ? 100 : lowest;
    return PowerOfTwo(IntLog2(m / 100)) * (factor / 10 + 1);
}

const char* LookupLevelName(const LevelNameMap& map, int level, char* out, int outSize)
{
    if (outSize <= 0) {
        return out;
    }
    // An unknown level thus yields an empty string.
    out[0] = 0;
    CopyLevelName(map, level, out, outSize);
    return out;
}

int CopyLevelName(const LevelNameMap& map, int level, char* out, int outSize)
{
    const auto found = map.find(level);
    if (found == map.end() || outSize <= 0) {
        return 0;
    }
    // The name starts 4 characters into the entry and may fill 32 without a terminator, hence
    // strnlen.
    const char* name = found->second.data() + 4;
    const std::size_t length = strnlen(name, 32);
    // Leaves room for the terminator: a 10-character name in an outSize of 8 is cut to 7.
    const std::size_t copied
        = length < static_cast<std::size_t>(outSize) ? length : static_cast<std::size_t>(outSize) - 1;
    std::memcpy(out, name, copied);
    out[copied] = 0;
    return 1;
}

// Each value must carry the whole mask, not just part of it; an empty array passes.
int AllHaveBits(const int* values, int n, int bits)
{
    for (int i = 0; i < n; ++i) {
        if ((values[i] & bits) != bits) {
            return 0;
        }
    }
    return 1;
}

int AnyHasBits(const int* values, int n, int bits)
{
    for (int i = 0; i < n; ++i) {
        if ((values[i] & bits) == bits) {
            return 1;
        }
    }
    return 0;
}

int AllChairsHave2(const int* values, int n)
{
    return AllHaveBits(values, n, 0x2);
}
int AllChairsHave4(const int* values, int n)
{
    return AllHaveBits(values, n, 0x4);
}
int AllChairsHave4000(const int* values, int n)
{
    return AllHaveBits(values, n, 0x4000);
}

void FillMinusOne(int* buffer, int n)
{
    for (int i = 0; i < n; ++i) {
        buffer[i] = -1;
    }
}

int CountNonNegative(const int* values, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        count += values[i] >= 0;
    }
    return count;
}

int SumValues(const int* values, int n)
{
    // Summed in 64 bits so that only the final total is clamped to the int range.
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += values[i];
    }
    return platform::SaturateInt32(sum);
}

int CopyWallSlots(std::vector<WallSlot>& target, const std::vector<WallSlot>& source)
{
    target.assign(source.begin(), source.end());
    return static_cast<int>(target.size());
}

// Entries of -1 are empty places and may repeat.
int AllDistinct(const int* values, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (values[i] != -1 && values[i] == values[j]) {
                return 0;
            }
        }
    }
    return 1;
}

int ContainsValue(const int* values, int n, int v)
{
    if (v < 0) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        if (values[i] != -1 && values[i] == v) {
            return 1;
        }
    }
    return 0;
}

// Repeats in wanted are not counted: one 3 in values satisfies two wanted 3s. Wanted entries of -1
// are skipped.
int ContainsAll(const int* values, int n, const int* wanted, int m)
{
    for (int i = 0; i < m; ++i) {
        if (wanted[i] != -1 && !ContainsValue(values, n, wanted[i])) {
            return 0;
        }
    }
    return 1;
}

int SameSet(const int* a, int n, const int* b, int m)
{
    return n == m && ContainsAll(a, n, b, m) && ContainsAll(b, m, a, n) ? 1 : 0;
}

} // namespace rules
