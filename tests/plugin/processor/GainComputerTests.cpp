/*
 * Checks the gain computer's pure functions one at a time against tables of inputs and expected
 * results: the mapping of the Threshold parameter onto a relative level, the soft knee, the
 * relative level taken against its references with a gate, the inter-sample peak follower and the
 * detector's time constants. Each row runs under a SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "plugin/processor/GainComputer.h"
#include "plugin/processor/RelativeThreshold.h"

#include <cmath>

TEST (RelativeThreshold, MapsTheThresholdRangeOntoRelativeLevelContinuously)
{
    struct Case
    {
        float thresholdDb, expectedDb;
    };
    // Two straight pieces meet at -30 dB. Below the join the threshold moves up 20 dB (-45 gives
    // -25). Above it the value is a third of the distance to 0 (-15 gives -5). The -30.0001 and
    // -29.97 rows sit on either side of the join and both land within a hundredth of -10.
    const Case cases[] = {
        { -60.0f, -40.0f },        { -45.0f, -25.0f }, { -30.0f, -10.0f }, // lower half keeps its dB steps
        { -29.97f, -9.99f },       { -15.0f, -5.0f },  { 0.0f, 0.0f },     // upper half three to one
        { -30.0001f, -10.0001f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "threshold " << c.thresholdDb << " dB");
        EXPECT_NEAR (quell::relativeThreshold (c.thresholdDb), c.expectedDb, 1.0e-4f);
    }
}

TEST (SoftKnee, SlopeAndKneeGiveTheDesignedReduction)
{
    struct Case
    {
        float overDb, expectedGainDb;
    };
    // Inside the knee every row fits -0.8 × (over + 3)² / 12. At 3 dB over that is 0.8 × 36 / 12 =
    // 2.4, the same as the straight part's 0.8 × 3, so the pieces join.
    const Case cases[] = {
        { 10.0f, -8.0f },  // above the knee: slope 0.8
        { 3.0f, -2.4f },   // top of the knee meets the slope
        { 0.0f, -0.6f },   // at the threshold: 0.8 × 9 / 12
        { -3.0f, 0.0f },   // bottom of the knee
        { -20.0f, 0.0f },  // well below
        { 40.0f, -32.0f }, // limited by Range elsewhere, not here
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.overDb << " dB over the threshold");
        EXPECT_NEAR (quell::softKneeGainDb (c.overDb), c.expectedGainDb, 1.0e-5f);
    }
    // No step where the knee meets the straight parts.
    EXPECT_NEAR (quell::softKneeGainDb (2.9999f), quell::softKneeGainDb (3.0001f), 1.0e-3f);
    EXPECT_NEAR (quell::softKneeGainDb (-2.9999f), 0.0f, 1.0e-6f);
}

TEST (RelativeLevel, IsTakenAgainstTheLargestReferenceAndGatedBelowMinus60)
{
    struct Case
    {
        const char* what;
        float bandPeak, widePeak, rms, expectedDb;
    };
    // The two reference rows divide out to 0.1, which is -20 dB. The gate rows put 0.9 × RMS at
    // 0.00099 and 0.00101, on either side of 0.001 (-60 dB). Above the gate, 0.0005 / 0.00101 =
    // 0.495, which reads 20 log10 0.495 ≈ -6.107 dB.
    const Case cases[] = {
        { "band carries everything", 0.5f, 0.5f, 0.1f, 0.0f },
        { "RMS reference", 0.09f, 0.1f, 1.0f, -20.0f },  // 0.09 / (0.9 × 1)
        { "wide-peak reference", 0.03f, 1.0f, 0.0f, -20.0f }, // 0.03 / (0.3 × 1)
        { "reference below -60 dB detects nothing", 0.0005f, 0.0f, 0.00099f / 0.9f, quell::floorDb },
        { "reference just above -60 dB", 0.0005f, 0.0f, 0.00101f / 0.9f, -6.1070f },
        { "silence", 0.0f, 0.0f, 0.0f, quell::floorDb },
        { "band silent under a loud signal", 0.0f, 1.0f, 1.0f, quell::floorDb - 20.0f * std::log10 (0.9f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (quell::relativeLevelDb (c.bandPeak, c.widePeak, c.rms), c.expectedDb, 1.0e-3f);
    }
}

TEST (PeakFollower, CatchesPeaksBetweenSamplesAttacksAtOnceAndReleases)
{
    // A quarter-rate sine sampled 45° off its peaks: the samples reach 0.707, the wave 1.
    float history[3] = {};
    float envelope = 0.0f;
    float highest = 0.0f;
    for (int n = 0; n < 16; ++n)
    {
        const float x = std::sin (3.14159265f * 0.5f * (float) n + 3.14159265f * 0.25f);
        envelope = quell::followPeak (history, x, envelope, 0.0f);
        highest = std::max (highest, envelope);
    }
    EXPECT_GT (highest, 0.85f) << "the estimate between two 0.707 samples should read closer to the true peak 1";
    EXPECT_LT (highest, 1.01f);

    // After the signal stops the envelope falls by the release coefficient per sample, one sample late.
    float quiet[3] = { 0.0f, 0.0f, 0.0f };
    float env = quell::followPeak (quiet, 1.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ (env, 0.0625f * 1.0f) << "the midpoint estimate sees the new sample with weight -1/16";
    env = quell::followPeak (quiet, 0.0f, env, 0.5f);
    EXPECT_FLOAT_EQ (env, 1.0f) << "the peak arrives one sample late, at once";
    env = quell::followPeak (quiet, 0.0f, env, 0.5f);
    // The third call releases from 1 toward 9/16 by the coefficient 0.5: 0.5625 + 0.4375 × 0.5 =
    // 0.78125.
    const float expected = 9.0f / 16.0f + (1.0f - 9.0f / 16.0f) * 0.5f;
    EXPECT_FLOAT_EQ (env, expected);
}

TEST (DetectorCoefficients, FollowTheirTimeConstantsAndReleaseZeroIsInstant)
{
    // At 48 kHz the exponents give the time constants in samples: attack 24 (0.5 ms), release 2880
    // (the 60 ms passed in) and hold 960 (20 ms). A release of zero or below gives a coefficient
    // of 0, so the envelope takes its target at once.
    const auto c = quell::DetectorCoefficients::make (48000.0f, 60.0f);
    EXPECT_NEAR (c.attack, std::exp (-1.0 / 24.0), 1.0e-6);
    EXPECT_NEAR (c.release, std::exp (-1.0 / 2880.0), 1.0e-6);
    EXPECT_NEAR (c.hold, std::exp (-1.0 / 960.0), 1.0e-6);
    EXPECT_EQ (quell::DetectorCoefficients::make (48000.0f, 0.0f).release, 0.0f);
    EXPECT_EQ (quell::DetectorCoefficients::make (48000.0f, -5.0f).release, 0.0f);
}
