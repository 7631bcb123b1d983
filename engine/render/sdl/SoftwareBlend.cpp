// The row blends of SoftwareBlend.h.
#include "engine/render/sdl/SoftwareBlend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define MB_HAVE_AVX2_ROWS 1
#endif

namespace engine {
namespace softblend {

namespace {

// A row of ABGR8888 pixels laid onto ARGB8888 ones by `blend`, eight at a time where they are
// all opaque (copied) or all clear (skipped): every blend here copies an opaque pixel and keeps
// the target under a clear one.
template <Uint32 (*blend)(Uint32, Uint32)>
void blendRow(const Uint32* s, Uint32* d, int n) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        Uint32 all = 0xffffffffu, any = 0;
        for (int i = 0; i < 8; ++i) {
            all &= s[x + i];
            any |= s[x + i];
        }
        if ((any >> 24) == 0) continue;
        if ((all >> 24) == 0xff) {
            for (int i = 0; i < 8; ++i) {
                const Uint32 v = s[x + i];
                d[x + i] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | ((v >> 16) & 0xffu);
            }
            continue;
        }
        for (int i = 0; i < 8; ++i) d[x + i] = blend(s[x + i], d[x + i]);
    }
    for (; x < n; ++x) d[x] = blend(s[x], d[x]);
}

#if defined(__SSE2__)
// Four blendPixel at once: channels widened to 16 bits, the product (s - d) * a kept whole
// from its low and high halves so the shift rounds down as the scalar one does.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    // Source bytes R,G,B,A per pixel; the target's are B,G,R,A.
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    sLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    sHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i c255 = _mm_set1_epi16(255);
    auto mix = [&](__m128i sv, __m128i dv, __m128i av) {
        const __m128i diff = _mm_sub_epi16(sv, dv);
        const __m128i lo = _mm_mullo_epi16(diff, av), hi = _mm_mulhi_epi16(diff, av);
        const __m128i colour = _mm_and_si128(_mm_add_epi16(dv, _mm_or_si128(_mm_slli_epi16(hi, 8), _mm_srli_epi16(lo, 8))), c255);
        const __m128i alpha = _mm_add_epi16(av, _mm_srli_epi16(_mm_mullo_epi16(dv, _mm_sub_epi16(c255, av)), 8));
        return _mm_or_si128(_mm_andnot_si128(alphaLane, colour), _mm_and_si128(alphaLane, alpha));
    };
    const __m128i blended = _mm_packus_epi16(mix(sLo, dLo, aLo), mix(sHi, dHi, aHi));
    const __m128i copied = _mm_packus_epi16(sLo, sHi);
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a32, _mm_setzero_si128());
    const __m128i opaque = _mm_cmpeq_epi32(a32, _mm_set1_epi32(255));
    __m128i out = _mm_or_si128(_mm_and_si128(opaque, copied), _mm_andnot_si128(opaque, blended));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}
#endif

#if defined(MB_HAVE_AVX2_ROWS)
// Eight pixels at a time, on processors with AVX2; the same arithmetic as blendFour, so the
// same values.
// 16-bit channels (B,G,R,A of two pixels a lane) of source sv laid on target dv.
__attribute__((target("avx2"), always_inline)) inline __m256i mixAvx2(__m256i sv, __m256i dv) {
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i alphaLane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i av = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sv, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i diff = _mm256_sub_epi16(sv, dv);
    const __m256i lo = _mm256_mullo_epi16(diff, av), hi = _mm256_mulhi_epi16(diff, av);
    const __m256i colour =
        _mm256_and_si256(_mm256_add_epi16(dv, _mm256_or_si256(_mm256_slli_epi16(hi, 8), _mm256_srli_epi16(lo, 8))), c255);
    const __m256i alpha = _mm256_add_epi16(av, _mm256_srli_epi16(_mm256_mullo_epi16(dv, _mm256_sub_epi16(c255, av)), 8));
    return _mm256_or_si256(_mm256_andnot_si256(alphaLane, colour), _mm256_and_si256(alphaLane, alpha));
}

__attribute__((target("avx2"))) int blendPixelsAvx2(const Uint32* s, Uint32* d, int n) {
    // ABGR8888 bytes R,G,B,A to the target's B,G,R,A.
    const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                          10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i alphaBits = _mm256_set1_epi32(int(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        if (_mm256_testz_si256(sv, alphaBits)) continue;   // all clear
        const __m256i swapped = _mm256_shuffle_epi8(sv, swap);
        const __m256i a = _mm256_and_si256(sv, alphaBits);
        const __m256i opaque = _mm256_cmpeq_epi32(a, alphaBits);
        __m256i* dp = reinterpret_cast<__m256i*>(d + x);
        if (_mm256_movemask_epi8(opaque) == -1) {   // all opaque
            _mm256_storeu_si256(dp, swapped);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        const __m256i blended =
            _mm256_packus_epi16(mixAvx2(_mm256_unpacklo_epi8(swapped, zero), _mm256_unpacklo_epi8(dv, zero)),
                                mixAvx2(_mm256_unpackhi_epi8(swapped, zero), _mm256_unpackhi_epi8(dv, zero)));
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        const __m256i out = _mm256_blendv_epi8(blended, swapped, opaque);
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(out, dv, clear));
    }
    return x;
}

// x / 255 in every 16-bit lane, for x up to 255 * 255: (x * 0x8081) >> 23, exact in that range.
__attribute__((target("avx2"), always_inline)) inline __m256i div255Avx2(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// blendTrianglePixel eight at a time: each colour (s * a) / 255 + ((255 - a) * d) / 255, the
// alpha a + ((255 - a) * da) / 255, i.e. the same sum with 255 in place of a.
__attribute__((target("avx2"))) int blendTrianglePixelsAvx2(const Uint32* s, Uint32* d, int n) {
    const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                          10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i alphaBits = _mm256_set1_epi32(int(0xff000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i alphaLane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    auto half = [&](__m256i sv, __m256i dv) __attribute__((target("avx2"))) {
        const __m256i av = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sv, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m256i weight = _mm256_or_si256(_mm256_andnot_si256(alphaLane, av), _mm256_and_si256(alphaLane, c255));
        const __m256i keep = _mm256_sub_epi16(c255, av);
        return _mm256_add_epi16(div255Avx2(_mm256_mullo_epi16(sv, weight)), div255Avx2(_mm256_mullo_epi16(dv, keep)));
    };
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        if (_mm256_testz_si256(sv, alphaBits)) continue;   // all clear
        const __m256i swapped = _mm256_shuffle_epi8(sv, swap);
        __m256i* dp = reinterpret_cast<__m256i*>(d + x);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaBits), alphaBits)) == -1) {
            _mm256_storeu_si256(dp, swapped);   // all opaque
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(dp);
        _mm256_storeu_si256(dp, _mm256_packus_epi16(half(_mm256_unpacklo_epi8(swapped, zero), _mm256_unpacklo_epi8(dv, zero)),
                                                    half(_mm256_unpackhi_epi8(swapped, zero), _mm256_unpackhi_epi8(dv, zero))));
    }
    return x;
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

} // namespace

void blendPixelRowPortable(const Uint32* s, Uint32* d, int n) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= n; x += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x + 4));
        const __m128i alphas = _mm_srli_epi32(_mm_and_si128(s0, s1), 24);
        const __m128i any = _mm_srli_epi32(_mm_or_si128(s0, s1), 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xffff) continue;   // all clear
        __m128i* d0 = reinterpret_cast<__m128i*>(d + x);
        __m128i* d1 = reinterpret_cast<__m128i*>(d + x + 4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(255))) == 0xffff) {   // all opaque
            for (int i = 0; i < 8; ++i) {
                const Uint32 v = s[x + i];
                d[x + i] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | ((v >> 16) & 0xffu);
            }
            continue;
        }
        _mm_storeu_si128(d0, blendFour(s0, _mm_loadu_si128(d0)));
        _mm_storeu_si128(d1, blendFour(s1, _mm_loadu_si128(d1)));
    }
#endif
    blendRow<blendPixel>(s + x, d + x, n - x);
}

// A row of blendPixel.
void blendPixelRow(const Uint32* s, Uint32* d, int n) {
#if defined(MB_HAVE_AVX2_ROWS)
    if (haveAvx2()) {
        const int done = blendPixelsAvx2(s, d, n);
        blendRow<blendPixel>(s + done, d + done, n - done);
        return;
    }
#endif
    blendPixelRowPortable(s, d, n);
}

bool blendPixelRowHasAvx2() {
#if defined(MB_HAVE_AVX2_ROWS)
    return haveAvx2();
#else
    return false;
#endif
}

void blendTrianglePixelRow(const Uint32* s, Uint32* d, int n) {
#if defined(MB_HAVE_AVX2_ROWS)
    if (haveAvx2()) {
        const int done = blendTrianglePixelsAvx2(s, d, n);
        blendRow<blendTrianglePixel>(s + done, d + done, n - done);
        return;
    }
#endif
    blendRow<blendTrianglePixel>(s, d, n);
}

} // namespace softblend
} // namespace engine
