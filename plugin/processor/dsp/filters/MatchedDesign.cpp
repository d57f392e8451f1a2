#include "plugin/processor/dsp/filters/MatchedDesign.h"

#include <juce_core/juce_core.h>

#include "plugin/processor/dsp/filters/SeriesMath.h"

namespace quell
{
namespace
{
using zell::dsp::anyOf;
using zell::dsp::maxOf;
using zell::dsp::select;
using zell::dsp::squareRoot;

template <typename T>
struct Coefficients
{
    T b0, b1, b2, a1, a2;
};

// The analog poles by the exponential map into a1 and a2: a damped pair, or two real poles where the damping is
// above 1.
template <typename T>
forcedinline void matchedPoles (T w0, T zeta, T& a1, T& a2) noexcept
{
    const T r = seriesExp (-zeta * w0);
    a1 = -2.0 * r * seriesCos (w0 * squareRoot (maxOf (1.0 - zeta * zeta, T (0.0))));
    a2 = r * r;
    const auto overDamped = zeta > T (1.0);
    if (anyOf (overDamped))
    {
        const T d = zeta + squareRoot (maxOf (zeta * zeta - 1.0, T (0.0)));
        const T p = seriesExp (-w0 / d), q = seriesExp (-w0 * d);
        a1 = select (overDamped, -(p + q), a1);
        a2 = select (overDamped, p * q, a2);
    }
}

// The design over the lane type: one filter (double), or two side by side (DoubleLanes).
template <typename T>
forcedinline Coefficients<T> design (const Coefficients<T>& prototype, T frequency, double sampleRate,
                                     T matchFrequency) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const auto magnitudeSquared = [&prototype] (T x)
    { return magnitudeSquaredOf (prototype.b0, prototype.b1, prototype.b2, prototype.a1, prototype.a2, x); };

    const T omega = squareRoot (prototype.a2);
    T a1 = 0.0, a2 = 0.0;
    matchedPoles (2.0 * pi * frequency / sampleRate * omega, prototype.a1 / (2.0 * omega), a1, a2);

    // Squared magnitudes of the denominator at 0 Hz and Nyquist, and its cosine term.
    const T A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const T A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const T A2 = -4.0 * a2;

    const T sinMatch = seriesSin (pi * matchFrequency / sampleRate);
    const T phi1 = sinMatch * sinMatch;
    const T phi0 = 1.0 - phi1;
    const T phi2 = 4.0 * phi0 * phi1;

    const T B0 = A0 * magnitudeSquared (0.0);
    const T B1 = A1 * magnitudeSquared ((sampleRate / 2.0) / frequency);
    const T R = (A0 * phi0 + A1 * phi1 + A2 * phi2) * magnitudeSquared (matchFrequency / frequency);
    T B2 = (R - B0 * phi0 - B1 * phi1) / phi2;

    const T rootB0 = squareRoot (maxOf (B0, T (0.0)));
    const T rootB1 = squareRoot (maxOf (B1, T (0.0)));
    const T W = (rootB0 + rootB1) / 2.0;
    // Below -W² the numerator would need complex coefficients; the floor puts a double zero on the unit circle.
    B2 = maxOf (B2, -W * W);

    // b0 and b2 are the roots of b² - W b - B2 / 4: their product is -B2 / 4, so b2 needs no division.
    const T root = squareRoot (W * W + B2);
    return { (W + root) / 2.0, (rootB0 - rootB1) / 2.0, (W - root) / 2.0, a1, a2 };
}

Biquad toBiquad (double b0, double b1, double b2, double a1, double a2) noexcept
{
    Biquad section;
    section.setCoefficients ({ b0, b1, b2, a1, a2 });
    return section;
}
} // namespace

Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept
{
    const auto& p = prototype;
    const auto c = design<double> ({ p.b0, p.b1, p.b2, p.a1, p.a2 }, frequency, sampleRate, matchFrequency);
    return toBiquad (c.b0, c.b1, c.b2, c.a1, c.a2);
}

std::pair<Biquad, Biquad> designCrossovers (double from, double to, double sampleRate) noexcept
{
    // The prototypes are constants here, so the compiler works out what depends on them alone (the damping, the
    // magnitudes at 0 Hz, the over-damped branch) once and for all, each operation exactly as it would at run time.
    const auto both = [] (double AnalogPrototype::*member)
    { return DoubleLanes::of (butterworthHighPass.*member, butterworthLowPass.*member); };
    const auto frequencies = DoubleLanes::of (from, to);
    const auto c =
        design<DoubleLanes> ({ both (&AnalogPrototype::b0), both (&AnalogPrototype::b1), both (&AnalogPrototype::b2),
                               both (&AnalogPrototype::a1), both (&AnalogPrototype::a2) },
                             frequencies, sampleRate, frequencies);
    const auto lane = [&c] (int i)
    { return toBiquad (c.b0.lane (i), c.b1.lane (i), c.b2.lane (i), c.a1.lane (i), c.a2.lane (i)); };
    return { lane (0), lane (1) };
}
} // namespace quell
