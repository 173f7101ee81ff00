#include "engine/render/SimdRows.h"

#if defined(__SSE2__)
#include <immintrin.h>

// The arithmetic is the scalar Over of PixelBlend.h on 16-bit channels: the
// colour channels blended, alpha the larger of the two alphas, or a copy of
// the source colour with a' where the destination is clear; pixels of alpha 0
// are kept. The sums stay below 65536, so 16-bit lanes are exact.
namespace {

int OverRowSse2(DWORD* d, const BYTE* s, int count, DWORD f)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi32(static_cast<int>(f));
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i full = _mm_set1_epi16(255);
    const bool translucent = f < 256;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i a = _mm_srli_epi32(src, 24);
        const __m128i ap = translucent ? _mm_srli_epi32(_mm_mullo_epi16(a, factor), 8) : a;
        const __m128i twice = _mm_or_si128(ap, _mm_slli_epi32(ap, 16));
        const __m128i apLow = _mm_unpacklo_epi32(twice, twice);
        const __m128i apHigh = _mm_unpackhi_epi32(twice, twice);
        const __m128i mixLow
            = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), apLow),
                                 _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, apLow))),
                8);
        const __m128i mixHigh
            = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), apHigh),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, apHigh))),
                8);
        const __m128i dstAlpha = _mm_srli_epi32(dst, 24);
        const __m128i alpha = _mm_slli_epi32(_mm_max_epi16(dstAlpha, ap), 24);
        const __m128i blended = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(mixLow, mixHigh), colourMask), alpha);
        const __m128i copied = _mm_or_si128(_mm_and_si128(src, colourMask), _mm_slli_epi32(ap, 24));
        const __m128i clearDst = _mm_cmpeq_epi32(dstAlpha, zero);
        const __m128i drawn = _mm_or_si128(_mm_and_si128(clearDst, copied), _mm_andnot_si128(clearDst, blended));
        const __m128i skip = _mm_cmpeq_epi32(a, zero);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, drawn)));
    }
    return i;
}

#if defined(__x86_64__)
// The same, eight pixels at a time, where the processor has AVX2.
__attribute__((target("avx2"))) int OverRowAvx2(DWORD* d, const BYTE* s, int count, DWORD f)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set1_epi32(static_cast<int>(f));
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i full = _mm256_set1_epi16(255);
    const bool translucent = f < 256;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i a = _mm256_srli_epi32(src, 24);
        const __m256i ap = translucent ? _mm256_srli_epi32(_mm256_mullo_epi16(a, factor), 8) : a;
        const __m256i twice = _mm256_or_si256(ap, _mm256_slli_epi32(ap, 16));
        const __m256i apLow = _mm256_unpacklo_epi32(twice, twice);
        const __m256i apHigh = _mm256_unpackhi_epi32(twice, twice);
        const __m256i mixLow
            = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, zero), apLow),
                                    _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), _mm256_sub_epi16(full, apLow))),
                8);
        const __m256i mixHigh = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, zero), apHigh),
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), _mm256_sub_epi16(full, apHigh))),
            8);
        const __m256i dstAlpha = _mm256_srli_epi32(dst, 24);
        const __m256i alpha = _mm256_slli_epi32(_mm256_max_epi16(dstAlpha, ap), 24);
        const __m256i blended
            = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(mixLow, mixHigh), colourMask), alpha);
        const __m256i copied = _mm256_or_si256(_mm256_and_si256(src, colourMask), _mm256_slli_epi32(ap, 24));
        const __m256i clearDst = _mm256_cmpeq_epi32(dstAlpha, zero);
        const __m256i drawn
            = _mm256_or_si256(_mm256_and_si256(clearDst, copied), _mm256_andnot_si256(clearDst, blended));
        const __m256i skip = _mm256_cmpeq_epi32(a, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
            _mm256_or_si256(_mm256_and_si256(skip, dst), _mm256_andnot_si256(skip, drawn)));
    }
    return i;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

int OverRowSimd(DWORD* d, const BYTE* s, int count, DWORD f)
{
#if defined(__x86_64__)
    if (HasAvx2()) {
        const int done = OverRowAvx2(d, s, count, f);
        return done + OverRowSse2(d + done, s + 4 * done, count - done, f);
    }
#endif
    return OverRowSse2(d, s, count, f);
}

int KeyedCopyRowSimd(DWORD* d, const BYTE* s, int count)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i keep = _mm_cmpeq_epi32(_mm_srli_epi32(src, 24), zero);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(keep, dst), _mm_andnot_si128(keep, src)));
    }
    return i;
}

#else

int OverRowSimd(DWORD*, const BYTE*, int, DWORD)
{
    return 0;
}
int KeyedCopyRowSimd(DWORD*, const BYTE*, int)
{
    return 0;
}

#endif
