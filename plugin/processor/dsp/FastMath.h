#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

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
} // namespace quell
