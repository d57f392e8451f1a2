/*
 * Checks the level detector's parts one at a time: the relative threshold map, the dB conversion
 * with its -120 dB floor, the time constants from DetectorCoefficients::make, the band and wide
 * peak envelopes, the absolute and relative levels, per-channel state and reset, the stereo link,
 * and the routing and cleaning of detector input. Many tests drive one Detector through the run
 * helper, which calls process on channel 0 with a pair of whole-signal and band samples at each
 * step. They then read its public state fields directly. Coefficients are made at 48 kHz, so
 * sample counts turn into milliseconds at 48 samples per ms.
 */
#include <gtest/gtest.h>

#include "plugin/processor/dsp/detector/Detector.h"
#include "plugin/processor/dsp/detector/LevelDb.h"
#include "plugin/processor/dsp/detector/RelativeThreshold.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Plain 20·log10 with no floor, which gives -inf at 0, so callers pass only positive values.
float toDb (float v)
{
    return 20.0f * std::log10 (v);
}

// Feeds the same detector input and band sample to one channel for a number of samples; returns the last level.
template <typename Signal>
float run (quell::Detector& detector, const quell::DetectorCoefficients& c, bool relative, int samples, Signal&& signal)
{
    // Starts at the floor so that a run of zero samples still returns -120 dB.
    float level = -120.0f;
    for (int n = 0; n < samples; ++n)
    {
        const auto [x, band] = signal (n);
        level = detector.process (0, x, band, c, relative);
    }
    return level;
}
} // namespace

TEST (RelativeThreshold, MapsTheThresholdRangeOntoMinus40To0WithABreakAtMinus30)
{
    struct Case
    {
        float threshold, expected;
    };
    // Below -30 dB the map is threshold + 20, so -45 gives -25. From -30 dB up it is threshold /
    // 3, so -15 gives -5. Both formulas give -10 at -30, and -29.97 giving -9.99 checks that the
    // join has no step.
    const Case cases[] = { { -60.0f, -40.0f },  { -45.0f, -25.0f }, { -30.0f, -10.0f },
                           { -29.97f, -9.99f }, { -15.0f, -5.0f },  { 0.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (quell::relativeThreshold (c.threshold), c.expected, 1e-4f)
            << "threshold " << c.threshold << " dB: expected " << c.expected << " dB";
}

TEST (LevelDb, FloorsAtMinus120)
{
    struct Case
    {
        float value, expectedDb;
    };
    // 2.0 gives 20·log10 2 ≈ 6.0206 dB, so values above 1 are not clipped. 1e-7 would be -140 dB
    // and is floored to -120. Zero, negative and NaN inputs land on the same floor.
    const Case cases[] = { { 1.0f, 0.0f },    { 0.1f, -20.0f },   { 2.0f, 6.0206f },          { 1.0e-7f, -120.0f },
                           { 0.0f, -120.0f }, { -0.5f, -120.0f }, { std::nanf (""), -120.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (quell::levelDb (c.value), c.expectedDb, 1e-4f) << "value " << c.value;
}

TEST (DetectorCoefficients, TimeConstantsAtTheSampleRate)
{
    const auto c = quell::DetectorCoefficients::make (48000.0, 60.0f);
    struct Case
    {
        const char* name;
        float coefficient, seconds;
    };
    const Case cases[] = { { "attack", c.attack, 0.0005f },         { "band release", c.bandRelease, 0.0015f },
                           { "mean square", c.meanSquare, 0.015f }, { "wide release", c.wideRelease, 0.2f },
                           { "release", c.release, 0.06f },         { "hold", c.hold, 0.02f } };
    for (const auto& k : cases)
    {
        // The number of samples to fall to 1/e.
        const double samplesToOneOverE = -1.0 / std::log ((double) k.coefficient);
        // A coefficient k decays as k^n and reaches 1/e after -1/ln k samples; dividing by 48
        // samples per ms gives ms. For example, the 0.5 ms attack should be about exp(-1/24). The
        // tolerance is 0.1% of each time.
        EXPECT_NEAR (samplesToOneOverE / 48.0, k.seconds * 1000.0, 0.001 * k.seconds * 1000.0) << k.name << " in ms";
    }

    // A release of zero, below zero or NaN gives a coefficient of 0, which the gain computer tests
    // show letting go at once.
    for (float release : { 0.0f, -5.0f, std::nanf ("") })
        EXPECT_EQ (quell::DetectorCoefficients::make (48000.0, release).release, 0.0f) << "Release " << release;
}

TEST (Detector, BandPeakTakesASpikeOneSampleLateAndReleasesIn1Point5Ms)
{
    const double fs = 48000.0;
    const auto c = quell::DetectorCoefficients::make (fs, 60.0f);
    quell::Detector detector;

    // The band sample of 1.0 enters on this call, but the peak estimate shows it only after the
    // next sample.
    detector.process (0, 0.0f, 1.0f, c, false);
    EXPECT_LT (detector.bandPeak[0], 0.1f) << "the spike itself only reaches the estimate a sample later";
    detector.process (0, 0.0f, 0.0f, c, false);
    EXPECT_FLOAT_EQ (detector.bandPeak[0], 1.0f) << "instant attack";

    // Once the spike has left the history the envelope falls by 1/e in 72 samples.
    run (detector, c, false, 8, [] (int) { return std::pair{ 0.0f, 0.0f }; });
    // Eight silent samples first let the spike leave the history, so the following 72 samples (1.5
    // ms × 48) see only the release curve.
    const float before = detector.bandPeak[0];
    run (detector, c, false, 72, [] (int) { return std::pair{ 0.0f, 0.0f }; });
    EXPECT_NEAR (detector.bandPeak[0] / before, std::exp (-1.0f), 1e-3f);
}

TEST (Detector, WidePeakFollowsTheWholeInputWithA200MsRelease)
{
    const double fs = 48000.0;
    const auto c = quell::DetectorCoefficients::make (fs, 60.0f);
    quell::Detector detector;
    // A single -0.5 sample on the whole input with a silent band: widePeak takes its magnitude,
    // 0.5, while bandPeak stays 0, so the two envelopes are kept apart.
    run (detector, c, false, 2, [] (int n) { return std::pair{ n == 0 ? -0.5f : 0.0f, 0.0f }; });
    EXPECT_FLOAT_EQ (detector.widePeak[0], 0.5f);
    EXPECT_EQ (detector.bandPeak[0], 0.0f);

    run (detector, c, false, 8, [] (int) { return std::pair{ 0.0f, 0.0f }; });
    const float before = detector.widePeak[0];
    // 9600 samples is 200 ms at 48 kHz, the wide release time constant.
    run (detector, c, false, 9600, [] (int) { return std::pair{ 0.0f, 0.0f }; });
    EXPECT_NEAR (detector.widePeak[0] / before, std::exp (-1.0f), 1e-3f);
}

TEST (Detector, InterpolatedPeakCatchesTheTopBetweenSamples)
{
    // A 6 kHz sine at 48 kHz whose peaks fall halfway between samples: the samples miss the peak by 0.69 dB.
    const double fs = 48000.0, f = 6000.0;
    const auto c = quell::DetectorCoefficients::make (fs, 60.0f);
    quell::Detector detector;
    float largestSample = 0.0f, largestPeak = 0.0f;
    for (int n = 0; n < 480; ++n)
    {
        // 6 kHz at 48 kHz is 8 samples per period. The half-sample offset and the quarter-turn
        // phase put the samples at cos(πn/4 + π/8), so the largest sample is cos(π/8) ≈ 0.924,
        // about -0.688 dB.
        const auto s = (float) std::sin (2.0 * pi * f * (n + 0.5) / fs + pi / 2.0);
        detector.process (0, s, s, c, false);
        // Skips the first samples while the peak history fills, so start-up does not count.
        if (n > 8)
        {
            largestSample = std::max (largestSample, std::abs (s));
            largestPeak = std::max (largestPeak, detector.bandPeak[0]);
        }
    }
    EXPECT_NEAR (toDb (largestSample), -0.688f, 0.01f);
    EXPECT_NEAR (toDb (largestPeak), 0.0f, 0.1f) << "interpolated band peak in dB";
    // Both inputs carry the same sine here, so the wide peak should reach the same interpolated
    // top, within 0.2 dB.
    EXPECT_NEAR (toDb (detector.widePeak[0]), toDb (largestPeak), 0.2f) << "wide peak in dB";
}

TEST (Detector, AbsoluteLevelIsTheBandPeakWhateverTheWholeSignal)
{
    const auto c = quell::DetectorCoefficients::make (48000.0, 60.0f);
    quell::Detector detector;
    // In absolute mode the full-scale whole signal has no effect, and the level is the band's 0.1,
    // that is -20 dB.
    const float level = run (detector, c, false, 4800, [] (int) { return std::pair{ 1.0f, 0.1f }; });
    EXPECT_NEAR (level, -20.0f, 0.001f);
}

TEST (Detector, RelativeLevelAgainstTheLargestOfRmsPeakAndBand)
{
    const double fs = 48000.0;
    const auto c = quell::DetectorCoefficients::make (fs, 60.0f);
    // A 1 kHz sine. Both inputs use the same phase, so the band is a scaled copy of the whole
    // signal.
    auto sine = [fs] (float amplitude, int n) { return amplitude * (float) std::sin (2.0 * pi * 1000.0 * n / fs); };

    struct Case
    {
        const char* name;
        float wideAmplitude, bandAmplitude, expectedDb, toleranceDb;
    };
    // Second case worked through: a unit sine has RMS 0.707, so 0.9 × RMS is 0.636 (-3.925 dB).
    // That is above 0.3 × its peak (0.3) and above the 0.1 band, so the level is -20 - (-3.925) =
    // -16.075 dB. In the third case the 0.09 band beats 0.9 × 0.0707 and becomes the reference,
    // giving 0 dB.
    const Case cases[] = {
        { "the band is all of the signal", 0.5f, 0.5f, 0.0f, 0.001f },
        { "band 20 dB under a sine: 0.9 x RMS is the reference", 1.0f, 0.1f, -16.075f, 0.03f },
        { "band louder than 0.9 x RMS", 0.1f, 0.09f, 0.0f, 0.001f },
        { "quiet as a whole, band 40 dB down", 0.01f, 0.0001f, -36.075f, 0.03f },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        quell::Detector detector;
        // 48000 samples, one second, lets the RMS and release envelopes settle before the level is
        // read.
        run (detector, c, true, 48000,
             [&] (int n) {
                 return std::pair{ sine (k.wideAmplitude, n), sine (k.bandAmplitude, n) };
             });
        // The band peak sags between the sine's peaks; its level is the highest over one period.
        float level = -120.0f;
        // 48 samples is one period of 1 kHz at 48 kHz.
        for (int n = 48000; n < 48048; ++n)
            level =
                std::max (level, detector.process (0, sine (k.wideAmplitude, n), sine (k.bandAmplitude, n), c, true));
        EXPECT_NEAR (level, k.expectedDb, k.toleranceDb) << "relative level in dB";
    }

    // A lone click: the RMS stays low, so 0.3 x its peak is the reference.
    quell::Detector detector;
    // One sample of 1.0 with a band of 0.1. The second call returns the band's 0.1 (-20 dB)
    // against 0.3 × the wide peak of 1.0, about -9.54 dB.
    detector.process (0, 1.0f, 0.1f, c, true);
    const float level = detector.process (0, 0.0f, 0.0f, c, true);
    EXPECT_NEAR (level, -20.0f - toDb (0.3f), 0.01f);
}

TEST (Detector, RelativeDetectsNothingWhileTheReferenceIsAtOrBelowMinus60Db)
{
    const auto c = quell::DetectorCoefficients::make (48000.0, 60.0f);
    struct Case
    {
        float referenceDb, expectedDb;
    };
    // The whole and band signals are the same constant, so the band is its own reference and reads
    // 0 dB while detection is on. Just under -60 dB the level drops to the -120 dB floor.
    const Case cases[] = { { -59.9f, 0.0f }, { -60.1f, -120.0f }, { -90.0f, -120.0f }, { -200.0f, -120.0f } };
    for (const auto& k : cases)
    {
        quell::Detector detector;
        const float a = std::pow (10.0f, k.referenceDb / 20.0f);
        const float level = run (detector, c, true, 48000, [a] (int) { return std::pair{ a, a }; });
        EXPECT_NEAR (level, k.expectedDb, 0.001f) << "reference " << k.referenceDb << " dB";
    }
    quell::Detector silent;
    // A fresh detector fed silence on channel 1 reads the floor rather than some relative level.
    EXPECT_EQ (silent.process (1, 0.0f, 0.0f, c, true), -120.0f);
}

TEST (Detector, ChannelsAndResetAreIndependent)
{
    const auto c = quell::DetectorCoefficients::make (48000.0, 60.0f);
    quell::Detector detector;
    // Only channel 1 is driven, yet channel 0 must still read the floor, so the channels share no
    // state.
    for (int n = 0; n < 100; ++n)
        detector.process (1, 0.5f, 0.5f, c, false);
    EXPECT_EQ (detector.process (0, 0.0f, 0.0f, c, false), -120.0f);
    EXPECT_GT (detector.meanSquare2[1], 0.0f);
    // Checked on channel 1, which was not the channel last processed: reset clears its envelope,
    // mean square and both sample histories.
    detector.reset();
    EXPECT_EQ (detector.bandPeak[1], 0.0f);
    EXPECT_EQ (detector.meanSquare2[1], 0.0f);
    EXPECT_EQ (detector.bandHistory[1][0], 0.0f);
    EXPECT_EQ (detector.inputHistory[1][0], 0.0f);
}

TEST (Detector, LinkedLevelIsTheLouderChannel)
{
    struct Case
    {
        float left, right;
        int channels;
        float expected;
    };
    // The louder of the first `channels` levels wins. With one channel the right entry is ignored
    // even when it is louder.
    const Case cases[] = { { -10.0f, -40.0f, 2, -10.0f },
                           { -40.0f, -10.0f, 2, -10.0f },
                           { -40.0f, -10.0f, 1, -40.0f },
                           { -120.0f, -120.0f, 2, -120.0f } };
    for (const auto& k : cases)
    {
        const float levels[2] = { k.left, k.right };
        EXPECT_EQ (quell::linkedLevel (levels, k.channels), k.expected)
            << k.left << " / " << k.right << " dB on " << k.channels << " channel(s)";
    }
}

TEST (DetectorInput, RoutesMainOrSidechainAndCleansBadValues)
{
    // Sample 5 holds a distinct value in each source, so the returned value shows which buffer and
    // channel were read. Everything else stays zero.
    juce::AudioBuffer<float> main (2, 8), mono (1, 8), stereo (2, 8), empty (0, 8), shortSidechain (2, 4);
    main.clear();
    mono.clear();
    stereo.clear();
    shortSidechain.clear();
    main.setSample (0, 5, 0.25f);
    main.setSample (1, 5, -0.5f);
    mono.setSample (0, 5, 0.75f);
    stereo.setSample (0, 5, 0.125f);
    stereo.setSample (1, 5, -0.0625f);

    struct Case
    {
        const char* name;
        const juce::AudioBuffer<float>* sidechain;
        bool external;
        int channel;
        float expected;
    };
    // With external off, the main buffer is read whatever sidechain is passed. A mono sidechain
    // answers for channel 1 too. A missing, channel-less or too short sidechain yields 0 rather
    // than falling back to main.
    const Case cases[] = {
        { "main, left", &stereo, false, 0, 0.25f },
        { "main, right", &stereo, false, 1, -0.5f },
        { "stereo sidechain, right", &stereo, true, 1, -0.0625f },
        { "mono sidechain feeds both channels", &mono, true, 1, 0.75f },
        { "switch on, no sidechain", nullptr, true, 0, 0.0f },
        { "switch on, sidechain without channels", &empty, true, 1, 0.0f },
        { "sidechain shorter than the block", &shortSidechain, true, 0, 0.0f },
    };
    for (const auto& k : cases)
        EXPECT_EQ (quell::detectorInput (main, k.sidechain, k.external, k.channel, 5), k.expected) << k.name;

    struct BadCase
    {
        float value, expected;
    };
    // Non-finite values become 0 and huge ones are clamped to ±1e6. Magnitudes as small as 1e-16,
    // including the denormal 1e-40, are flushed to 0, while 1e-6 passes unchanged.
    const BadCase bad[] = { { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                            { std::numeric_limits<float>::infinity(), 0.0f },
                            { -std::numeric_limits<float>::infinity(), 0.0f },
                            { 3.0e38f, 1.0e6f },
                            { -1.0e30f, -1.0e6f },
                            { 1.0e-40f, 0.0f },
                            { -1.0e-16f, 0.0f },
                            { 1.0e-6f, 1.0e-6f } };
    for (const auto& k : bad)
    {
        main.setSample (0, 2, k.value);
        EXPECT_EQ (quell::detectorInput (main, nullptr, false, 0, 2), k.expected) << "input " << k.value;
    }
}
