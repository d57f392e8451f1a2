#include "plugin/processor/dsp/filters/AnalogPrototype.h"

#include <complex>

namespace quell
{
double AnalogPrototype::magnitudeSquared (double x) const noexcept
{
    const std::complex<double> numerator (b2 - b0 * x * x, b1 * x);
    const std::complex<double> denominator (a2 - x * x, a1 * x);

    // Smith's division: no overflow or loss for the large x of a Nyquist frequency far above the corner.
    const double dr = denominator.real(), di = denominator.imag();
    std::complex<double> quotient;
    if (std::abs (dr) >= std::abs (di))
    {
        const double ratio = di / dr;
        const double scale = dr + di * ratio;
        quotient = { (numerator.real() + numerator.imag() * ratio) / scale,
                     (numerator.imag() - numerator.real() * ratio) / scale };
    }
    else
    {
        const double ratio = dr / di;
        const double scale = dr * ratio + di;
        quotient = { (numerator.real() * ratio + numerator.imag()) / scale,
                     (numerator.imag() * ratio - numerator.real()) / scale };
    }
    return std::norm (quotient);
}
} // namespace quell
