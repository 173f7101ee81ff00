// The description of a winning hand: its special-hand and wait words, the
// fan counters the judges fill, and the melds the hand splits into.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rules {

namespace meld_kind {
inline constexpr int kChow = 1;
inline constexpr int kPung = 2;
inline constexpr int kPair = 4;
inline constexpr int kKong = 8;
inline constexpr int kKnitted = 32;
inline constexpr int kSevenHonours = 64;
inline constexpr int kAllHonours = 128;
inline constexpr int kAll258 = 256;
} // namespace meld_kind

// Way word of a hu test and the hand word of a result.
namespace hu_way {
inline constexpr int kDiscard = 1;
inline constexpr int kSelfDrawn = 2;
inline constexpr int kRobGang = 4;
inline constexpr int kTenHonours = 8;
inline constexpr int kSevenPairs = 0x10;
inline constexpr int kKnitted = 0x20;
inline constexpr int kSevenHonours = 0x40;
inline constexpr int kAllHonours = 0x80;
inline constexpr int kAll258 = 0x1000000;
inline constexpr int kSpecialRequests = kSevenPairs | kKnitted | kSevenHonours | kAllHonours | kAll258;
} // namespace hu_way

namespace hu_wait {
inline constexpr int kJokerPair = 0x1;
inline constexpr int kPair = 0x10;
inline constexpr int kPung = 0x20;
inline constexpr int kMiddle = 0x40;
inline constexpr int kEdge = 0x80;
inline constexpr int kTwoSided = 0x100;
} // namespace hu_wait

// The variant's special-hand word: seven pairs alone.
inline constexpr int kVariantHuOptions = 22;

inline constexpr int kFanCounters = 32;
inline constexpr int kMaxMelds = 8;

// A negative shape -x: a joker whose natural shape is x fills that place.
struct MeldEntry {
    std::int32_t nKind;
    std::int32_t nShape[4];
    std::int32_t nSpare[2];
};
static_assert(sizeof(MeldEntry) == 28);

struct HuResult {
    std::int32_t nHand; // way bits and special-hand bits
    std::int32_t nWait; // wait bits
    std::int32_t nFlags[2];
    std::int32_t nFans[kFanCounters];
    std::int32_t nExtra[kFanCounters];
    std::int32_t nMeldCount;
    MeldEntry melds[kMaxMelds];
    std::int32_t nSpare[4];
};
static_assert(sizeof(HuResult) == 516);
static_assert(offsetof(HuResult, nFans) == 4 * 4);
static_assert(offsetof(HuResult, nMeldCount) == 68 * 4);
static_assert(offsetof(HuResult, melds) == 69 * 4);

// A joker's place in a meld being recorded; resolved to the negative shape of
// the joker kind that fills it.
inline constexpr int kJokerPlace = -1000;

// The places of a chow made of two held shapes a < b and one joker: the joker
// stands where the missing shape goes, last (a, a+1, J) or, when a+1 ends its
// run (a 9, the fourth wind, the last dragon), first (J, a, a+1); in the
// middle (a, J, a+2); in the gap of a wind set that skips a wind (a, J, a+3).
void ChowWithOneJoker(int a, int b, int (&places)[4]);

void ClearHuResult(HuResult& result);
// Words 0-3 OR-ed, the counters added; the meld list is not touched.
void MergeHuResult(HuResult& into, const HuResult& from);
// Appends a meld (dropped when the list is full).
void AddMeldShapes(HuResult& result, int kind, int s1, int s2, int s3, int s4);
// Appends a meld whose kJokerPlace places are filled by jokers taken from
// the two counters of the jokers it used, each as the negative shape of its
// kind, so that the meld names the joker that stands in it.
void AddJokerMeld(
    HuResult& result, int kind, const int (&places)[4], int& jokers1, int& jokers2, int jokerShape1, int jokerShape2);

int CountKongMelds(const HuResult& result);
int CountJokerTilesInMelds(const HuResult& result);
int JokerMeldIsNatural(const MeldEntry& meld, int j1, int j2, std::uint32_t opts);
int CheckJokerMeldsNatural(const HuResult& result, int j1, int j2, std::uint32_t opts);

} // namespace rules
