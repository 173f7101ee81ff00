// Free functions the table chain shares: random numbers, dice, the tile
// permutation, elapsed time, levels and units, flag tests and small array
// utilities.
#pragma once

#include "platform/base/Random.h"
#include "platform/base/TickClock.h"
#include "rules/TableTypes.h"

namespace rules {

extern const int LevelThresholds[20];
extern const int LevelMultipliers[20];

// Randomness comes from one generator seeded once from the operating system
// (or a seeded one in tests), never from the time: deals, dice and banker
// must not be predictable. k only told the old seeding apart and is unused.
int RandomBelow(platform::RandomSource& random, int n);
int RandomBelow(int n);
int RandomBetween(platform::RandomSource& random, int a, int b);
int RandomBetween(int a, int b);
int RollDice(platform::RandomSource& random, int& d1, int& d2, int k);
int ShuffleTiles(platform::RandomSource& random, int* array, int n, int k);

int ElapsedSince(const platform::TickClock& clock, DWORD tick, int& seconds, int& minutes, int limit);
int GetLevel(int value, int base);
int GetLevelMultiplier(const int* values, int ignored, int n, int base);
int DepositUnitOfValues(const int* values, int factor, int n);
const char* LookupLevelName(const LevelNameMap& map, int level, char* out, int outSize);
int CopyLevelName(const LevelNameMap& map, int level, char* out, int outSize);

int AllHaveBits(const int* values, int n, int bits);
int AnyHasBits(const int* values, int n, int bits);
int AllChairsHave2(const int* values, int n);
int AllChairsHave4(const int* values, int n);
int AllChairsHave4000(const int* values, int n);
void FillMinusOne(int* buffer, int n);
int CountNonNegative(const int* values, int n);
int SumValues(const int* values, int n);
int CopyWallSlots(std::vector<WallSlot>& target, const std::vector<WallSlot>& source);
int AllDistinct(const int* values, int n);
int ContainsValue(const int* values, int n, int v);
int ContainsAll(const int* values, int n, const int* wanted, int m);
int SameSet(const int* a, int n, const int* b, int m);

} // namespace rules
