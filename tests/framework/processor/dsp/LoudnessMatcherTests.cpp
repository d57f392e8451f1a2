/*
 * Tests LoudnessMatcher, which measures K-weighted energy of a dry and a wet signal and sets a
 * gain that makes the wet signal as loud as the dry one. The K-weighting stage is checked against
 * the tabulated 48 kHz coefficients and against an analytic bilinear-transform response at several
 * rates. The matcher counts energy in blocks of one tenth of the sample rate. After five blocks it
 * takes the target as the ratio of energies summed over up to the last thirty blocks, gated at -70
 * LUFS and limited to ±24 dB. The applied linear gain glides toward the target with a 1.5 s time
 * constant, multiplies the wet buffer, and is published in dB through the atomic passed to the
 * constructor.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "framework/processor/dsp/LoudnessMatcher.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/TestSignals.h"

namespace
{
// Used for both the analytic response and the test sines.
constexpr double pi = 3.14159265358979323846;
// Time constant of the exponential glide. After 1.5 s the linear gain has covered 1 - e^-1, about
// 63 %, of its distance.
constexpr double glideSeconds = 1.5;

// The two K-weighting stages as the bilinear transform maps their analog prototypes: with
// S = j tan(pi f / fs) the digital response equals the prototype's at S exactly.
double analyticKWeightingDb (double sampleRate, double frequency)
{
    using C = std::complex<double>;
    // The bilinear transform's prewarped frequency variable. Evaluating the analog prototypes at
    // this point gives the digital filter's exact response at that frequency.
    const C s (0.0, std::tan (pi * frequency / sampleRate));

    // Shelf stage: vh is its high-frequency gain converted from dB, vb the gain of its middle
    // term, and q1 its Q.
    const double k1 = std::tan (5284.078578647628 / sampleRate);
    const double vh = std::pow (10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow (vh, 0.4996667741545416);
    const double q1 = 0.7071752369554196;
    // Both numerator and denominator are second-order polynomials in s with the same poles, so at
    // s = 0 the shelf gain is 1 and at large s it tends to vh.
    const C shelf = (vh * s * s + vb * (k1 / q1) * s + k1 * k1) / (s * s + (k1 / q1) * s + k1 * k1);

    const double k2 = std::tan (119.8061151453059 / sampleRate);
    const double q2 = 0.5003270373238773;
    // The high pass keeps the unnormalised numerator 1, -2, 1, hence the factor a0.
    const C highPass = (1.0 + k2 / q2 + k2 * k2) * s * s / (s * s + (k2 / q2) * s + k2 * k2);

    // The magnitude of the two stages in cascade, in dB.
    return 20.0 * std::log10 (std::abs (shelf * highPass));
}

// Drives a matcher with a stereo 1 kHz tone as dry and the same tone offset by wetOffsetDb as
// wet, in host blocks of blockSize, and records matchGainDb after every block.
struct MatchRun
{
    // Defaults: 48 kHz, 64-sample host blocks, and a dry amplitude of 0.25 with the wet signal 6
    // dB lower. The resulting target is +6.02 dB, the 6 dB offset being rounded against the factor
    // of 2.
    double sampleRate = 48000.0;
    int blockSize = 64;
    float dryAmplitude = 0.25f;
    float wetOffsetDb = -6.0f;
    double frequency = 1000.0;

    // The matcher writes its gain in dB here. This member must be declared before the matcher so
    // that it exists when the matcher is built.
    std::atomic<float> matchGainDb{ 0.0f };
    zell::LoudnessMatcher matcher{ matchGainDb };
    juce::AudioBuffer<float> dry, wet;
    juce::int64 position = 0;
    std::vector<float> gainDbAfterBlock;
    std::vector<double> secondsAfterBlock;

    void prepare()
    {
        matcher.prepare (sampleRate);
        dry.setSize (2, blockSize);
        wet.setSize (2, blockSize);
    }

    void fillBlock()
    {
        // Both sines start at the running position, so consecutive blocks continue in phase.
        zell::test::fillSine (dry, sampleRate, frequency, dryAmplitude, position);
        zell::test::fillSine (wet, sampleRate, frequency, dryAmplitude * zell::test::dbToGain (wetOffsetDb), position);
    }

    void runSeconds (double seconds, bool matchEnabled = true)
    {
        // Rounded up so that at least the requested time runs: 15 s at 48 kHz in blocks of 64 is
        // 11250 blocks.
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            fillBlock();
            matcher.process (dry, wet, 2, blockSize, matchEnabled);
            position += blockSize;
            // Records the gain as published after each block, with the matching elapsed time.
            gainDbAfterBlock.push_back (matchGainDb.load());
            secondsAfterBlock.push_back ((double) position / sampleRate);
        }
    }

    // Largest change between consecutive recorded blocks. Tests use it to catch jumps in the gain.
    float largestStepDb() const
    {
        float largest = 0.0f;
        for (size_t i = 1; i < gainDbAfterBlock.size(); ++i)
            largest = std::max (largest, std::abs (gainDbAfterBlock[i] - gainDbAfterBlock[i - 1]));
        return largest;
    }

    bool allFinite() const
    {
        for (auto g : gainDbAfterBlock)
            if (!std::isfinite (g))
                return false;
        return true;
    }
};

// The gain the glide should show t seconds after the start when the target is set at 500 ms
// (the end of the fifth 100 ms block) and stays.
double expectedGlideDb (double t, double targetDb)
{
    // No target exists until the fifth 100 ms block completes at 0.5 s, so the gain stays at 0 dB
    // until then.
    if (t < 0.5)
        return 0.0;
    const double target = std::pow (10.0, targetDb / 20.0);
    // The linear gain moves from 1 toward the target exponentially. For a target of 6 dB (about
    // 1.995), at t = 2 s: 1.995 - 0.995 × e^-1 ≈ 1.629, or about 4.24 dB.
    return 20.0 * std::log10 (target + (1.0 - target) * std::exp (-(t - 0.5) / glideSeconds));
}
} // namespace

TEST (LoudnessMatcherKWeighting, CoefficientsAt48kHzAreTheStandardsReferenceFilter)
{
    // The weighting stage is used on its own here, and its coefficients are read directly from
    // public fields.
    zell::LoudnessMatcher::KWeighting k;
    k.prepare (48000.0);
    // The reference coefficients that BS.1770 tabulates for 48 kHz.
    EXPECT_NEAR (k.shelfB0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (k.shelfB1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (k.shelfB2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (k.shelfA1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (k.shelfA2, 0.73248077421585, 1e-9);
    // The high pass keeps the unnormalised numerator 1, -2, 1 exactly, which is why the analytic
    // formula multiplies by a0.
    EXPECT_EQ (k.highPassB0, 1.0);
    EXPECT_EQ (k.highPassB1, -2.0);
    EXPECT_EQ (k.highPassB2, 1.0);
    EXPECT_NEAR (k.highPassA1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (k.highPassA2, 0.99007225036621, 1e-9);
}

namespace
{
// The weighting's gain for a sine, measured on both channels of the shipped filter: two seconds to
// settle the 38 Hz high pass, then one second measured.
std::array<double, 2> measuredKWeightingDb (double sampleRate, double frequency)
{
    zell::LoudnessMatcher::KWeighting k;
    k.prepare (sampleRate);

    // Two seconds let the high pass settle, then one second of energy is measured.
    const auto settle = (int) (2.0 * sampleRate), measure = (int) sampleRate;
    double inEnergy[2] = {}, outEnergy[2] = {};
    for (int i = 0; i < settle + measure; ++i)
    {
        const double x = std::sin (2.0 * pi * frequency * i / sampleRate);
        for (int ch = 0; ch < 2; ++ch)
        {
            // Channel 1 gets an inverted half-amplitude copy, so shared or swapped filter state
            // between channels would show as a wrong gain. Its input energy is therefore 0.25 x².
            const double y = k.processSample (ch, ch == 0 ? x : -0.5 * x);
            if (i >= settle)
            {
                inEnergy[ch] += (ch == 0 ? x * x : 0.25 * x * x);
                outEnergy[ch] += y * y;
            }
        }
    }
    // A ratio of energies, hence 10 log10 rather than 20.
    return { 10.0 * std::log10 (outEnergy[0] / inEnergy[0]), 10.0 * std::log10 (outEnergy[1] / inEnergy[1]) };
}
} // namespace

TEST (LoudnessMatcherKWeighting, SineResponseFollowsTheAnalyticFilter)
{
    struct Case
    {
        double sampleRate, frequency;
    };
    // Frequencies from the high-pass region to high in the shelf, at four sample rates, including
    // rates where no standard table exists.
    const Case cases[] = { { 48000.0, 20.0 },    { 48000.0, 100.0 },  { 48000.0, 997.0 },  { 48000.0, 3000.0 },
                           { 48000.0, 10000.0 }, { 44100.0, 30.0 },   { 44100.0, 1682.0 }, { 44100.0, 15000.0 },
                           { 96000.0, 50.0 },    { 96000.0, 6000.0 }, { 192000.0, 38.0 },  { 192000.0, 18000.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz at " + juce::String (c.sampleRate) + " Hz");
        // Measured and analytic responses must agree within 0.01 dB on both channels.
        const double expected = analyticKWeightingDb (c.sampleRate, c.frequency);
        const auto measured = measuredKWeightingDb (c.sampleRate, c.frequency);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (measured[(size_t) ch], expected, 0.01)
                << "channel " << ch << ": expected " << expected << " dB, got " << measured[(size_t) ch] << " dB";
    }
}

// Landmarks of the weighting that do not depend on the formula above: at 48 kHz, where the standard
// tabulates the filter, about +0.69 dB at 997 Hz (the -0.691 of the loudness formula) and the +4 dB
// shelf far above it; other rates stay close to that, and the high pass cuts deep lows.
TEST (LoudnessMatcherKWeighting, HitsTheWeightingsLandmarks)
{
    EXPECT_NEAR (measuredKWeightingDb (48000.0, 997.0)[0], 0.691, 0.01);
    EXPECT_NEAR (measuredKWeightingDb (48000.0, 16000.0)[0], 4.0, 0.15);

    for (const auto rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        EXPECT_NEAR (measuredKWeightingDb (rate, 997.0)[0], 0.691, 0.03);
        EXPECT_NEAR (measuredKWeightingDb (rate, 16000.0)[0], 4.0, 0.15);
    }

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        EXPECT_LT (measuredKWeightingDb (rate, 20.0)[0], -10.0) << "the high pass at " << rate << " Hz";
}

TEST (LoudnessMatcherKWeighting, PassesTheSignalUnchangedBeforePreparation)
{
    zell::LoudnessMatcher::KWeighting k;
    // An unprepared filter must return each sample exactly, on any channel.
    for (double x : { 0.5, -0.25, 1.0, 0.0, 0.125 })
        EXPECT_EQ (k.processSample (1, x), x);
}

// The target is the negated wet offset, clamped at ±24 dB; for example, wet at -30 dB gives a
// target of 24 dB.
TEST (LoudnessMatcher, QuieterOrLouderWetConvergesToTheDifferenceAlongTheGlide)
{
    struct Case
    {
        double sampleRate;
        float wetOffsetDb, expectedTargetDb;
    };
    // +-30 dB differences stop at the +-24 dB limit.
    const Case cases[] = { { 48000.0, -6.0f, 6.0f },   { 48000.0, 6.0f, -6.0f },   { 44100.0, -6.0f, 6.0f },
                           { 96000.0, -6.0f, 6.0f },   { 192000.0, 3.0f, -3.0f },  { 48000.0, -30.0f, 24.0f },
                           { 44100.0, 30.0f, -24.0f }, { 48000.0, -24.0f, 24.0f }, { 48000.0, 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("wet ") + juce::String (c.wetOffsetDb) + " dB at " + juce::String (c.sampleRate) +
                      " Hz");
        MatchRun run;
        run.sampleRate = c.sampleRate;
        run.wetOffsetDb = c.wetOffsetDb;
        run.prepare();
        run.runSeconds (15.0);

        for (double checkAt : { 0.3, 1.0, 2.0, 4.0, 8.0, 15.0 })
        {
            // Index of the block that ends at checkAt. At 48 kHz, 0.3 s is 225 blocks of 64, so
            // the index is 224. At 44.1 kHz the division truncates to 206 blocks, about 0.299 s,
            // which is why t is read back.
            const auto index = (size_t) (checkAt * c.sampleRate / run.blockSize) - 1;
            const double t = run.secondsAfterBlock[index];
            const double expected = expectedGlideDb (t, c.expectedTargetDb);
            EXPECT_NEAR (run.gainDbAfterBlock[index], expected, 0.05)
                << "at " << t * 1000.0 << " ms: expected " << expected << " dB, got " << run.gainDbAfterBlock[index]
                << " dB";
        }
        // Steady sines make the target exact to 1e-3 dB once the window has filled.
        EXPECT_NEAR (20.0 * std::log10 (run.matcher.getTargetGain()), c.expectedTargetDb, 1e-3);
        // No jump of 0.15 dB or more between any two 64-sample blocks.
        EXPECT_LT (run.largestStepDb(), 0.15f) << "the gain jumped between two 64-sample blocks";

        // The wet signal that leaves the matcher is as loud as the dry one within the remaining glide.
        const float outDb = zell::test::gainToDb (zell::test::rmsOf (run.wet, 0) / zell::test::rmsOf (run.dry, 0));
        const float expectedOutDb =
            (float) expectedGlideDb (run.secondsAfterBlock.back(), c.expectedTargetDb) + c.wetOffsetDb;
        EXPECT_NEAR (outDb, expectedOutDb, 0.1f)
            << "wet after match: expected " << expectedOutDb << " dB, got " << outDb << " dB relative to dry";
    }
}

TEST (LoudnessMatcher, TargetFollowsTheKWeightedDifferenceNotThePeakLevel)
{
    // Same amplitude, different frequencies: only the weighting separates them.
    struct Case
    {
        double dryFrequency, wetFrequency;
    };
    // Equal amplitudes, so the target is set only by the weighting. For 40 Hz dry against 997 Hz
    // wet, the dry signal weighs less, and the target turns the wet signal down.
    const Case cases[] = { { 10000.0, 1000.0 }, { 100.0, 3000.0 }, { 40.0, 997.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dryFrequency) + " Hz dry, " + juce::String (c.wetFrequency) + " Hz wet");
        constexpr double fs = 48000.0;
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (fs);
        juce::AudioBuffer<float> dry (2, 480), wet (2, 480);
        // 300 blocks of 480 samples at 48 kHz is 3 s: thirty 100 ms loudness blocks, a full
        // window.
        for (int b = 0; b < 300; ++b) // 3 s: a full window
        {
            zell::test::fillSine (dry, fs, c.dryFrequency, 0.25f, b * 480);
            zell::test::fillSine (wet, fs, c.wetFrequency, 0.25f, b * 480);
            matcher.process (dry, wet, 2, 480, true);
        }
        const double expected = analyticKWeightingDb (fs, c.dryFrequency) - analyticKWeightingDb (fs, c.wetFrequency);
        const double got = 20.0 * std::log10 (matcher.getTargetGain());
        EXPECT_NEAR (got, expected, 0.05) << "target: expected " << expected << " dB, got " << got << " dB";
    }
}

TEST (LoudnessMatcher, TargetIsTheMeanOverTheLastThirtyBlocks)
{
    // Equal loudness for the first 10 blocks, then the wet signal drops to half its amplitude. Each target is
    // the ratio of the energy sums over the filled window (growing to 30 blocks, then sliding).
    constexpr double fs = 48000.0;
    // One call per loudness block at 48 kHz, so each call completes exactly one block.
    constexpr int blockLength = 4800;
    const double quieter = 0.25; // energy of half the amplitude
    std::atomic<float> gainDb{ 0.0f };
    zell::LoudnessMatcher matcher (gainDb);
    matcher.prepare (fs);
    juce::AudioBuffer<float> dry (2, blockLength), wet (2, blockLength);

    for (int block = 1; block <= 50; ++block)
    {
        const auto start = (juce::int64) (block - 1) * blockLength;
        zell::test::fillSine (dry, fs, 1000.0, 0.5f, start);
        zell::test::fillSine (wet, fs, 1000.0, block <= 10 ? 0.5f : 0.25f, start);
        matcher.process (dry, wet, 2, blockLength, true);
        // No target exists before the fifth block, so those blocks are not checked.
        if (block < 5)
            continue;

        const int window = std::min (block, 30);
        const int quietBlocks = std::max (0, block - 10);
        const int quietInWindow = std::min (quietBlocks, window);
        // Block 20: window 20, 10 quiet blocks, 20 / (10 + 10 × 0.25) = 1.6, which is 2.04 dB.
        // Block 50: all 30 blocks are quiet, 30 / 7.5 = 4, which is 6.02 dB.
        const double expectedDb = 10.0 * std::log10 (window / ((window - quietInWindow) + quietInWindow * quieter));
        const double got = 20.0 * std::log10 (matcher.getTargetGain());
        // The 38 Hz high pass settles in the first block; both meters settle alike.
        EXPECT_NEAR (got, expectedDb, 2e-3)
            << "after block " << block << ": expected " << expectedDb << " dB, got " << got << " dB";
    }
}

TEST (LoudnessMatcher, GainHoldsUntilTheFifthBlockCompletes)
{
    struct Case
    {
        double sampleRate;
        int blockLength;
    };
    // The block length is one tenth of the rate at each rate.
    for (const auto& c : { Case{ 44100.0, 4410 }, Case{ 48000.0, 4800 }, Case{ 96000.0, 9600 } })
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz");
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (c.sampleRate);
        EXPECT_EQ (matcher.getBlockLength(), c.blockLength);

        // Odd host block sizes so that loudness blocks end inside host blocks.
        const int fifthBlockEnd = 5 * c.blockLength;
        juce::AudioBuffer<float> dry (2, 997), wet (2, 997);
        int done = 0;
        // Runs to one sample short of the fifth block's end. The host calls of 997 samples make
        // loudness block boundaries fall inside calls.
        while (done < fifthBlockEnd - 1)
        {
            const int n = std::min (997, fifthBlockEnd - 1 - done);
            zell::test::fillSine (dry, c.sampleRate, 1000.0, 0.5f, done);
            zell::test::fillSine (wet, c.sampleRate, 1000.0, 0.25f, done);
            matcher.process (dry, wet, 2, n, true);
            done += n;
            ASSERT_EQ (gainDb.load(), 0.0f) << "gain moved after " << done << " samples, before the fifth block";
        }
        EXPECT_EQ (matcher.getTargetGain(), 1.0);

        zell::test::fillSine (dry, c.sampleRate, 1000.0, 0.5f, done);
        zell::test::fillSine (wet, c.sampleRate, 1000.0, 0.25f, done);
        // This single sample completes the fifth block. The amplitude ratio of 2 sets the target
        // to 20 log10 2 ≈ 6.0206 dB, and the glide starts at once.
        matcher.process (dry, wet, 2, 1, true);
        EXPECT_NEAR (20.0 * std::log10 (matcher.getTargetGain()), 6.0206, 1e-3);
        EXPECT_GT (gainDb.load(), 0.0f);
    }
}

TEST (LoudnessMatcher, OffFromTheStartLeavesTheWetSignalUntouched)
{
    std::atomic<float> gainDb{ 0.0f };
    zell::LoudnessMatcher matcher (gainDb);
    matcher.prepare (48000.0);
    juce::AudioBuffer<float> dry (2, 512), wet (2, 512), original (2, 512);
    for (int b = 0; b < 200; ++b)
    {
        zell::test::fillSine (dry, 48000.0, 1000.0, 0.5f, b * 512);
        zell::test::fillSine (wet, 48000.0, 1000.0, 0.01f, b * 512);
        // A copy taken before processing, so every sample can be compared bit for bit.
        original.makeCopyOf (wet);
        matcher.process (dry, wet, 2, 512, false);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (wet.getSample (ch, i), original.getSample (ch, i));
        ASSERT_EQ (gainDb.load(), 0.0f);
    }
    // Match never enabled leaves the matcher inactive.
    EXPECT_FALSE (matcher.isActive());
}

TEST (LoudnessMatcher, SwitchingOffGlidesBackToExactlyUnityThenIdles)
{
    MatchRun run;
    run.prepare();
    run.runSeconds (8.0);
    // Eight seconds gives the glide time to pass 5.5 dB toward the 6 dB target.
    const float matchedDb = run.gainDbAfterBlock.back();
    ASSERT_GT (matchedDb, 5.5f);

    run.gainDbAfterBlock.clear();
    run.runSeconds (1.5, false);
    // One time constant takes the linear gain about 63 % of the way back.
    const double matched = std::pow (10.0, matchedDb / 20.0);
    // From about 6 dB, or 1.995 linear, one time constant gives 1 + 0.995 × 0.368 ≈ 1.366, about
    // 2.71 dB.
    const double expectedDb = 20.0 * std::log10 (1.0 + (matched - 1.0) * std::exp (-1.0));
    EXPECT_NEAR (run.gainDbAfterBlock.back(), expectedDb, 0.05);
    EXPECT_LT (run.largestStepDb(), 0.15f);

    // The return must end at exactly unity and 0 dB, not just approach it.
    run.runSeconds (30.0, false);
    EXPECT_EQ (run.matcher.getGain(), 1.0);
    EXPECT_EQ (run.matchGainDb.load(), 0.0f);

    // Idle: the wet signal passes bit for bit.
    run.fillBlock();
    juce::AudioBuffer<float> original;
    original.makeCopyOf (run.wet);
    // Once idle, the matcher must pass the wet signal unchanged on channel 1 as well.
    run.matcher.process (run.dry, run.wet, 2, run.blockSize, false);
    for (int i = 0; i < run.blockSize; ++i)
        ASSERT_EQ (run.wet.getSample (1, i), original.getSample (1, i));
}

TEST (LoudnessMatcher, SwitchingBackOnRestartsTheWindowButContinuesTheGain)
{
    MatchRun run;
    run.prepare();
    run.runSeconds (8.0);
    // Half a second off, so the gain is partway back toward 0 dB at switch-on.
    run.runSeconds (0.5, false); // gliding back towards 0 dB
    const float atSwitchOn = run.matchGainDb.load();

    run.gainDbAfterBlock.clear();
    // 0.39 s is 293 blocks of 64, just under four 100 ms loudness blocks, so the restarted window
    // has no target yet.
    run.runSeconds (0.39, true);
    // The window restarted, so for four blocks the target stays at unity and the gain keeps falling.
    EXPECT_LT (run.gainDbAfterBlock.back(), atSwitchOn);
    EXPECT_EQ (run.matcher.getTargetGain(), 1.0);
    EXPECT_LT (std::abs (run.gainDbAfterBlock.front() - atSwitchOn), 0.15f) << "gain jumped at switch-on";

    run.runSeconds (10.0, true);
    // Ten seconds on brings the gain back to about 6 dB without any jump.
    EXPECT_NEAR (run.gainDbAfterBlock.back(), 6.0f, 0.05f);
    EXPECT_LT (run.largestStepDb(), 0.15f);
}

TEST (LoudnessMatcher, SignalsBelowTheGateLeaveTheTargetAlone)
{
    // From a fresh start: one or both signals silent, or below -70 LUFS, for five seconds.
    struct Case
    {
        const char* name;
        float dryAmplitude, wetAmplitude;
    };
    // An amplitude of 1e-4 is -80 dBFS, under the gate even after weighting.
    const Case cases[] = { { "both silent", 0.0f, 0.0f },
                           { "wet silent", 0.5f, 0.0f },
                           { "dry silent", 0.0f, 0.5f },
                           { "dry at -80 dBFS", 1.0e-4f, 0.5f },
                           { "wet at -80 dBFS", 0.5f, 1.0e-4f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (48000.0);
        juce::AudioBuffer<float> dry (2, 256), wet (2, 256);
        // Five seconds in 256-sample calls, with the gain checked after every call.
        for (int b = 0; b < 5 * 48000 / 256; ++b)
        {
            zell::test::fillSine (dry, 48000.0, 1000.0, c.dryAmplitude, b * 256);
            zell::test::fillSine (wet, 48000.0, 1000.0, c.wetAmplitude, b * 256);
            matcher.process (dry, wet, 2, 256, true);
            ASSERT_EQ (gainDb.load(), 0.0f) << "expected 0 dB, got " << gainDb.load() << " dB";
        }
    }
}

// The gate sits at -70 LUFS (-69.309 dB of K-weighted energy summed over the channels): signals half a dB
// above it are matched, half a dB below it leave the target alone.
TEST (LoudnessMatcher, GateSitsAtMinus70Lufs)
{
    constexpr double fs = 48000.0, frequency = 1000.0;
    constexpr double gateDb = -69.309;
    // A stereo sine of amplitude a carries a² × K-weighting of energy per sample, summed over both channels.
    auto amplitudeFor = [] (double energyDb)
    { return (float) std::pow (10.0, (energyDb - analyticKWeightingDb (fs, frequency)) / 20.0); };

    struct Case
    {
        const char* name;
        double dryAboveGateDb, wetAboveGateDb, expectedTargetDb;
    };
    // "both just above": 2.5 - 0.5 gives a target of 2 dB. When either side is half a dB under the
    // gate, the target stays at 0 dB.
    const Case cases[] = { { "both just above", 2.5, 0.5, 2.0 },
                           { "wet just below", 3.0, -0.5, 0.0 },
                           { "dry just below", -0.5, 1.0, 0.0 },
                           { "both just above, wet louder", 0.5, 3.5, -3.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (fs);
        juce::AudioBuffer<float> dry (2, 480), wet (2, 480);
        for (int b = 0; b < 300; ++b) // 3 s: a full window
        {
            zell::test::fillSine (dry, fs, frequency, amplitudeFor (gateDb + c.dryAboveGateDb), b * 480);
            zell::test::fillSine (wet, fs, frequency, amplitudeFor (gateDb + c.wetAboveGateDb), b * 480);
            matcher.process (dry, wet, 2, 480, true);
        }
        const double got = 20.0 * std::log10 (matcher.getTargetGain());
        EXPECT_NEAR (got, c.expectedTargetDb, 0.05)
            << "target: expected " << c.expectedTargetDb << " dB, got " << got << " dB";
    }
}

TEST (LoudnessMatcher, SilenceAfterMatchingHoldsTheGain)
{
    MatchRun run;
    run.prepare();
    run.runSeconds (10.0);
    const float matchedDb = run.gainDbAfterBlock.back();

    // The wet signal scales with the dry amplitude, so both go silent. The gain must hold through
    // silence without turning into NaN from two zero energies.
    run.dryAmplitude = 0.0f;
    run.gainDbAfterBlock.clear();
    run.runSeconds (10.0);
    EXPECT_TRUE (run.allFinite());
    EXPECT_NEAR (run.gainDbAfterBlock.back(), matchedDb, 0.05f)
        << "expected the gain held at " << matchedDb << " dB through silence";
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (zell::test::peakOf (run.wet, ch), 0.0f);
}

TEST (LoudnessMatcher, ASingleLoudBlockMovesTheGainOnlyAlongTheGlide)
{
    MatchRun run;
    run.wetOffsetDb = 0.0f;
    // Equal levels at 0.05 amplitude, so the gain settles at 0 dB first.
    run.dryAmplitude = 0.05f;
    run.prepare();
    run.runSeconds (3.0);
    ASSERT_NEAR (run.gainDbAfterBlock.back(), 0.0f, 0.01f);

    // 100 ms where the dry signal is 20 dB louder than the wet one (a burst the effect removed).
    juce::AudioBuffer<float> burst (2, run.blockSize);
    // 4800 / 64 = 75 blocks, which is 100 ms. The dry signal at 0.5 against 0.05 is 20 dB, or 100
    // times the energy, above the wet signal.
    for (int b = 0; b < 4800 / run.blockSize; ++b)
    {
        run.fillBlock();
        zell::test::fillSine (run.dry, run.sampleRate, run.frequency, 0.5f, run.position);
        run.matcher.process (run.dry, run.wet, 2, run.blockSize, true);
        run.position += run.blockSize;
        run.gainDbAfterBlock.push_back (run.matchGainDb.load());
    }
    run.runSeconds (10.0);

    EXPECT_TRUE (run.allFinite());
    EXPECT_LT (run.largestStepDb(), 0.15f) << "the gain jumped after the loud block";
    // The block weighs 1/30 of the window: the target never exceeds 10 log10 ((29 + 100) / 30) dB.
    const float highest = *std::max_element (run.gainDbAfterBlock.begin(), run.gainDbAfterBlock.end());
    // 10 log10 (129 / 30) ≈ 6.33 dB, so the peak must stay under 6.4 dB.
    EXPECT_LT (highest, 6.4f);
    EXPECT_GT (highest, 0.5f);
    // Once the block has left the window the gain glides back to 0 dB.
    EXPECT_NEAR (run.gainDbAfterBlock.back(), 0.0f, 0.5f);
}

TEST (LoudnessMatcher, SampleRateChangeStartsAfreshWithoutJumpOrNaN)
{
    MatchRun run;
    run.sampleRate = 44100.0;
    run.prepare();
    run.runSeconds (6.0);
    ASSERT_GT (run.matchGainDb.load(), 5.0f);

    // As prepareToPlay does: unity gain, the new rate's 100 ms blocks and glide; Match stays on.
    run.sampleRate = 96000.0;
    // Preparing again resets the published gain to 0 dB and keeps Match active, with 9600-sample
    // blocks at 96 kHz.
    run.prepare();
    EXPECT_EQ (run.matchGainDb.load(), 0.0f);
    EXPECT_TRUE (run.matcher.isActive());
    EXPECT_EQ (run.matcher.getBlockLength(), 9600);

    run.gainDbAfterBlock.clear();
    run.secondsAfterBlock.clear();
    // Restarts the position so that recorded times count from the change, as expectedGlideDb
    // needs.
    run.position = 0;
    run.runSeconds (8.0);
    EXPECT_TRUE (run.allFinite());
    EXPECT_LT (run.largestStepDb(), 0.15f);
    // At 96 kHz, 1500 blocks of 64 is one second, so the glide is sampled once per second.
    for (size_t i = 0; i < run.gainDbAfterBlock.size(); i += 1500)
        EXPECT_NEAR (run.gainDbAfterBlock[i], expectedGlideDb (run.secondsAfterBlock[i], 6.0206), 0.05)
            << "at " << run.secondsAfterBlock[i] * 1000.0 << " ms after the change";
}

TEST (LoudnessMatcher, UnusableSampleRatesStillGiveFiniteStableGain)
{
    // Zero, negative, very low, NaN, infinite and very high rates.
    const double rates[] = {
        0.0, -48000.0, 1000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e12
    };
    for (double rate : rates)
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (rate);
        // Whatever the rate, the block length must stay at least one sample.
        EXPECT_GE (matcher.getBlockLength(), 1);
        juce::AudioBuffer<float> dry (2, 512), wet (2, 512);
        for (int b = 0; b < 400; ++b)
        {
            zell::test::fillSine (dry, 48000.0, 1000.0, 0.5f, b * 512);
            zell::test::fillSine (wet, 48000.0, 1000.0, 0.25f, b * 512);
            matcher.process (dry, wet, 2, 512, true);
            ASSERT_TRUE (std::isfinite (gainDb.load()));
            // The ±24 dB limit holds even with a useless rate.
            ASSERT_LE (std::abs (gainDb.load()), 24.0f);
            ASSERT_TRUE (std::isfinite (wet.getSample (0, 511)));
        }
    }

    // Never prepared: 4800-sample blocks, pass-through meters and the slow default glide.
    std::atomic<float> gainDb{ 0.0f };
    // Never prepared: ten 4800-sample calls complete ten blocks, enough for a target.
    zell::LoudnessMatcher matcher (gainDb);
    juce::AudioBuffer<float> dry (2, 4800), wet (2, 4800);
    for (int b = 0; b < 10; ++b)
    {
        zell::test::fillSine (dry, 48000.0, 1000.0, 0.5f, b * 4800);
        zell::test::fillSine (wet, 48000.0, 1000.0, 0.25f, b * 4800);
        matcher.process (dry, wet, 2, 4800, true);
    }
    EXPECT_NEAR (20.0 * std::log10 (matcher.getTargetGain()), 6.0206, 0.01);
    EXPECT_GT (gainDb.load(), 0.0f);
}

TEST (LoudnessMatcher, ANonFiniteWetSampleDoesNotPoisonTheMatch)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (juce::String (bad));
        MatchRun run;
        run.prepare();
        run.runSeconds (8.0);

        run.fillBlock();
        // One NaN or infinite wet sample inside an otherwise normal block.
        run.wet.setSample (0, 10, bad);
        run.matcher.process (run.dry, run.wet, 2, run.blockSize, true);
        run.position += run.blockSize;

        // The meters must recover: a new difference is still followed.
        run.wetOffsetDb = -3.0f;
        run.gainDbAfterBlock.clear();
        run.runSeconds (12.0);
        EXPECT_TRUE (run.allFinite());
        EXPECT_LT (run.largestStepDb(), 0.15f);
        EXPECT_NEAR (20.0 * std::log10 (run.matcher.getTargetGain()), 3.0, 1e-3);
        EXPECT_NEAR (run.gainDbAfterBlock.back(), 3.0f, 0.05f)
            << "expected 3 dB after the bad sample, got " << run.gainDbAfterBlock.back() << " dB";
    }
}

TEST (LoudnessMatcher, ChannelsBeyondTheFirstTwoOrBeyondKAreNeitherMeasuredNorChanged)
{
    struct Case
    {
        // k is the channel count given to process. The matcher measures and changes at most the
        // first two channels, and no more than k: cases 3/3 and 4/8 touch 2 channels, case 2/1
        // touches 1.
        int bufferChannels, k, changedChannels;
    };
    for (const auto& c : { Case{ 3, 3, 2 }, Case{ 2, 1, 1 }, Case{ 4, 8, 2 } })
    {
        SCOPED_TRACE (juce::String (c.bufferChannels) + " channels, k = " + juce::String (c.k));
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (48000.0);
        juce::AudioBuffer<float> dry (c.bufferChannels, 480), wet (c.bufferChannels, 480), original;
        for (int b = 0; b < 800; ++b)
        {
            zell::test::fillSine (dry, 48000.0, 1000.0, 0.5f, b * 480);
            zell::test::fillSine (wet, 48000.0, 1000.0, 0.25f, b * 480);
            // Loud in the channels that must not count: a meter that read them would aim low.
            for (int ch = c.changedChannels; ch < c.bufferChannels; ++ch)
                wet.applyGain (ch, 0, 480, 8.0f);
            original.makeCopyOf (wet);
            matcher.process (dry, wet, c.k, 480, true);
            for (int ch = c.changedChannels; ch < c.bufferChannels; ++ch)
                for (int i = 0; i < 480; ++i)
                    ASSERT_EQ (wet.getSample (ch, i), original.getSample (ch, i));
        }
        // The target is 6.02 dB whatever k is, so only the counted channels were read.
        EXPECT_NEAR (20.0 * std::log10 (matcher.getTargetGain()), 6.0206, 1e-3);
        EXPECT_NEAR (gainDb.load(), 6.0f, 0.05f);
    }
}

TEST (LoudnessMatcher, HostBlockSizesDoNotChangeTheResult)
{
    // One second in single-sample calls, in irregular calls (including empty ones) and in one call.
    const std::vector<std::vector<int>> splits = { std::vector<int> (48000, 1),
                                                   { 0, 1, 4799, 4800, 1, 0, 38399 },
                                                   { 48000 } };
    juce::AudioBuffer<float> dry (2, 48000), wetSource (2, 48000);
    zell::test::fillSine (dry, 48000.0, 440.0, 0.5f);
    zell::test::fillSine (wetSource, 48000.0, 440.0, 0.1f);

    std::vector<juce::AudioBuffer<float>> outputs;
    for (const auto& split : splits)
    {
        std::atomic<float> gainDb{ 0.0f };
        zell::LoudnessMatcher matcher (gainDb);
        matcher.prepare (48000.0);
        juce::AudioBuffer<float> out (2, 48000);
        juce::AudioBuffer<float> d (2, 48000), w (2, 48000);
        int start = 0;
        for (int n : split)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                d.copyFrom (ch, 0, dry, ch, start, n);
                w.copyFrom (ch, 0, wetSource, ch, start, n);
            }
            // Each call processes only its slice, copied to the start of d and w, and the result
            // is written back at the slice's place.
            matcher.process (d, w, 2, n, true);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, w, ch, 0, n);
            start += n;
        }
        ASSERT_EQ (start, 48000);
        outputs.push_back (out);
    }
    // Results must be bit-identical across the three ways of splitting the second.
    for (size_t s = 1; s < outputs.size(); ++s)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 48000; ++i)
                ASSERT_EQ (outputs[s].getSample (ch, i), outputs[0].getSample (ch, i))
                    << "split " << s << ", channel " << ch << ", sample " << i;
}

TEST (LoudnessMatcher, SampleCountBeyondTheBuffersIsClampedToThem)
{
    // 64-sample views into larger storage: whatever lies past the views must stay as it was,
    // also once the gain is far from unity.
    juce::AudioBuffer<float> dryStorage (2, 1024), wetStorage (2, 1024);
    // 64-sample views over 1024-sample storage. Samples 64 and above lie outside what the matcher
    // is given.
    juce::AudioBuffer<float> dry (dryStorage.getArrayOfWritePointers(), 2, 64);
    juce::AudioBuffer<float> wet (wetStorage.getArrayOfWritePointers(), 2, 64);
    std::atomic<float> gainDb{ 0.0f };
    zell::LoudnessMatcher matcher (gainDb);
    matcher.prepare (48000.0);

    for (int b = 0; b < 6000; ++b)
    {
        zell::test::fillSine (dryStorage, 48000.0, 1000.0, 0.5f, b * 64);
        zell::test::fillSine (wetStorage, 48000.0, 1000.0, 0.125f, b * 64);
        // Counts alternate between far too many and negative. Processing must stay within the
        // view's 64 samples.
        matcher.process (dry, wet, 2, b % 2 == 0 ? 100000 : -5, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 64; i < 1024; i += 97)
                ASSERT_EQ (wetStorage.getSample (ch, i), dryStorage.getSample (ch, i) * 0.25f)
                    << "sample " << i << " past the view was changed";
    }
    // The amplitude ratio of 4 asks for about 12.04 dB, so the gain must have moved well away from
    // unity.
    EXPECT_GT (gainDb.load(), 10.0f);
}

TEST (LoudnessMatcher, ProcessDoesNotAllocate)
{
    std::atomic<float> gainDb{ 0.0f };
    zell::LoudnessMatcher matcher (gainDb);
    matcher.prepare (48000.0);
    juce::AudioBuffer<float> dry (2, 4096), wet (2, 4096);
    zell::test::fillSine (dry, 48000.0, 1000.0, 0.5f);
    zell::test::fillSine (wet, 48000.0, 1000.0, 0.1f);

    zell::test::ScopedAllocationCounter counter;
    for (int round = 0; round < 80; ++round)
    {
        // Calls include empty and full-buffer sizes. The last 20 rounds run with Match off, so the
        // glide back is also covered.
        for (int n : { 0, 1, 64, 4096, 333 })
            matcher.process (dry, wet, 2, n, round < 60);
    }
    // No allocation anywhere in process, whether matching, gliding back or given empty calls.
    EXPECT_EQ (counter.allocations(), 0u);
}
