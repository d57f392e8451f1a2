#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// Logarithm and power of two for the per-sample path, where the maths library's versions are the
// largest cost. Both are accurate to about 1e-6, some 1e-5 dB, far finer than the 0.01 dB the
// optimised path is held to.
namespace quell
{
// log2 of a positive, normal float: the exponent, plus log2 of the mantissa (taken to [√½, √2))
// from a degree-7 polynomial in (m - 1), evaluated in Estrin's form to keep the chain short.
// Off by less than 4e-7 (2e-6 dB): far below what a level in dB needs, at a fraction of the cost
// of the library's logarithms, and without a division.
inline float fastLog2 (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    int exponent = (int) ((bits >> 23) & 0xff) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &bits, sizeof m);
    if (m > 1.41421356f)
    {
        m *= 0.5f;
        ++exponent;
    }
    const float t = m - 1.0f, t2 = t * t, t4 = t2 * t2;
    const float p01 = 5.1796060e-08f + 1.44270113f * t;
    const float p23 = -0.721368128f + 0.480392919f * t;
    const float p45 = -0.359271500f + 0.298494176f * t;
    const float p67 = -0.270253166f + 0.163373939f * t;
    return (float) exponent + ((p01 + t2 * p23) + t4 * (p45 + t2 * p67));
}

// 2^x for x from -126 to 0: the integer part into the exponent, the fraction through the series of
// e^(f ln 2) to its seventh term. Exactly 1 at 0.
inline float fastExp2 (float x) noexcept
{
    // Truncation and a step down instead of std::floor, which is a library call without SSE4.1.
    int whole = (int) x;
    if ((float) whole > x)
        --whole;
    const float f = x - (float) whole;
    const float p =
        1.0f + f * (0.693147181f +
                    f * (0.240226507f + f * (0.0555041087f +
                                             f * (0.00961812911f +
                                                  f * (0.00133335581f + f * (0.000154035304f + f * 1.52527338e-5f))))));
    const std::uint32_t bits = (std::uint32_t) (whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

// Each lane: yes where mask is set, else no.
inline __m128 select (__m128 mask, __m128 yes, __m128 no) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, yes), _mm_andnot_ps (mask, no));
}

// The two above on four values at once (SSE2, part of every x86-64 processor), each lane with exactly
// the scalar arithmetic in the same order, so the results are the scalar ones bit for bit.
inline __m128 fastLog2 (__m128 x) noexcept
{
    const __m128i bits = _mm_castps_si128 (x);
    __m128i exponent = _mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xff)),
                                      _mm_set1_epi32 (127));
    __m128 m = _mm_castsi128_ps (
        _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000)));
    const __m128 above = _mm_cmpgt_ps (m, _mm_set1_ps (1.41421356f));
    m = select (above, _mm_mul_ps (m, _mm_set1_ps (0.5f)), m);
    exponent = _mm_sub_epi32 (exponent, _mm_castps_si128 (above)); // a true lane is -1
    const __m128 t = _mm_sub_ps (m, _mm_set1_ps (1.0f)), t2 = _mm_mul_ps (t, t), t4 = _mm_mul_ps (t2, t2);
    const auto term = [t] (float c0, float c1) { return _mm_add_ps (_mm_set1_ps (c0), _mm_mul_ps (_mm_set1_ps (c1), t)); };
    const __m128 p01 = term (5.1796060e-08f, 1.44270113f);
    const __m128 p23 = term (-0.721368128f, 0.480392919f);
    const __m128 p45 = term (-0.359271500f, 0.298494176f);
    const __m128 p67 = term (-0.270253166f, 0.163373939f);
    const __m128 low = _mm_add_ps (p01, _mm_mul_ps (t2, p23));
    const __m128 high = _mm_mul_ps (t4, _mm_add_ps (p45, _mm_mul_ps (t2, p67)));
    return _mm_add_ps (_mm_cvtepi32_ps (exponent), _mm_add_ps (low, high));
}

inline __m128 fastExp2 (__m128 x) noexcept
{
    __m128i whole = _mm_cvttps_epi32 (x);
    const __m128 above = _mm_cmpgt_ps (_mm_cvtepi32_ps (whole), x);
    whole = _mm_add_epi32 (whole, _mm_castps_si128 (above)); // a true lane is -1
    const __m128 f = _mm_sub_ps (x, _mm_cvtepi32_ps (whole));
    const auto step = [f] (float c, __m128 rest) { return _mm_add_ps (_mm_set1_ps (c), _mm_mul_ps (f, rest)); };
    __m128 p = _mm_set1_ps (1.52527338e-5f);
    for (const float c : { 0.000154035304f, 0.00133335581f, 0.00961812911f, 0.0555041087f, 0.240226507f,
                           0.693147181f, 1.0f })
        p = step (c, p);
    const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23));
    return _mm_mul_ps (p, scale);
}
} // namespace quell
