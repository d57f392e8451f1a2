#include "framework/editor/analyzer/RealFft.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

#include "framework/processor/dsp/Lanes.h"

namespace zell
{
namespace
{
using dsp::FloatLanes;

// Four complex values, split into their real and imaginary parts.
struct Complex4
{
    FloatLanes re, im;
};

forcedinline Complex4 load (const float* re, const float* im) noexcept
{
    return { FloatLanes::load (re), FloatLanes::load (im) };
}

forcedinline void store (Complex4 z, float* re, float* im) noexcept
{
    z.re.store (re);
    z.im.store (im);
}

forcedinline Complex4 operator+ (Complex4 a, Complex4 b) noexcept
{
    return { a.re + b.re, a.im + b.im };
}

forcedinline Complex4 operator- (Complex4 a, Complex4 b) noexcept
{
    return { a.re - b.re, a.im - b.im };
}

forcedinline Complex4 operator* (Complex4 a, Complex4 w) noexcept
{
    return { a.re * w.re - a.im * w.im, a.re * w.im + a.im * w.re };
}

// Four complex samples from the real frame at x, where they lie interleaved (real, imaginary, ...).
forcedinline Complex4 loadPacked (const float* x) noexcept
{
    const auto lo = _mm_loadu_ps (x), hi = _mm_loadu_ps (x + 4);
    return { _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0)), _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1)) };
}

// One radix-4 butterfly of the forward transform, before the twiddles of its last three outputs.
struct Quad
{
    Complex4 y0, y1, y2, y3;
};

forcedinline Quad butterfly (Complex4 a, Complex4 b, Complex4 c, Complex4 d) noexcept
{
    const auto apc = a + c, amc = a - c, bpd = b + d, bmd = b - d;
    // amc ∓ i·bmd
    return { apc + bpd, { amc.re + bmd.im, amc.im - bmd.re }, apc - bpd, { amc.re - bmd.im, amc.im + bmd.re } };
}

// Split complex data: the real parts, then the imaginary parts.
struct Buffer
{
    float* re;
    float* im;
};

// Rows of four values written as columns: r0[j], r1[j], r2[j], r3[j] go to dst + 4 j.
forcedinline void storeTransposed (float* dst, FloatLanes r0, FloatLanes r1, FloatLanes r2, FloatLanes r3) noexcept
{
    _MM_TRANSPOSE4_PS (r0.v, r1.v, r2.v, r3.v);
    r0.store (dst);
    r1.store (dst + 4);
    r2.store (dst + 8);
    r3.store (dst + 12);
}

// The first pass (stride 1) runs four butterflies side by side and reads the real frame directly;
// the twiddles of neighbouring butterflies sit next to each other in their rows.
forcedinline void firstPass (const float* input, int complexSize, const float* twiddles, Buffer out) noexcept
{
    const auto quarter = complexSize / 4;
    for (int p = 0; p < quarter; p += 4)
    {
        const auto* x = input + 2 * p;
        auto q = butterfly (loadPacked (x), loadPacked (x + 2 * quarter), loadPacked (x + 4 * quarter),
                            loadPacked (x + 6 * quarter));
        const auto* w = twiddles + p;
        q.y1 = q.y1 * load (w, w + quarter);
        q.y2 = q.y2 * load (w + 2 * quarter, w + 3 * quarter);
        q.y3 = q.y3 * load (w + 4 * quarter, w + 5 * quarter);
        storeTransposed (out.re + 4 * p, q.y0.re, q.y1.re, q.y2.re, q.y3.re);
        storeTransposed (out.im + 4 * p, q.y0.im, q.y1.im, q.y2.im, q.y3.im);
    }
}

// The butterflies of one twiddle group of a later pass, four strides side by side.
template <bool Twiddled>
forcedinline void butterflyGroup (Buffer in, int from, int to, int stride, int quarterSize, const Complex4 (&w)[3],
                                  Buffer out) noexcept
{
    for (int k = 0; k < stride; k += 4)
    {
        const auto at = [&] (int j)
        { return load (in.re + from + j * quarterSize + k, in.im + from + j * quarterSize + k); };
        auto q = butterfly (at (0), at (1), at (2), at (3));
        if constexpr (Twiddled)
        {
            q.y1 = q.y1 * w[0];
            q.y2 = q.y2 * w[1];
            q.y3 = q.y3 * w[2];
        }
        const auto put = [&] (Complex4 y, int j)
        { store (y, out.re + to + j * stride + k, out.im + to + j * stride + k); };
        put (q.y0, 0);
        put (q.y1, 1);
        put (q.y2, 2);
        put (q.y3, 3);
    }
}

// A radix-4 pass over sub-transforms of `length` points whose elements lie `stride` (4 or more) apart.
forcedinline void laterPass (Buffer in, int complexSize, int length, const float* twiddles, Buffer out) noexcept
{
    const auto quarter = length / 4, stride = complexSize / length, quarterSize = complexSize / 4;
    const Complex4 unit[3] = { { 1.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 0.0f } };
    // Group 0's twiddles are all 1.
    butterflyGroup<false> (in, 0, 0, stride, quarterSize, unit, out);
    for (int p = 1; p < quarter; ++p)
    {
        const auto w = [&] (int row) {
            return Complex4{ twiddles[row * quarter + p], twiddles[(row + 1) * quarter + p] };
        };
        const Complex4 group[3] = { w (0), w (2), w (4) };
        butterflyGroup<true> (in, stride * p, 4 * stride * p, stride, quarterSize, group, out);
    }
}

// The last pass when the complex size is not a power of 4: two-point transforms, half the size apart.
forcedinline void radix2Pass (Buffer in, int complexSize, Buffer out) noexcept
{
    const auto half = complexSize / 2;
    for (int k = 0; k < half; k += 4)
    {
        const auto a = load (in.re + k, in.im + k), b = load (in.re + half + k, in.im + half + k);
        store (a + b, out.re + k, out.im + k);
        store (a - b, out.re + half + k, out.im + half + k);
    }
}

forcedinline FloatLanes reversed (FloatLanes x) noexcept
{
    return _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (0, 1, 2, 3));
}

// sqrt (re² + im²) in double precision, so that the squares of tiny or huge values neither underflow
// nor overflow, as they do not in std::abs of a complex value (what JUCE's transform takes).
forcedinline void storeMagnitudes (float* dst, FloatLanes re, FloatLanes im) noexcept
{
    const auto half = [] (__m128d r, __m128d i)
    { return _mm_cvtpd_ps (_mm_sqrt_pd (_mm_add_pd (_mm_mul_pd (r, r), _mm_mul_pd (i, i)))); };
    const auto lo = half (_mm_cvtps_pd (re.v), _mm_cvtps_pd (im.v));
    const auto hi = half (_mm_cvtps_pd (_mm_movehl_ps (re.v, re.v)), _mm_cvtps_pd (_mm_movehl_ps (im.v, im.v)));
    _mm_storeu_ps (dst, _mm_movelh_ps (lo, hi));
}

// Z, the transform of the packed frame, holds the transforms of the even (E) and odd (O) samples:
// E[k] = (Z[k] + conj Z[M-k]) / 2, O[k] = (Z[k] - conj Z[M-k]) / 2i, and X[k] = E[k] + e^(-2πik/N) O[k].
forcedinline void splitIntoMagnitudes (Buffer z, int complexSize, const float* halfTwiddles, float* magnitudes) noexcept
{
    const auto m = complexSize;
    // Z is periodic: Z[M] = Z[0] in the padding lets bin 0 read its mirror like every other bin.
    z.re[m] = z.re[0];
    z.im[m] = z.im[0];
    const FloatLanes half (0.5f);
    for (int k = 0; k < m; k += 4)
    {
        const auto a = load (z.re + k, z.im + k);
        const Complex4 b{ reversed (FloatLanes::load (z.re + m - k - 3)),
                          -reversed (FloatLanes::load (z.im + m - k - 3)) };
        const auto s = a + b, d = a - b;
        const auto wr = FloatLanes::load (halfTwiddles + k), wi = FloatLanes::load (halfTwiddles + m + k);
        storeMagnitudes (magnitudes + k, half * s.re + wr * d.im + wi * d.re, half * s.im - wr * d.re + wi * d.im);
    }
    magnitudes[m] = (float) std::abs ((double) z.re[0] - (double) z.im[0]);
}

// scale · e^(-2πi·j·step/n) for j from 0 to count - 1, computed in double precision: the real parts
// as one row, then the imaginary parts.
void appendTwiddleRows (std::vector<float>& table, int n, int step, int count, double scale)
{
    const auto angle = [&] (int j)
    { return -juce::MathConstants<double>::twoPi * (double) ((long long) j * step) / n; };
    for (int j = 0; j < count; ++j)
        table.push_back ((float) (scale * std::cos (angle (j))));
    for (int j = 0; j < count; ++j)
        table.push_back ((float) (scale * std::sin (angle (j))));
}
} // namespace

RealFft::RealFft (int order)
    : realSize (1 << std::clamp (order, minimumOrder, maximumOrder))
    , complexSize (realSize / 2)
    , storage ((size_t) 4 * (size_t) (complexSize + 4), 0.0f)
{
    for (int length = complexSize; length >= 4; length /= 4)
        for (int power = 1; power <= 3; ++power)
            appendTwiddleRows (passTwiddles, length, power, length / 4, 1.0);
    appendTwiddleRows (splitTwiddles, realSize, 1, complexSize, 0.5);
}

void RealFft::performFrequencyOnlyForwardTransform (const float* input, float* magnitudes) noexcept
{
    const auto m = complexSize;
    const auto padded = (size_t) m + 4;
    const Buffer buffers[2] = { { storage.data(), storage.data() + padded },
                                { storage.data() + 2 * padded, storage.data() + 3 * padded } };
    int current = 0;
    const auto* twiddles = passTwiddles.data();
    firstPass (input, m, twiddles, buffers[0]);
    twiddles += 6 * (m / 4);

    int length = m / 4;
    for (; length >= 4; length /= 4)
    {
        laterPass (buffers[current], m, length, twiddles, buffers[1 - current]);
        twiddles += 6 * (length / 4);
        current = 1 - current;
    }
    if (length == 2)
    {
        radix2Pass (buffers[current], m, buffers[1 - current]);
        current = 1 - current;
    }
    splitIntoMagnitudes (buffers[current], m, splitTwiddles.data(), magnitudes);
}
} // namespace zell
