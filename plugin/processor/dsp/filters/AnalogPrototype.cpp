/*
 * Evaluates |H(jx)|² by passing the five stored coefficients to magnitudeSquaredOf.
 */
#include "plugin/processor/dsp/filters/AnalogPrototype.h"

namespace quell
{
double AnalogPrototype::magnitudeSquared (double x) const noexcept
{
    return magnitudeSquaredOf (b0, b1, b2, a1, a2, x);
}
} // namespace quell
