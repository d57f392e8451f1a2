#include <gtest/gtest.h>

#include <cmath>

#include "plugin/processor/dsp/filters/SeriesMath.h"

namespace
{
// Over the designs' whole range of angles, a million points each: within a few units in the last place of
// the library's results; beyond it, the library's results themselves.
TEST (SeriesMath, AgreesWithTheMathsLibraryThroughTheDesignsRangeAndHandsOverBeyondIt)
{
    double sinError = 0.0, cosError = 0.0, expError = 0.0;
    for (int i = -1000000; i <= 1000000; ++i)
    {
        const double x = 3.2 * i / 1000000.0;
        sinError = std::max (sinError, std::abs (quell::seriesSin (x) - std::sin (x)));
        cosError = std::max (cosError, std::abs (quell::seriesCos (x) - std::cos (x)));
        if (x <= 0.0)
            expError = std::max (expError, std::abs (quell::seriesExp (x) / std::exp (x) - 1.0));
    }
    EXPECT_LT (sinError, 4.0e-15);
    EXPECT_LT (cosError, 4.0e-15);
    EXPECT_LT (expError, 8.0e-15) << "relative";

    for (const double x : { 3.3, -4.0, 10.0, 1.0e6 })
    {
        EXPECT_EQ (quell::seriesSin (x), std::sin (x)) << x;
        EXPECT_EQ (quell::seriesCos (x), std::cos (x)) << x;
    }
    for (const double x : { 0.5, -3.3, -50.0 })
        EXPECT_EQ (quell::seriesExp (x), std::exp (x)) << x;
    EXPECT_TRUE (std::isnan (quell::seriesSin (std::nan (""))));
}
// The forms on two values at once are the scalar forms bit for bit, inside the range and where they hand over to
// the library.
TEST (SeriesMath, PairedFormsAreTheScalarFormsBitForBit)
{
    for (int i = -1100; i <= 1100; ++i)
    {
        const double x = 3.2 * i / 1000.0, y = -x * 0.7;
        const auto lanes = zell::dsp::DoubleLanes::of (x, y);
        ASSERT_EQ (quell::seriesSin (lanes).lane (0), quell::seriesSin (x)) << x;
        ASSERT_EQ (quell::seriesSin (lanes).lane (1), quell::seriesSin (y)) << y;
        ASSERT_EQ (quell::seriesCos (lanes).lane (0), quell::seriesCos (x)) << x;
        ASSERT_EQ (quell::seriesCos (lanes).lane (1), quell::seriesCos (y)) << y;
        ASSERT_EQ (quell::seriesExp (lanes).lane (0), quell::seriesExp (x)) << x;
        ASSERT_EQ (quell::seriesExp (lanes).lane (1), quell::seriesExp (y)) << y;
        const auto cosSin = quell::seriesCosSin (x);
        ASSERT_EQ (cosSin.lane (0), quell::seriesCos (x)) << x;
        ASSERT_EQ (cosSin.lane (1), quell::seriesSin (x)) << x;
    }
}
} // namespace
