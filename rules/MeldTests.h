// Whether a hand may claim a tile as a chi, peng or gang, holds a concealed
// gang, or holds a flower. Results are claim-kind bits.
#pragma once

#include <cstdint>

namespace rules {

namespace claim_kind {
inline constexpr int kPeng = 1;
inline constexpr int kGang = 2;
inline constexpr int kChi = 4;
inline constexpr int kHu = 8;
inline constexpr int kFlower = 16;
inline constexpr int kPass = 32;
} // namespace claim_kind

// Count-level tests on a 64-entry count array.
int HasPengShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts);
int HasGangShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts);
int HasChiShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts);
int FindFourShape(const int* counts, int tile, int j1, int j2, std::uint32_t opts, int& outShape);
int CanFlower(const int* counts, int tile, int j1, int j2, std::uint32_t opts);

// Adds the tile (none for a negative tile) to counts and moves the joker
// shapes into the two joker counters; with the substitute option the
// substitute tiles move onto joker 1's shape.
void AddTileTakeJokers(int* counts, int tile, int j1, int j2, std::uint32_t opts, int& jokers1, int& jokers2);
void TakeOutJokers(int* counts, int j1, int j2, std::uint32_t opts, int& jokers1, int& jokers2);

int HasSuitChow(const int* counts, int shape);
int HasHonourChow(const int* counts, int shape, std::uint32_t opts);
int HasChowWith(const int* counts, int shape, int j1, int j2, std::uint32_t opts);

// List-level tests: hand of n ids (negative entries empty); out receives the
// hand's ids that the meld would use, the rest -1 (n entries).
int CanPeng(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out);
int CanGang(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out);
int CanChi(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out);
int FindConcealedGang(const int* hand, int n, int tile, int j1, int j2, std::uint32_t opts, int* out);
int CanConcealedGang(const int* hand, int n, int j1, int j2, std::uint32_t opts, int* out);

} // namespace rules
