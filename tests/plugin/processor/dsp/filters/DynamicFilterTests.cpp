/*
 * Measures the dynamic filter's frequency response and behaviour, either as a bell between From
 * and To or as a high shelf from From, at several gains and sample rates. It also checks exact
 * identity at unity gain, the gain floor, stability at extremes, and what copies and resets keep.
 * Each response test builds a filter with prepare then setBand, resets a copy, takes its impulse
 * response on channel 0 at a fixed gain, and reads dB at chosen frequencies through the
 * FilterResponse helpers. process takes a channel, a sample and a linear gain, and that gain is
 * the level reached at the bell's centre or the shelf's top.
 */
#include <gtest/gtest.h>

#include "plugin/processor/dsp/filters/DynamicFilter.h"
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
quell::DynamicFilter makeFilter (double fs, float from, float to, bool bandOn)
{
    quell::DynamicFilter f;
    f.prepare (fs);
    f.setBand (from, to, bandOn);
    return f;
}

// Takes the filter by value so the caller's filter keeps its state. The copy is reset before the
// impulse so earlier samples do not leak into the response.
std::vector<double> responseAtGain (quell::DynamicFilter filter, float gain)
{
    filter.reset();
    return impulseResponse ([&] (double x) { return filter.process (0, x, gain); });
}

// The digital frequency at which the bell's gain is half its centre gain in dB: the analog peaking prototype's
// edges (Ωu - Ωl = 1/Q, Ωu Ωl = 1) through the bilinear transform prewarped at the centre.
double bellEdge (double centre, double q, double fs, bool upper)
{
    // Solves Ω² ∓ Ω/Q - 1 = 0 for the prototype's edges, Ω = (√(1 + 4Q²) ± 1) / 2Q. These are then
    // mapped back through the bilinear transform, prewarped so the centre lands on its digital
    // frequency.
    const double root = std::sqrt (1.0 + 4.0 * q * q);
    const double omega = (upper ? root + 1.0 : root - 1.0) / (2.0 * q);
    return fs / pi * std::atan (omega * std::tan (pi * centre / fs));
}
} // namespace

TEST (DynamicFilter, BellCentreAndHalfGainEdgesMatchTheDesign)
{
    struct Case
    {
        float from, to;
        double expectedCentre, expectedQ;
    };
    // The centre is the geometric mean of From and To, and Q is centre / (To - From) clamped to
    // 0.3..8. For example, √(7000 × 14000) ≈ 9899.5 with Q 9899.5 / 7000 ≈ 1.414. A 0.5 Hz band
    // would need a Q near 6000 and is clamped to 8.
    const Case cases[] = {
        { 7000.0f, 14000.0f, 9899.495, 1.414214 },  // an octave band
        { 2000.0f, 3000.0f, 2449.490, 2.449490 },   //
        { 3000.0f, 3000.5f, 3000.250, 8.0 },        // narrower than 1 Hz: the upper Q clamp
        { 1000.0f, 19000.0f, 4358.899, 0.3 },       // the lower Q clamp
        { 5500.0f, 6600.0f, 6024.948, 5.477226 },   //
        { 16000.0f, 19998.0f, 17887.56, 4.474625 }, // the top of the range
    };
    for (double fs : sampleRates)
        for (const auto& c : cases)
        {
            // A centre above 0.45 of the rate is held there by the filter, so such cases are left
            // to the next test.
            if (c.expectedCentre > 0.45 * fs)
                continue;
            // Gains from the -80 dB floor up to about -0.9 dB.
            for (float gain : { 0.0001f, 0.1f, 0.5f, 0.9f })
            {
                SCOPED_TRACE (testing::Message() << c.from << " to " << c.to << " Hz at " << fs << " Hz, gain "
                                                 << gainToDb (gain) << " dB");
                const auto h = responseAtGain (makeFilter (fs, c.from, c.to, true), gain);
                const double centreDb = gainToDb (gain);
                EXPECT_NEAR (responseDb (h, c.expectedCentre, fs), centreDb, 0.01) << "dB at the centre";
                EXPECT_NEAR (responseDb (h, bellEdge (c.expectedCentre, c.expectedQ, fs, false), fs), centreDb / 2.0,
                             0.01)
                    << "dB at the lower edge";
                EXPECT_NEAR (responseDb (h, bellEdge (c.expectedCentre, c.expectedQ, fs, true), fs), centreDb / 2.0,
                             0.01)
                    << "dB at the upper edge";
                // The bell leaves DC untouched.
                EXPECT_NEAR (responseDb (h, 0.0, fs), 0.0, 0.01) << "dB at 0 Hz";
            }
        }
}

TEST (DynamicFilter, BellCentreAboveTheLimitIsHeldAtPoint45OfTheSampleRateWithTheUnlimitedQ)
{
    // 19000 to 23000 Hz: the centre, 20904.5 Hz, is held at 19845 Hz; Q stays 20904.5 / 4000.
    const double fs = 44100.0, centre = 0.45 * fs, q = std::sqrt (19000.0 * 23000.0) / 4000.0;
    const auto h = responseAtGain (makeFilter (fs, 19000.0f, 23000.0f, true), 0.1f);
    EXPECT_NEAR (responseDb (h, centre, fs), -20.0, 0.01);
    EXPECT_NEAR (responseDb (h, bellEdge (centre, q, fs, false), fs), -10.0, 0.01);
    EXPECT_NEAR (responseDb (h, bellEdge (centre, q, fs, true), fs), -10.0, 0.01);
}

TEST (DynamicFilter, ShelfCutsTheTopByTheGainWithHalfOfItAtTheCorner)
{
    struct Case
    {
        float from;
        double expectedCorner;
    };
    // The shelf corner is 0.7 × From, for example 5500 → 3850 Hz, where the cut is half its dB. To
    // is passed as 20000 so the band is a shelf.
    const Case cases[] = { { 5500.0f, 3850.0 }, { 2000.0f, 1400.0 }, { 16000.0f, 11200.0 } };
    for (double fs : sampleRates)
        for (const auto& c : cases)
            for (float gain : { 0.0001f, 0.1f, 0.5f, 0.9f })
            {
                SCOPED_TRACE (testing::Message()
                              << "from " << c.from << " Hz at " << fs << " Hz, gain " << gainToDb (gain) << " dB");
                const auto h = responseAtGain (makeFilter (fs, c.from, 20000.0f, false), gain);
                const double shelfDb = gainToDb (gain);
                // The full cut is reached at Nyquist.
                EXPECT_NEAR (responseDb (h, fs / 2.0, fs), shelfDb, 0.01) << "dB at Nyquist";
                EXPECT_NEAR (responseDb (h, c.expectedCorner, fs), shelfDb / 2.0, 0.01) << "dB at the corner";
                EXPECT_NEAR (responseDb (h, 0.0, fs), 0.0, 0.01) << "dB at 0 Hz";
            }
}

TEST (DynamicFilter, GainOneAndAboveIsAnExactIdentityAndGainsBelowTheFloorActAsMinus80Db)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (double fs : { 8000.0, 44100.0, 192000.0, 384000.0 })
        for (bool bandOn : { true, false })
        {
            SCOPED_TRACE (testing::Message() << (bandOn ? "bell" : "shelf") << " at " << fs << " Hz");
            auto unity = makeFilter (fs, 5500.0f, bandOn ? 9000.0f : 20000.0f, bandOn);
            // Copies of one design, one per gain, so each starts from the same state and sees the
            // same input.
            auto above = unity, floorGain = unity, zero = unity, negative = unity, notANumber = unity;
            for (int n = 0; n < 4096; ++n)
            {
                const auto x = (double) noise (random);
                // Alternates channels so that both channels' states are exercised.
                const int channel = n % 2;
                // Exact equality: at gain 1 and above the sample passes through bit for bit.
                ASSERT_EQ (unity.process (channel, x, 1.0f), x) << "sample " << n;
                ASSERT_EQ (above.process (channel, x, 2.0f), x) << "sample " << n;

                const double atFloor = floorGain.process (channel, x, 0.0001f);
                // Zero, negative and NaN gains must give exactly the output of the 0.0001 floor,
                // that is -80 dB.
                ASSERT_EQ (zero.process (channel, x, 0.0f), atFloor) << "sample " << n;
                ASSERT_EQ (negative.process (channel, x, -1.0f), atFloor) << "sample " << n;
                ASSERT_EQ (notANumber.process (channel, x, std::nanf ("")), atFloor) << "sample " << n;
            }
        }
}

TEST (DynamicFilter, StableAtEveryExtremeOfBandGainAndSampleRate)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (double fs : { 8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        // The band edges as the signal path limits them.
        const auto limit = (float) (0.45 * fs);
        for (float fromParameter : { 2000.0f, 16000.0f })
            for (float toParameter : { 3000.0f, 19998.9f, 20000.0f })
            {
                // From 19999 Hz the band is open and the filter is a shelf, matching bandIsOpen.
                const bool bandOn = toParameter < 19999.0f;
                const float from = std::min (limit, fromParameter);
                // To is kept at least 1.2 × From, and both stay under 0.45 × fs, as
                // designedBandEdges does.
                const float to = std::min (limit, std::max (toParameter, 1.2f * from));
                auto filter = makeFilter (fs, from, to, bandOn);
                SCOPED_TRACE (testing::Message()
                              << (bandOn ? "bell " : "shelf ") << from << " to " << to << " Hz at " << fs << " Hz");
                // The design values are checked as finite before any samples run.
                ASSERT_TRUE (std::isfinite (filter.cosW0) && std::isfinite (filter.alpha));

                for (float gain : { -1.0f, 0.0f, 0.0001f, 0.5f, 1.0f, 2.0f })
                {
                    filter.reset();
                    double peak = 0.0;
                    for (int n = 0; n < 30000; ++n)
                    {
                        // 10000 samples each of noise, a DC step and a full-scale Nyquist tone, so
                        // the filter is pushed from both ends of the spectrum.
                        const double x = n < 10000 ? noise (random) : n < 20000 ? 1.0 : (n % 2 == 0 ? 1.0 : -1.0);
                        peak = std::max (peak, std::abs (filter.process (0, x, gain)));
                    }
                    EXPECT_TRUE (std::isfinite (peak)) << "gain " << gain;
                    // With input no larger than 1 in magnitude, the output peak must stay finite
                    // and under 4.
                    EXPECT_LT (peak, 4.0) << "gain " << gain;
                }

                // The gain moving between the floor and 1 as fast as the 0.5 ms attack allows.
                filter.reset();
                double peak = 0.0;
                const double attack = std::exp (-1.0 / (0.0005 * fs));
                double smoothed = 1.0;
                for (int n = 0; n < 30000; ++n)
                {
                    // Switches every 64 samples between the floor and unity, passed through a
                    // one-pole with the 0.5 ms attack coefficient exp(-1 / (0.0005 fs)), so the
                    // gain moves as fast as the detector could move it.
                    const double target = (n / 64) % 2 == 0 ? 0.0001 : 1.0;
                    smoothed = target + (smoothed - target) * attack;
                    peak = std::max (peak, std::abs (filter.process (1, noise (random), (float) smoothed)));
                }
                EXPECT_TRUE (std::isfinite (peak));
                EXPECT_LT (peak, 4.0);
            }
    }
}

// What a band-shape crossfade relies on: a copy carries on exactly where the original was, and a reset filter
// starts over as a new one with the same design.
TEST (DynamicFilter, ACopyCarriesOnAsTheOriginalAndResetStartsOverWithTheSameDesign)
{
    for (bool bandOn : { true, false })
    {
        SCOPED_TRACE (bandOn ? "bell" : "shelf");
        const auto fresh = makeFilter (48000.0, 2000.0f, 3000.0f, bandOn);
        auto filter = fresh;
        // Channel 1 reads the input 7 samples ahead of channel 0, so the two channels hold
        // different states.
        auto input = [] (int n) { return std::sin (0.3 * n) + 0.5 * std::sin (1.7 * n); };
        for (int n = 0; n < 64; ++n)
            for (int channel = 0; channel < 2; ++channel)
                filter.process (channel, input (n + 7 * channel), 0.1f);

        // copy and reset start from the original's state after 64 samples; unused is a filter of
        // the same design that has never run.
        auto copy = filter, reset = filter, unused = fresh;
        reset.reset();
        double copyError = 0.0, resetError = 0.0, stateShows = 0.0;
        for (int n = 64; n < 256; ++n)
            for (int channel = 0; channel < 2; ++channel)
            {
                const double x = input (n + 7 * channel);
                const double original = filter.process (channel, x, 0.1f);
                const double restarted = reset.process (channel, x, 0.1f);
                const double asNew = unused.process (channel, x, 0.1f);
                copyError = std::max (copyError, std::abs (copy.process (channel, x, 0.1f) - original));
                resetError = std::max (resetError, std::abs (restarted - asNew));
                // Measures how far the warmed-up original strays from a fresh filter, so the two
                // zero errors above show something.
                stateShows = std::max (stateShows, std::abs (original - asNew));
            }
        EXPECT_EQ (copyError, 0.0) << "the copy should continue the original sample for sample";
        EXPECT_EQ (resetError, 0.0) << "after reset the filter should run as a new one of the same design";
        EXPECT_GT (stateShows, 1.0e-3) << "the state should matter, or this test shows nothing";
    }
}
