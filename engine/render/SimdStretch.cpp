/*
 * Does the two mixes of a smooth stretch eight pixels at a time with AVX2. MixRowsSimd mixes two
 * rows with one weight; MixColumnsSimd mixes pairs of pixels from one row with a weight per
 * column, taken from ColumnTaps. Both bring their pixels to Mix8, which widens the channels to 16
 * bits, mixes them and packs them again. The caller finishes whatever the returned count leaves
 * over, so a row can be part vector and part scalar and both must give the same bytes.
 */
#include "engine/render/SimdStretch.h"

#include "engine/render/CpuFeatures.h"

#include <cstddef>

// Separate arrays let one load fetch the same field of eight neighbouring columns. The three stay
// equally long and share the sample's index.
ColumnTaps::ColumnTaps(std::span<const StretchSample> samples)
{
    first.reserve(samples.size());
    second.reserve(samples.size());
    weight.reserve(samples.size());
    for (const StretchSample& s : samples) {
        first.push_back(s.first);
        second.push_back(s.second);
        weight.push_back(static_cast<int>(s.weight));
    }
}

#if defined(__x86_64__)
#include <immintrin.h>

// A channel times 256 at most is 65280; with the rounding 0x80 it stays
// below 65536, so the sums of both products fit 16-bit lanes exactly.
namespace {

// Unpacked to 16 bits, pixels two by two in each 128-bit half: a pixel's
// weight is wanted in its four channels' lanes.
struct LaneWeights {
    // Weights for pixels 0, 1, 4 and 5, the order in which unpacklo yields them; high serves 2, 3,
    // 6 and 7.
    __m256i low;
    __m256i high;
};

// Repeats each 32-bit weight over four 16-bit lanes: 0x40 becomes 0x00400040, and unpacking that
// with itself doubles it. The weight must fit in 16 bits.
__attribute__((target("avx2"), always_inline)) inline LaneWeights Spread(__m256i weights)
{
    const __m256i twice = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    return { _mm256_unpacklo_epi32(twice, twice), _mm256_unpackhi_epi32(twice, twice) };
}

// For a 100, b 200 and weight 64: 100 * 192 + 200 * 64 = 32000, plus 128, shifted down 8, is 125.
// The shift must be the unsigned one, as sums can pass 32767.
__attribute__((target("avx2"), always_inline)) inline __m256i MixHalf(
    __m256i a, __m256i b, __m256i weight, __m256i whole, __m256i half)
{
    const __m256i keep = _mm256_sub_epi16(whole, weight);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, weight)), half), 8);
}

// Unpacking and packing both work within 128-bit halves, so the pixels come back in their first
// order. Mixed channels are at most 255, so the pack never saturates.
__attribute__((target("avx2"), always_inline)) inline __m256i Mix8(__m256i a, __m256i b, const LaneWeights& w)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i whole = _mm256_set1_epi16(256);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i low = MixHalf(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), w.low, whole, half);
    const __m256i high = MixHalf(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), w.high, whole, half);
    return _mm256_packus_epi16(low, high);
}

__attribute__((target("avx2"))) int MixRowsAvx2(
    DWORD* out, const DWORD* upper, const DWORD* lower, int count, DWORD weight)
{
    // One weight serves the whole row, so both halves are the same and Spread is not needed.
    const LaneWeights w { _mm256_set1_epi16(static_cast<short>(weight)),
        _mm256_set1_epi16(static_cast<short>(weight)) };
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), Mix8(a, b, w));
    }
    return x;
}

__attribute__((target("avx2"))) int MixColumnsAvx2(
    DWORD* out, const DWORD* mixed, int mixedCount, const ColumnTaps& taps, int begin, int end)
{
    // No gathers: where a processor's mitigations make them slow they cost
    // more than the scalar mix. Eight columns of a stretch up read a window
    // of at most eight source pixels, loaded at once and permuted.
    int x = begin;
    for (; x + 8 <= end; x += 8) {
        const int base = taps.first[static_cast<std::size_t>(x)];
        // Only the block's first and last columns are tested, which relies on the taps never
        // stepping backwards. With base 10, the last second index may be at most 17 and mixedCount
        // must be at least 18. A block that fails ends the loop, because the answer counts leading
        // columns.
        if (taps.second[static_cast<std::size_t>(x + 7)] - base > 7 || base + 8 > mixedCount)
            break;
        const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mixed + base));
        const __m256i origin = _mm256_set1_epi32(base);
        // The permute picks by position within the window, so source indices are made relative to
        // base, giving 0 to 7.
        const __m256i first
            = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.first.data() + x)), origin);
        const __m256i second
            = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.second.data() + x)), origin);
        const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.weight.data() + x));
        const __m256i a = _mm256_permutevar8x32_epi32(window, first);
        const __m256i b = _mm256_permutevar8x32_epi32(window, second);
        // Taps are indexed by x but out starts at begin, hence the difference.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (x - begin)), Mix8(a, b, Spread(weights)));
    }
    return x - begin;
}

} // namespace

int MixRowsSimd(DWORD* out, const DWORD* upper, const DWORD* lower, int count, DWORD weight)
{
    // The test must come before the call, as AVX2 instructions fault on a processor without them.
    return CpuHasAvx2() ? MixRowsAvx2(out, upper, lower, count, weight) : 0;
}

int MixColumnsSimd(DWORD* out, const DWORD* mixed, int mixedCount, const ColumnTaps& taps, int begin, int end)
{
    return CpuHasAvx2() ? MixColumnsAvx2(out, mixed, mixedCount, taps, begin, end) : 0;
}

#else

// Answering 0 leaves the whole row to the caller's scalar mix.
int MixRowsSimd(DWORD*, const DWORD*, const DWORD*, int, DWORD)
{
    return 0;
}
int MixColumnsSimd(DWORD*, const DWORD*, int, const ColumnTaps&, int, int)
{
    return 0;
}

#endif
