/*
 * Checks the gain computer, which turns detector levels in dB into a smoothed gain. It covers the
 * soft-knee target capped at Range, stereo link, attack and release times, the sidechain-switch
 * hold, the effective change after the dry/wet mix, and the shape of the knee. GainComputer keeps
 * each channel's reduction in gainState as positive dB, which the tests read alongside the linear
 * gain that process returns. Coefficients come from DetectorCoefficients::make, whose second
 * argument is the release in ms, and settings are threshold, Range and link in that order.
 */
#include <gtest/gtest.h>

#include "plugin/processor/dsp/detector/GainComputer.h"

#include <cmath>

namespace
{
// Runs one channel with a steady level for a number of samples; returns the last linear gain.
float settle (quell::GainComputer& computer, const quell::GainComputerSettings& settings,
              const quell::DetectorCoefficients& coefficients, float levelDb, int samples, int channel = 0)
{
    // Starts at unity so that a run of zero samples reports no reduction.
    float gain = 1.0f;
    for (int n = 0; n < samples; ++n)
        gain = computer.process (channel, levelDb, levelDb, settings, coefficients, false);
    return gain;
}

float gainToDb (float gain)
{
    return 20.0f * std::log10 (gain);
}
} // namespace

TEST (GainComputer, SteadyReductionFollowsTheSoftKneeCappedAtRange)
{
    struct Case
    {
        float thresholdDb, rangeDb, levelDb, expectedReductionDb;
    };
    const Case cases[] = {
        { -30.0f, 24.0f, -20.0f, 8.0f },  // 10 dB over: slope 0.8
        { -30.0f, 6.0f, -20.0f, 6.0f },   // capped at Range
        { -30.0f, 24.0f, -30.0f, 0.6f },  // at the threshold: 0.8 × 9 / 12
        { -30.0f, 24.0f, -27.0f, 2.4f },  // top of the knee meets the line
        { -30.0f, 24.0f, -31.5f, 0.15f }, // inside the knee: 0.8 × 1.5² / 12
        { -30.0f, 24.0f, -33.0f, 0.0f },  // bottom of the knee
        { -30.0f, 24.0f, -50.0f, 0.0f },  // under it
        { -40.0f, 24.0f, 0.0f, 24.0f },   // 32 dB by the line, capped
        { -40.0f, 0.0f, 0.0f, 0.0f },     // Range 0 never reduces
        { 0.0f, 10.0f, -120.0f, 0.0f },   // the level floor
        { -10.0f, 24.0f, -2.5f, 6.0f },   // a relative threshold at -10 dB
    };
    const auto coefficients = quell::DetectorCoefficients::make (48000.0, 60.0f);
    for (const auto& c : cases)
    {
        quell::GainComputer computer;
        // One second at 48 kHz is long enough for the 0.5 ms attack to land on the target.
        const float gain = settle (computer, { c.thresholdDb, c.rangeDb, 1.0f }, coefficients, c.levelDb, 48000);
        EXPECT_NEAR (-gainToDb (gain), c.expectedReductionDb, 1e-3f)
            << "threshold " << c.thresholdDb << " dB, range " << c.rangeDb << " dB, level " << c.levelDb
            << " dB: reduction in dB";
        EXPECT_NEAR (computer.gainState[0], c.expectedReductionDb, 1e-3f);
    }
}

TEST (GainComputer, StereoLinkBlendsEachChannelWithTheLouderOne)
{
    struct Case
    {
        float link, expectedLeftDb, expectedRightDb;
    };
    // Left at -10 dB, right at -40 dB, threshold -30 dB.
    const Case cases[] = { { 1.0f, 16.0f, 16.0f }, { 0.0f, 16.0f, 0.0f }, { 0.5f, 16.0f, 4.0f } };
    const auto coefficients = quell::DetectorCoefficients::make (48000.0, 60.0f);
    for (const auto& c : cases)
    {
        quell::GainComputer computer;
        const quell::GainComputerSettings settings{ -30.0f, 24.0f, c.link };
        for (int n = 0; n < 48000; ++n)
        {
            computer.process (0, -10.0f, -10.0f, settings, coefficients, false);
            // The third argument is the louder channel's level, -10 dB for both channels.
            computer.process (1, -40.0f, -10.0f, settings, coefficients, false);
        }
        EXPECT_NEAR (computer.gainState[0], c.expectedLeftDb, 1e-3f) << "link " << c.link << ", left reduction in dB";
        EXPECT_NEAR (computer.gainState[1], c.expectedRightDb, 1e-3f) << "link " << c.link << ", right reduction in dB";
    }
}

TEST (GainComputer, AttackReaches63PercentIn0Point5Ms)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto coefficients = quell::DetectorCoefficients::make (fs, 60.0f);
        quell::GainComputer computer;
        // 0.5 ms rounded to whole samples, for example 22 at 44.1 kHz and 24 at 48 kHz. One time
        // constant covers 1 - 1/e ≈ 0.632 of the way.
        const int samples = (int) std::lround (0.0005 * fs);
        settle (computer, { -30.0f, 24.0f, 1.0f }, coefficients, -20.0f, samples); // 8 dB target
        EXPECT_NEAR (computer.gainState[0] / 8.0f, 0.632f, 0.004f)
            << fs << " Hz: fraction of the 8 dB reduction after " << samples * 1000.0 / fs << " ms";
    }
}

TEST (GainComputer, ReleaseFallsTo1OverEInTheReleaseTime)
{
    for (double fs : { 44100.0, 48000.0, 192000.0 })
        for (float releaseMs : { 10.0f, 60.0f, 500.0f })
        {
            const auto coefficients = quell::DetectorCoefficients::make (fs, releaseMs);
            const quell::GainComputerSettings settings{ -30.0f, 24.0f, 1.0f };
            quell::GainComputer computer;
            // fs / 10 samples is 100 ms at -20 dB, enough to settle on 8 dB before the release
            // starts.
            settle (computer, settings, coefficients, -20.0f, (int) fs / 10);
            const int samples = (int) std::lround (releaseMs * 0.001 * fs);
            // -120 dB sits far below the knee, so the target is 0 and only the release shapes the
            // fall.
            settle (computer, settings, coefficients, -120.0f, samples);
            EXPECT_NEAR (computer.gainState[0] / 8.0f, std::exp (-1.0f), 0.002f)
                << fs << " Hz, Release " << releaseMs << " ms: fraction of the 8 dB left after " << releaseMs << " ms";
        }

    // Release 0 or less lets go at once.
    const auto instant = quell::DetectorCoefficients::make (48000.0, 0.0f);
    quell::GainComputer computer;
    settle (computer, { -30.0f, 24.0f, 1.0f }, instant, -20.0f, 4800);
    // With a release coefficient of 0, a single silent sample takes the gain straight back to
    // unity.
    EXPECT_EQ (settle (computer, { -30.0f, 24.0f, 1.0f }, instant, -120.0f, 1), 1.0f);
}

TEST (GainComputer, SidechainSwitchHoldsBothDirectionsTo20MsFor100Ms)
{
    const double fs = 48000.0;
    const auto coefficients = quell::DetectorCoefficients::make (fs, 10.0f);
    const quell::GainComputerSettings settings{ -30.0f, 24.0f, 1.0f };

    quell::GainComputer computer;
    // reset(false) records the switch as off, so the following update with false sees no change.
    computer.reset (false);
    settle (computer, settings, coefficients, -20.0f, 4800); // 8 dB

    computer.updateSwitchHold (false, fs);
    EXPECT_EQ (computer.switchHold, 0) << "no change, no hold";
    computer.updateSwitchHold (true, fs);
    // 100 ms at 48 kHz.
    EXPECT_EQ (computer.switchHold, 4800);

    // Release under the hold: 10 ms asked for, 20 ms given.
    int held = 0;
    // 960 samples is 20 ms at 48 kHz. While the hold is on, the 10 ms release is slowed to a 20 ms
    // time constant, so 1/e of the 8 dB is left afterwards.
    for (int n = 0; n < 960; ++n)
    {
        const bool hold = computer.stepSwitchHold();
        held += hold ? 1 : 0;
        // stepSwitchHold counts the hold down and reports whether it is still on; that result is
        // passed to process as the hold flag.
        computer.process (0, -120.0f, -120.0f, settings, coefficients, hold);
    }
    EXPECT_NEAR (computer.gainState[0] / 8.0f, std::exp (-1.0f), 0.002f) << "fraction left after 20 ms";

    // Attack under the hold is slowed the same way.
    const float start = computer.gainState[0];
    for (int n = 0; n < 960; ++n)
    {
        const bool hold = computer.stepSwitchHold();
        held += hold ? 1 : 0;
        computer.process (0, -20.0f, -20.0f, settings, coefficients, hold);
    }
    // The attack starts from where the release stopped, so progress is measured as a fraction of
    // the remaining gap to 8 dB.
    EXPECT_NEAR ((computer.gainState[0] - start) / (8.0f - start), 1.0f - std::exp (-1.0f), 0.002f)
        << "fraction of the way back after 20 ms";

    // Drains the rest of the hold. Together with the 1920 held samples above, it must add up to
    // exactly 4800.
    while (computer.stepSwitchHold())
        ++held;
    EXPECT_EQ (held, 4800) << "samples of hold";

    // Once the hold is over the 0.5 ms attack is back.
    settle (computer, settings, coefficients, -120.0f, 4800);
    // 24 samples is 0.5 ms at 48 kHz, the normal attack time constant once more.
    settle (computer, settings, coefficients, -20.0f, 24);
    EXPECT_NEAR (computer.gainState[0] / 8.0f, 0.632f, 0.004f);

    // A reset takes the switch's state without a hold.
    computer.reset (false);
    EXPECT_EQ (computer.gainState[0], 0.0f);
    computer.updateSwitchHold (false, fs);
    EXPECT_EQ (computer.switchHold, 0);
    computer.updateSwitchHold (true, 44100.0);
    // The hold length follows the rate passed in: 100 ms at 44.1 kHz is 4410 samples.
    EXPECT_EQ (computer.switchHold, 4410);
}

TEST (GainComputer, EffectiveChangeAccountsForMix)
{
    struct Case
    {
        float gainStateDb, mix, expectedDb;
    };
    // The expected values are the dB of the blend (1 - mix) + mix × gain, with mix above 1 acting
    // as 1. For 20 dB at 0.5 that is 0.5 + 0.5 × 0.1 = 0.55, about -5.19 dB. For 24 dB at 0.6 it
    // is 0.4 + 0.6 × 0.063 ≈ 0.438, about -7.17 dB.
    const Case cases[] = { { 20.0f, 1.0f, -20.0f },   { 20.0f, 1.5f, -20.0f }, { 20.0f, 0.0f, 0.0f },
                           { 20.0f, 0.5f, -5.1927f }, { 0.0f, 0.5f, 0.0f },    { 24.0f, 0.6f, -7.1733f } };
    for (const auto& c : cases)
    {
        const float gain = std::pow (10.0f, -c.gainStateDb * 0.05f);
        EXPECT_NEAR (quell::effectiveChangeDb (c.gainStateDb, gain, c.mix), c.expectedDb, 0.05f)
            << "reduction " << c.gainStateDb << " dB at mix " << c.mix << ": change in dB";
    }
}

TEST (GainComputer, SoftKneeIsContinuousAndNeverBoosts)
{
    float previous = quell::softKneeGainDb (-10.0f);
    // Steps of 0.01 dB from 10 under to 40 over. With the 0.8 slope a single step can fall at most
    // 0.008 dB, hence the 0.0081 bound on a jump.
    for (float over = -10.0f; over <= 40.0f; over += 0.01f)
    {
        const float g = quell::softKneeGainDb (over);
        ASSERT_LE (g, 0.0f) << "over " << over << " dB";
        ASSERT_LE (g, previous + 1e-6f) << "over " << over << " dB: the knee must not turn back up";
        ASSERT_LT (previous - g, 0.0081f) << "over " << over << " dB: a jump of " << previous - g << " dB";
        previous = g;
    }
    // A negative Range is treated as no reduction rather than as a boost.
    EXPECT_EQ (quell::targetReductionDb (50.0f, -3.0f), 0.0f) << "a negative Range never boosts";
}
