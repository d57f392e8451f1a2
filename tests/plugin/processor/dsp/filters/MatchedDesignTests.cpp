#include <gtest/gtest.h>

#include "plugin/processor/dsp/filters/CrossoverBand.h"
#include "plugin/processor/dsp/filters/MatchedDesign.h"
#include "tests/plugin/processor/dsp/filters/FilterResponse.h"

#include <cmath>
#include <random>

using quell::test::gainToDb;
using quell::test::impulseResponse;
using quell::test::pi;
using quell::test::responseDb;
using quell::test::sampleRates;

namespace
{
std::vector<double> responseOf (quell::Biquad section)
{
    section.reset();
    return impulseResponse ([&] (double x) { return section.process (0, x); });
}

double analogDb (const quell::AnalogPrototype& prototype, double frequency, double corner)
{
    return 10.0 * std::log10 (prototype.magnitudeSquared (frequency / corner));
}

// A pole pair inside the unit circle: the stability triangle of a second-order denominator.
bool isStable (const quell::Biquad& s)
{
    return std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.b2) && std::isfinite (s.a1) &&
           std::isfinite (s.a2) && std::abs (s.a2) < 1.0 && std::abs (s.a1) < 1.0 + s.a2;
}
} // namespace

TEST (AnalogPrototype, ButterworthMagnitudesAtCornerZeroAndFarAway)
{
    // |H|² at the corner is 1 / 1.41421356², a hair above 0.5 because the damping is rounded.
    const double atCorner = 1.0 / (1.41421356 * 1.41421356);
    EXPECT_NEAR (quell::butterworthLowPass.magnitudeSquared (1.0), atCorner, 1e-15);
    EXPECT_NEAR (quell::butterworthHighPass.magnitudeSquared (1.0), atCorner, 1e-15);
    EXPECT_DOUBLE_EQ (quell::butterworthLowPass.magnitudeSquared (0.0), 1.0);
    EXPECT_DOUBLE_EQ (quell::butterworthHighPass.magnitudeSquared (0.0), 0.0);
    // Fourth-order roll-off of |H|² far from the corner, with no overflow at a huge x.
    EXPECT_NEAR (quell::butterworthLowPass.magnitudeSquared (1.0e3) * 1.0e12, 1.0, 1e-5);
    EXPECT_NEAR (quell::butterworthHighPass.magnitudeSquared (1.0e-3) * 1.0e12, 1.0, 1e-5);
    EXPECT_TRUE (std::isfinite (quell::butterworthLowPass.magnitudeSquared (1.0e200)));
}

TEST (MatchedDesign, LowPassMatchesTheAnalogMagnitudeAtZeroCornerAndNyquist)
{
    for (double fs : sampleRates)
        for (double corner : { 2000.0, 3000.0, 5500.0, 12000.0, 16000.0, 20000.0, 0.45 * fs })
        {
            if (corner > 0.45 * fs)
                continue;
            SCOPED_TRACE (testing::Message() << "corner " << corner << " Hz at " << fs << " Hz");
            const auto section = quell::designMatchedBiquad (quell::butterworthLowPass, corner, fs, corner);
            ASSERT_TRUE (isStable (section));
            const auto h = responseOf (section);

            EXPECT_NEAR (responseDb (h, corner, fs), -3.0103, 0.01) << "dB at the corner";
            EXPECT_NEAR (responseDb (h, 0.0, fs), 0.0, 0.01) << "dB at 0 Hz";
            EXPECT_NEAR (responseDb (h, fs / 2.0, fs), analogDb (quell::butterworthLowPass, fs / 2.0, corner), 0.01)
                << "dB at Nyquist";
        }
}

TEST (MatchedDesign, MatchFrequencyAwayFromTheCornerIsHonoured)
{
    for (double fs : sampleRates)
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        const auto section = quell::designMatchedBiquad (quell::butterworthLowPass, 5000.0, fs, 8000.0);
        EXPECT_NEAR (responseDb (responseOf (section), 8000.0, fs),
                     analogDb (quell::butterworthLowPass, 8000.0, 5000.0), 0.01);
    }
}

TEST (MatchedDesign, HighPassHasADoubleZeroAtDcAndMatchesNyquist)
{
    for (double fs : sampleRates)
        for (double corner : { 2000.0, 5500.0, 16000.0, 0.45 * fs })
        {
            if (corner > 0.45 * fs)
                continue;
            SCOPED_TRACE (testing::Message() << "corner " << corner << " Hz at " << fs << " Hz");
            const auto s = quell::designMatchedBiquad (quell::butterworthHighPass, corner, fs, corner);
            ASSERT_TRUE (isStable (s));
            EXPECT_NEAR (s.b1 / s.b0, -2.0, 1e-12);
            EXPECT_NEAR (s.b2 / s.b0, 1.0, 1e-12);

            const auto h = responseOf (s);
            EXPECT_NEAR (responseDb (h, fs / 2.0, fs), analogDb (quell::butterworthHighPass, fs / 2.0, corner), 0.01)
                << "dB at Nyquist";

            // The analytic form of that design: exponential-map poles, (1 - z⁻¹)² zeros, scaled to the analog
            // magnitude at Nyquist.
            const double w0 = 2.0 * pi * corner / fs, zeta = 1.41421356 / 2.0;
            const double r = std::exp (-zeta * w0);
            const double a1 = -2.0 * r * std::cos (w0 * std::sqrt (1.0 - zeta * zeta)), a2 = r * r;
            const auto z = std::polar (1.0, -w0);
            const double expectedAtCorner =
                std::sqrt (quell::butterworthHighPass.magnitudeSquared (fs / 2.0 / corner)) * (1.0 - a1 + a2) / 4.0 *
                std::norm (1.0 - z) / std::abs (1.0 + a1 * z + a2 * z * z);
            EXPECT_NEAR (responseDb (h, corner, fs), gainToDb (expectedAtCorner), 0.01) << "dB at the corner";
        }
}

TEST (MatchedDesign, HighPassCornerLevelFollowsTheNyquistMatch)
{
    struct Case
    {
        double cornerOverFs, expectedDb, toleranceDb;
    };
    // The -3.01 dB of the analog corner for low corners, shallower towards Nyquist.
    const Case cases[] = {
        { 0.01, -3.010, 0.005 }, { 0.1, -3.004, 0.005 }, { 0.2, -2.92, 0.005 }, { 0.45, -2.43, 0.005 }
    };
    for (double fs : sampleRates)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.cornerOverFs << " x " << fs << " Hz");
            const double corner = c.cornerOverFs * fs;
            const auto s = quell::designMatchedBiquad (quell::butterworthHighPass, corner, fs, corner);
            EXPECT_NEAR (responseDb (responseOf (s), corner, fs), c.expectedDb, c.toleranceDb);
        }
}

TEST (MatchedDesign, StableAndFiniteAtEveryCornerAndSampleRate)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (double fs : { 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0,
                       352800.0, 384000.0 })
    {
        const double limit = 0.45 * fs;
        for (double corner : { 2000.0, 2400.0, 3000.0, 16000.0, 19200.0, 20000.0 })
            for (const auto* prototype : { &quell::butterworthHighPass, &quell::butterworthLowPass })
            {
                const double f = std::min (limit, corner);
                SCOPED_TRACE (testing::Message() << (prototype == &quell::butterworthHighPass ? "high" : "low")
                                                 << "-pass at " << f << " Hz, " << fs << " Hz");
                auto s = quell::designMatchedBiquad (*prototype, f, fs, f);
                ASSERT_TRUE (isStable (s)) << "a1 " << s.a1 << ", a2 " << s.a2;

                double peak = 0.0;
                for (int n = 0; n < 48000; ++n)
                {
                    // Noise, then full-scale DC, then a full-scale Nyquist tone.
                    const double x = n < 16000 ? noise (random) : n < 32000 ? 1.0 : (n % 2 == 0 ? 1.0 : -1.0);
                    peak = std::max (peak, std::abs (s.process (0, x)));
                }
                EXPECT_TRUE (std::isfinite (peak));
                EXPECT_LT (peak, 4.0);
            }
    }
}

TEST (Biquad, NewSectionPassesTheSignalAndResetKeepsCoefficients)
{
    quell::Biquad s;
    for (float x : { 0.25f, -1.0f, 1.0e-30f, 3.0e5f })
        EXPECT_EQ ((float) s.process (1, (double) x), x);

    s = quell::designMatchedBiquad (quell::butterworthLowPass, 1000.0, 48000.0, 1000.0);
    const auto design = s;
    s.process (0, 1.0);
    s.process (1, -1.0);
    s.reset();
    EXPECT_EQ (s.s1[0], 0.0);
    EXPECT_EQ (s.s2[1], 0.0);
    EXPECT_EQ (s.b0, design.b0);
    EXPECT_EQ (s.a2, design.a2);
}

TEST (Biquad, ChannelsKeepSeparateState)
{
    auto s = quell::designMatchedBiquad (quell::butterworthLowPass, 1000.0, 48000.0, 1000.0);
    auto reference = s;
    for (int n = 0; n < 100; ++n)
    {
        const double x = std::sin (0.1 * n);
        s.process (1, 0.5 * x);
        EXPECT_EQ (s.process (0, x), reference.process (0, x)) << "sample " << n;
    }
}

TEST (Biquad, RedesignMidStreamKeepsStateSoTheOutputHasNoJump)
{
    // A sine through the low-pass while its corner moves: a redesign that cleared the state would drop the
    // output towards zero for a sample.
    const double fs = 48000.0;
    auto s = quell::designMatchedBiquad (quell::butterworthLowPass, 8000.0, fs, 8000.0);
    double previous = 0.0, largestStep = 0.0;
    for (int n = 0; n < 4800; ++n)
    {
        if (n >= 2400 && n % 8 == 0)
        {
            const double corner = 8000.0 * std::pow (0.5, (n - 2400) / 2400.0);
            s.setCoefficients (quell::designMatchedBiquad (quell::butterworthLowPass, corner, fs, corner));
        }
        const double y = s.process (0, std::sin (2.0 * pi * 300.0 * n / fs));
        if (n > 100)
            largestStep = std::max (largestStep, std::abs (y - previous));
        previous = y;
    }
    // A 300 Hz unit sine moves at most 2π · 300 / 48000 ≈ 0.039 a sample.
    EXPECT_LT (largestStep, 0.045);
}

TEST (CrossoverBand, ClosedBandIsTheBandOpenBandEverythingAboveFromAndTheLowPassKeepsRunning)
{
    const double fs = 48000.0;
    auto makePair = [&]
    {
        return std::pair{ quell::designMatchedBiquad (quell::butterworthHighPass, 5000.0, fs, 5000.0),
                          quell::designMatchedBiquad (quell::butterworthLowPass, 9000.0, fs, 9000.0) };
    };
    // Steady level in dB of a tone through the band, one shape throughout.
    auto levelDb = [&] (double frequency, bool bandOn)
    {
        auto [hp, lp] = makePair();
        double peak = 0.0;
        for (int n = 0; n < 9600; ++n)
        {
            const float band = quell::bandSample (hp, lp, 0, (float) std::sin (2.0 * pi * frequency * n / fs), bandOn);
            if (n >= 4800)
                peak = std::max (peak, (double) std::abs (band));
        }
        return gainToDb (peak);
    };
    // The band follows the analog Butterworth pair: the high-pass alone when open, both in series when closed.
    struct Case
    {
        double frequency;
        bool bandOn;
        double toleranceDb;
    };
    const Case cases[] = {
        { 7000.0, true, 0.1 },   // inside the band, on both corners' skirts
        { 500.0, true, 0.1 },    // a decade below From: -40 dB
        { 14000.0, true, 0.5 },  // above To, where the matched low-pass falls a little faster than the analog one
        { 20000.0, false, 0.1 }, // open upwards: above From passes
        { 500.0, false, 0.1 },
    };
    for (const auto& c : cases)
    {
        const double expectedDb = analogDb (quell::butterworthHighPass, c.frequency, 5000.0) +
                                  (c.bandOn ? analogDb (quell::butterworthLowPass, c.frequency, 9000.0) : 0.0);
        EXPECT_NEAR (levelDb (c.frequency, c.bandOn), expectedDb, c.toleranceDb)
            << c.frequency << " Hz, " << (c.bandOn ? "closed" : "open") << " band";
    }

    // A pair that ran open for a while and then closes gives what a pair closed throughout gives: the low-pass
    // kept its state current, so closing the band starts no transient.
    auto [hp, lp] = makePair();
    auto [hpClosed, lpClosed] = makePair();
    float largestDifference = 0.0f;
    for (int n = 0; n < 400; ++n)
    {
        const auto x = (float) (std::sin (2.0 * pi * 7000.0 * n / fs) + 0.5 * std::sin (2.0 * pi * 15000.0 * n / fs));
        const float band = quell::bandSample (hp, lp, 0, x, n >= 200);
        const float closed = quell::bandSample (hpClosed, lpClosed, 0, x, true);
        if (n >= 200)
            largestDifference = std::max (largestDifference, std::abs (band - closed));
    }
    EXPECT_EQ (largestDifference, 0.0f) << "after the band closes";
}

TEST (Biquad, SilenceAfterSignalLeavesNoSubnormalState)
{
    auto s = quell::designMatchedBiquad (quell::butterworthHighPass, 2000.0, 192000.0, 2000.0);
    for (int n = 0; n < 1000; ++n)
        s.process (0, n % 2 == 0 ? 1.0 : -0.5);
    for (int n = 0; n < 192000 * 10; ++n)
    {
        s.process (0, 0.0);
        ASSERT_NE (std::fpclassify (s.s1[0]), FP_SUBNORMAL) << "sample " << n;
        ASSERT_NE (std::fpclassify (s.s2[0]), FP_SUBNORMAL) << "sample " << n;
    }
    EXPECT_EQ (s.s1[0], 0.0);
}

// The two crossovers, designed side by side while both edges move, must be the single design matched at each
// corner to the last bit, at every rate, across the edges' range up to 0.45 of the rate and beyond it.
TEST (MatchedDesign, PairedDesignsAreExactlyTheSingleDesignAtEachCorner)
{
    const auto expectSame = [] (const quell::Biquad& expected, const quell::Biquad& actual, const std::string& what)
    {
        for (const auto& [a, b] : { std::pair{ expected.b0, actual.b0 }, std::pair{ expected.b1, actual.b1 },
                                    std::pair{ expected.b2, actual.b2 }, std::pair{ expected.a1, actual.a1 },
                                    std::pair{ expected.a2, actual.a2 } })
            EXPECT_EQ (a, b) << what;
    };
    const auto& highPass = quell::butterworthHighPass;
    const auto& lowPass = quell::butterworthLowPass;
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const double edges[] = { 2000.0, 5512.5, 12345.678, 19999.0, 0.45 * fs, 0.52 * fs };
        for (const double f : edges)
        {
            const auto what = std::to_string (f) + " Hz at " + std::to_string (fs) + " Hz";
            for (const double g : edges)
            {
                const auto [first, second] = quell::designCrossovers (f, g, fs);
                expectSame (quell::designMatchedBiquad (highPass, f, fs, f), first, "high-pass " + what);
                expectSame (quell::designMatchedBiquad (lowPass, g, fs, g), second,
                            "low-pass at " + std::to_string (g));
            }
        }
    }
}
