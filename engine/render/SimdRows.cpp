#include "engine/render/SimdRows.h"

#include "engine/render/CpuFeatures.h"

#if defined(__SSE2__)
#include <immintrin.h>

// The arithmetic is the scalar Over of PixelBlend.h on 16-bit channels: the
// colour channels blended, alpha the larger of the two alphas, or a copy of
// the source colour with a' where the destination is clear; pixels of alpha 0
// are kept. The sums stay below 65536, so 16-bit lanes are exact.
//
// Most sprites are opaque but for their edges. At full strength an opaque
// source pixel leaves nothing of the destination's colour: each channel is
// (s * 255) >> 8, which is s - 1 (0 stays 0), over a destination of any alpha
// but 0, where the source is copied; the alpha is 255 either way. Runs of
// such pixels take that short way, runs of clear ones are skipped, both with
// the very results of the blend.
namespace {

int OverRowSse2(DWORD* d, const BYTE* s, int count, DWORD f)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi32(static_cast<int>(f));
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i one = _mm_set1_epi32(0x00010101);
    const bool translucent = f < 256;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i sourceAlpha = _mm_and_si128(src, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, zero)) == 0xFFFF)
            continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i clearDst = _mm_cmpeq_epi32(_mm_and_si128(dst, alphaMask), zero);
        if (!translucent && _mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, alphaMask)) == 0xFFFF) {
            const __m128i darker = _mm_subs_epu8(src, one);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                _mm_or_si128(
                    _mm_or_si128(_mm_and_si128(clearDst, src), _mm_andnot_si128(clearDst, darker)), alphaMask));
            continue;
        }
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
        const __m128i drawn = _mm_or_si128(_mm_and_si128(clearDst, copied), _mm_andnot_si128(clearDst, blended));
        const __m128i skip = _mm_cmpeq_epi32(a, zero);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, drawn)));
    }
    return i;
}

#if defined(__x86_64__)
// The same, eight pixels at a time, where the processor has AVX2.
struct OverAvx2 {
    __m256i zero;
    __m256i factor;
    __m256i colourMask;
    __m256i full;
    __m256i alphaMask;
    __m256i one;
    bool translucent;
};

__attribute__((target("avx2"))) OverAvx2 MakeOverAvx2(DWORD f)
{
    return OverAvx2 { _mm256_setzero_si256(), _mm256_set1_epi32(static_cast<int>(f)), _mm256_set1_epi32(0x00FFFFFF),
        _mm256_set1_epi16(255), _mm256_set1_epi32(static_cast<int>(0xFF000000u)), _mm256_set1_epi32(0x00010101),
        f < 256 };
}

__attribute__((target("avx2"), always_inline)) inline bool AllClear(const OverAvx2& k, __m256i src)
{
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, k.alphaMask), k.zero)) == -1;
}

// Eight opaque source pixels at full strength: s - 1 in each colour channel
// (the alpha byte stays 255), or the source itself over a clear pixel.
__attribute__((target("avx2"), always_inline)) inline __m256i OpaqueBlockAvx2(
    const OverAvx2& k, __m256i src, __m256i dst)
{
    const __m256i darker = _mm256_subs_epu8(src, k.one);
    const __m256i clearDst = _mm256_cmpeq_epi32(_mm256_and_si256(dst, k.alphaMask), k.zero);
    if (_mm256_testz_si256(clearDst, clearDst))
        return darker;
    return _mm256_blendv_epi8(darker, src, clearDst);
}

// Eight destination pixels with eight source pixels over them.
__attribute__((target("avx2"), always_inline)) inline __m256i OverBlockAvx2(const OverAvx2& k, __m256i src, __m256i dst)
{
    const __m256i sourceAlpha = _mm256_and_si256(src, k.alphaMask);
    const __m256i clearDst = _mm256_cmpeq_epi32(_mm256_and_si256(dst, k.alphaMask), k.zero);
    if (!k.translucent && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sourceAlpha, k.alphaMask)) == -1)
        return OpaqueBlockAvx2(k, src, dst);
    const __m256i a = _mm256_srli_epi32(src, 24);
    const __m256i ap = k.translucent ? _mm256_srli_epi32(_mm256_mullo_epi16(a, k.factor), 8) : a;
    const __m256i twice = _mm256_or_si256(ap, _mm256_slli_epi32(ap, 16));
    const __m256i apLow = _mm256_unpacklo_epi32(twice, twice);
    const __m256i apHigh = _mm256_unpackhi_epi32(twice, twice);
    const __m256i mixLow
        = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, k.zero), apLow),
                                _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, k.zero), _mm256_sub_epi16(k.full, apLow))),
            8);
    const __m256i mixHigh = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, k.zero), apHigh),
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, k.zero), _mm256_sub_epi16(k.full, apHigh))),
        8);
    const __m256i dstAlpha = _mm256_srli_epi32(dst, 24);
    const __m256i alpha = _mm256_slli_epi32(_mm256_max_epi16(dstAlpha, ap), 24);
    const __m256i blended
        = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(mixLow, mixHigh), k.colourMask), alpha);
    const __m256i copied = _mm256_or_si256(_mm256_and_si256(src, k.colourMask), _mm256_slli_epi32(ap, 24));
    const __m256i drawn = _mm256_blendv_epi8(blended, copied, clearDst);
    const __m256i skip = _mm256_cmpeq_epi32(a, k.zero);
    return _mm256_blendv_epi8(drawn, dst, skip);
}

// Every pixel of a row: blocks of eight, then the last few through a mask.
// Whole blocks of opaque or of clear pixels, most of a sprite, are told
// apart by one test each before anything else is worked out; over a target
// without clear pixels an opaque block is s - 1 whatever lies under it.
template <bool NoClearTarget>
__attribute__((target("avx2"), always_inline)) inline void OverRowWholeAvx2(
    const OverAvx2& k, DWORD* d, const BYTE* s, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        if (!k.translucent && _mm256_testc_si256(src, k.alphaMask)) {
            if constexpr (NoClearTarget) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_subs_epu8(src, k.one));
                continue;
            }
            const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), OpaqueBlockAvx2(k, src, dst));
            continue;
        }
        if (_mm256_testz_si256(src, k.alphaMask))
            continue;
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), OverBlockAvx2(k, src, dst));
    }
    if (i == count)
        return;
    // Lanes below the count are on; the others load 0 (clear) and are not stored.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), lanes);
    const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + 4 * i), mask);
    if (AllClear(k, src))
        return;
    const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + i), mask);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, OverBlockAvx2(k, src, dst));
}

__attribute__((target("avx2"))) int OverRowAvx2(DWORD* d, const BYTE* s, int count, DWORD f)
{
    const OverAvx2 k = MakeOverAvx2(f);
    const int whole = count - count % 8;
    OverRowWholeAvx2<false>(k, d, s, whole);
    return whole;
}

template <bool NoClearTarget>
__attribute__((target("avx2"))) void OverRectAvx2(
    DWORD* d, int targetStride, const BYTE* s, int sourceStride, int width, int rows, DWORD f)
{
    const OverAvx2 k = MakeOverAvx2(f);
    for (int row = 0; row < rows; ++row) {
        OverRowWholeAvx2<NoClearTarget>(k, d + static_cast<std::ptrdiff_t>(row) * targetStride,
            s + static_cast<std::ptrdiff_t>(row) * sourceStride * 4, width);
    }
}

#endif

} // namespace

int OverRowSimd(DWORD* d, const BYTE* s, int count, DWORD f)
{
#if defined(__x86_64__)
    if (CpuHasAvx2()) {
        const int done = OverRowAvx2(d, s, count, f);
        return done + OverRowSse2(d + done, s + 4 * done, count - done, f);
    }
#endif
    return OverRowSse2(d, s, count, f);
}

bool OverRectSimd(
    DWORD* d, int targetStride, const BYTE* s, int sourceStride, int width, int rows, DWORD f, bool noClearTarget)
{
#if defined(__x86_64__)
    if (CpuHasAvx2()) {
        if (noClearTarget)
            OverRectAvx2<true>(d, targetStride, s, sourceStride, width, rows, f);
        else
            OverRectAvx2<false>(d, targetStride, s, sourceStride, width, rows, f);
        return true;
    }
#endif
    return false;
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
bool OverRectSimd(DWORD*, int, const BYTE*, int, int, int, DWORD, bool)
{
    return false;
}
int KeyedCopyRowSimd(DWORD*, const BYTE*, int)
{
    return 0;
}

#endif
