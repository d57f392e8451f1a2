#include "plugin/processor/dsp/filters/MatchedDesign.h"

#include "plugin/processor/dsp/filters/SeriesMath.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

namespace quell
{
namespace
{
double dampedRootOf (double zeta) noexcept
{
    return zeta <= 1.0 ? std::sqrt (1.0 - zeta * zeta) : 0.0;
}

template <typename T>
struct Coefficients
{
    T b0, b1, b2, a1, a2;
};

// The design from the prototype's constants and its squared magnitudes at 0 Hz and at the match frequency. Two
// at once take the damped pole map only (both dampings at most 1).
template <typename T>
Coefficients<T> design (const Coefficients<T>& prototype, T omega, T zeta, T dampedRoot, T atZero, T atMatch,
                        T frequency, double sampleRate, T matchFrequency) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;

    const T w0 = 2.0 * pi * frequency / sampleRate * omega;
    T a1 = 0.0, a2 = 0.0;
    const auto damped = [&]
    {
        const T r = seriesExp (-zeta * w0);
        a1 = -2.0 * r * seriesCos (w0 * dampedRoot);
        a2 = r * r;
    };
    if constexpr (std::is_same_v<T, double>)
    {
        if (zeta > 1.0)
        {
            // The over-damped map: two real poles.
            const double d = zeta + std::sqrt (zeta * zeta - 1.0);
            const double p = std::exp (-w0 / d);
            const double q = std::exp (-w0 * d);
            a1 = -(p + q);
            a2 = p * q;
        }
        else
        {
            damped();
        }
    }
    else
    {
        damped();
    }

    // Squared magnitudes of the denominator at 0 Hz and Nyquist, and its cosine term.
    const T A0 = (1.0 + a1 + a2) * (1.0 + a1 + a2);
    const T A1 = (1.0 - a1 + a2) * (1.0 - a1 + a2);
    const T A2 = -4.0 * a2;

    const T sinMatch = seriesSin (pi * matchFrequency / sampleRate);
    const T phi1 = sinMatch * sinMatch;
    const T phi0 = 1.0 - phi1;
    const T phi2 = 4.0 * phi0 * phi1;

    const T B0 = A0 * atZero;
    const T B1 = A1 * magnitudeSquaredOf (prototype.b0, prototype.b1, prototype.b2, prototype.a1, prototype.a2,
                                          (sampleRate / 2.0) / frequency);
    const T R = (A0 * phi0 + A1 * phi1 + A2 * phi2) * atMatch;
    T B2 = (R - B0 * phi0 - B1 * phi1) / phi2;

    const T rootB0 = squareRoot (maxOf (B0, 0.0));
    const T rootB1 = squareRoot (maxOf (B1, 0.0));
    const T W = (rootB0 + rootB1) / 2.0;
    // Below -W² the numerator would need complex coefficients; the floor puts a double zero on the unit circle.
    B2 = maxOf (B2, -W * W);

    // b0 and b2 are the roots of b² - W b - B2 / 4: their product is -B2 / 4, so b2 needs no division.
    const T root = squareRoot (W * W + B2);
    return { (W + root) / 2.0, (rootB0 - rootB1) / 2.0, (W - root) / 2.0, a1, a2 };
}

Biquad toBiquad (const Coefficients<double>& c) noexcept
{
    Biquad section;
    section.b0 = c.b0;
    section.b1 = c.b1;
    section.b2 = c.b2;
    section.a1 = c.a1;
    section.a2 = c.a2;
    return section;
}

Coefficients<double> coefficientsOf (const AnalogPrototype& p) noexcept
{
    return { p.b0, p.b1, p.b2, p.a1, p.a2 };
}
} // namespace

Biquad designMatchedBiquad (const AnalogPrototype& prototype, double frequency, double sampleRate,
                            double matchFrequency) noexcept
{
    const double omega = std::sqrt (prototype.a2);
    const double zeta = prototype.a1 / (2.0 * omega);
    return toBiquad (design (coefficientsOf (prototype), omega, zeta, dampedRootOf (zeta),
                             prototype.magnitudeSquared (0.0), prototype.magnitudeSquared (matchFrequency / frequency),
                             frequency, sampleRate, matchFrequency));
}

CornerMatchedPrototype::CornerMatchedPrototype (const AnalogPrototype& analog) noexcept
    : prototype (analog)
    , omega (std::sqrt (analog.a2))
    , zeta (analog.a1 / (2.0 * omega))
    , dampedRoot (dampedRootOf (zeta))
    , atZero (analog.magnitudeSquared (0.0))
    , atCorner (analog.magnitudeSquared (1.0))
{
}

Biquad CornerMatchedPrototype::design (double frequency, double sampleRate) const noexcept
{
    return toBiquad (quell::design (coefficientsOf (prototype), omega, zeta, dampedRoot, atZero, atCorner, frequency,
                                    sampleRate, frequency));
}

std::pair<Biquad, Biquad> designBoth (const CornerMatchedPrototype& first, double firstFrequency,
                                      const CornerMatchedPrototype& second, double secondFrequency,
                                      double sampleRate) noexcept
{
    if (first.zeta > 1.0 || second.zeta > 1.0)
        return { first.design (firstFrequency, sampleRate), second.design (secondFrequency, sampleRate) };

    const auto both = [&] (double CornerMatchedPrototype::*member)
    { return DesignLanes::of (first.*member, second.*member); };
    const auto& p = first.prototype;
    const auto& q = second.prototype;
    const Coefficients<DesignLanes> prototypes{ DesignLanes::of (p.b0, q.b0), DesignLanes::of (p.b1, q.b1),
                                                DesignLanes::of (p.b2, q.b2), DesignLanes::of (p.a1, q.a1),
                                                DesignLanes::of (p.a2, q.a2) };
    const auto frequencies = DesignLanes::of (firstFrequency, secondFrequency);
    const auto c = design (prototypes, both (&CornerMatchedPrototype::omega), both (&CornerMatchedPrototype::zeta),
                           both (&CornerMatchedPrototype::dampedRoot), both (&CornerMatchedPrototype::atZero),
                           both (&CornerMatchedPrototype::atCorner), frequencies, sampleRate, frequencies);
    const auto lane = [&] (int i) {
        return toBiquad ({ c.b0.lane (i), c.b1.lane (i), c.b2.lane (i), c.a1.lane (i), c.a2.lane (i) });
    };
    return { lane (0), lane (1) };
}
} // namespace quell
