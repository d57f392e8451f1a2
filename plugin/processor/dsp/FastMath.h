#pragma once

#include <juce_core/juce_core.h>

#include "framework/processor/dsp/Lanes.h"

// Logarithm and power of two for the per-sample path, where the maths library's versions are the
// largest cost. Both are accurate to about 1e-6, some 1e-5 dB, far finer than the 0.01 dB the
// optimised path is held to. Written over the lane type: float, or FloatLanes for four at once.
namespace quell
{
using zell::dsp::exponentOf;
using zell::dsp::FloatLanes;
using zell::dsp::select;
using zell::dsp::timesPowerOfTwo;
using zell::dsp::truncated;

// log2 of a positive, normal value: the exponent, plus log2 of the mantissa (taken to [√½, √2)) from a
// degree-7 polynomial in (m - 1), evaluated in Estrin's form to keep the chain short. Off by less than 4e-7
// (2e-6 dB), without a division.
template <typename T>
forcedinline T fastLog2 (T x) noexcept
{
    T m = 0.0f;
    T exponent = exponentOf (x, m);
    const auto above = m > T (1.41421356f);
    m = select (above, m * T (0.5f), m);
    exponent = select (above, exponent + T (1.0f), exponent);
    const T t = m - T (1.0f), t2 = t * t, t4 = t2 * t2;
    const auto term = [t] (float c0, float c1) { return T (c0) + T (c1) * t; };
    const T p01 = term (5.1796060e-08f, 1.44270113f);
    const T p23 = term (-0.721368128f, 0.480392919f);
    const T p45 = term (-0.359271500f, 0.298494176f);
    const T p67 = term (-0.270253166f, 0.163373939f);
    return exponent + ((p01 + t2 * p23) + t4 * (p45 + t2 * p67));
}

// 2^x for x from -126 to 0: the integer part into the exponent, the fraction through the series of
// e^(f ln 2) to its seventh term. Exactly 1 at 0.
template <typename T>
forcedinline T fastExp2 (T x) noexcept
{
    // Truncation and a step down instead of std::floor, which is a library call without SSE4.1.
    T whole = truncated (x);
    whole = select (whole > x, whole - T (1.0f), whole);
    const T f = x - whole;
    T p = 1.52527338e-5f;
    for (const float c :
         { 0.000154035304f, 0.00133335581f, 0.00961812911f, 0.0555041087f, 0.240226507f, 0.693147181f, 1.0f })
        p = T (c) + f * p;
    return timesPowerOfTwo (p, whole);
}
} // namespace quell
