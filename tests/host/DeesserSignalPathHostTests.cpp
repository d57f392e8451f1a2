// End-to-end tests of the de-esser's sound, through its VST3 bundle: 48 kHz stereo, 64-sample
// blocks unless a case says otherwise.
#include <random>

#include <gtest/gtest.h>

#include "tests/host/DeesserHostSupport.h"

namespace
{
using namespace quell::test;
using Set = juce::AudioChannelSet;

constexpr double sr = 48000.0;
constexpr int blockSize = 64;
constexpr int defaultLatency = 96; // 2 ms

void setLookahead (HostedPlugin& plugin, float ms, double sampleRate)
{
    setReal (plugin, "Lookahead", ms);
    juce::AudioBuffer<float> block (plugin.instance().getTotalNumInputChannels(), blockSize);
    block.clear();
    plugin.process (block);
    HostedPlugin::dispatchPending();
    plugin.prepare (sampleRate, blockSize);
}

class DeesserSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hosted = loadDeesser (sr, blockSize);
        ASSERT_NE (hosted, nullptr);
    }

    void set (const char* name, float value) { setReal (*hosted, name, value); }

    // Lookahead is a setting a host applies before playback: the value reaches the plug-in with the
    // next block, and the next prepare starts from it.
    void setLookaheadBeforePlay (float ms) { setLookahead (*hosted, ms, sr); }

    void enableSidechain()
    {
        ASSERT_TRUE (hosted->applyLayout (HostedPlugin::makeLayout (Set::stereo(), Set::stereo())));
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        return hosted->processInBlocks (input, blockSize);
    }

    // Level change in dB of one tone from input to output over a settled stretch, aligned by the latency.
    double toneChangeDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int ch,
                         double frequency, int start, int length, int latency = defaultLatency)
    {
        return toneLevelDb (out, ch, start + latency, length, frequency, sr) -
               toneLevelDb (in, ch, start, length, frequency, sr);
    }

    std::unique_ptr<HostedPlugin> hosted;
};

juce::AudioBuffer<float> silence (int channels, double seconds)
{
    juce::AudioBuffer<float> buffer (channels, (int) (seconds * sr));
    buffer.clear();
    return buffer;
}

TEST (DeesserLatency, IsTheLookaheadInSamplesAtEveryRate)
{
    struct Case
    {
        double sampleRate;
        float lookaheadMs;
        int expectedSamples;
    };
    const Case cases[] = {
        { 44100.0, 2.0f, 88 },   { 48000.0, 2.0f, 96 },     { 96000.0, 2.0f, 192 },
        { 192000.0, 2.0f, 384 }, { 44100.0, 10.0f, 441 },   { 48000.0, 10.0f, 480 },
        { 96000.0, 10.0f, 960 }, { 192000.0, 10.0f, 1920 }, { 48000.0, 0.0f, 0 },
    };
    // One instance through every case, as a host changes the rate: release and prepare again.
    auto hosted = loadDeesser (cases[0].sampleRate, blockSize);
    ASSERT_NE (hosted, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.lookaheadMs << " ms at " << c.sampleRate << " Hz");
        hosted->release();
        hosted->prepare (c.sampleRate, blockSize);
        setLookahead (*hosted, c.lookaheadMs, c.sampleRate);
        EXPECT_EQ (hosted->latencySamples (c.expectedSamples), c.expectedSamples) << "reported latency in samples";

        // Below the threshold the output is the input, delayed by exactly the reported latency.
        auto input = silence (2, 0.1);
        addSine (input, 0, c.sampleRate, 220.0, -12.0f);
        addSine (input, 1, c.sampleRate, 330.0, -12.0f);
        auto output = hosted->processInBlocks (input, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (largestDelayedError (input, output, ch, c.expectedSamples, 0, input.getNumSamples()), 1.0e-5f)
                << "channel " << ch << " is not the input delayed by " << c.expectedSamples << " samples";
    }
}

TEST_F (DeesserSound, ALookaheadChangeMovesLatencyAndDryPathTogetherWithoutAClick)
{
    auto input = silence (2, 1.0);
    addSine (input, 0, sr, 440.0, -12.0f);
    addSine (input, 1, sr, 440.0, -12.0f);
    const int change = 9600;
    const int afterFade = change + 2400;
    auto output = input;
    juce::AudioBuffer<float> block (2, blockSize);
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        if (start == change)
            set ("Lookahead", 5.0f);
        if (start == afterFade)
            hosted->setParameter (*hosted->instance().getBypassParameter(), 1.0f);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, blockSize);
        hosted->process (block);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, block, ch, 0, blockSize);
    }
    EXPECT_EQ (hosted->latencySamples (240), 240) << "5 ms at 48 kHz";

    // A 440 Hz sine at -12 dB moves at most 0.0145 a sample; the crossfade between two delays of it
    // may not add a step.
    const float sineStep = 0.251f * (float) (2.0 * juce::MathConstants<double>::pi * 440.0 / sr);
    EXPECT_LT (largestStep (output, 0, change - 256, afterFade), 1.05f * sineStep) << "the lookahead change clicks";

    // After the change the effect and, through the bypass crossfade and after it, the dry path are both
    // the input delayed by the new latency.
    EXPECT_LT (largestDelayedError (input, output, 0, 240, change + 1200, afterFade), 1.0e-5f);
    EXPECT_LT (largestDelayedError (input, output, 0, 240, afterFade, input.getNumSamples()), 1.0e-5f)
        << "the dry path did not move with the latency";
}

TEST_F (DeesserSound, ASteadyBandToneIsReducedByTheGainComputersAmountNeverMoreThanRange)
{
    // A pure tone in the band has a relative level of 0 dB. Relative threshold -30 dB maps to -10, so the tone
    // is 10 dB over: slope 0.8 gives 8 dB. Wide Band applies exactly that gain.
    struct Case
    {
        const char* what;
        float thresholdDb, rangeDb, expectedReductionDb;
    };
    const Case cases[] = {
        { "defaults", -30.0f, 10.0f, 8.0f },
        { "limited by Range", -30.0f, 6.0f, 6.0f },
        { "upper threshold half", -24.0f, 10.0f, 6.4f }, // maps to -8 dB
        { "deep: Range 24 dB", -45.0f, 24.0f, 20.0f },   // maps to -25 dB
        { "deep: Range 10 dB", -45.0f, 10.0f, 10.0f },
        { "Range 0", -60.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        hosted = loadDeesser (sr, blockSize);
        ASSERT_NE (hosted, nullptr);
        set ("Mode", 1.0f);
        set ("Threshold", c.thresholdDb);
        set ("Range", c.rangeDb);
        auto input = silence (2, 0.5);
        addSine (input, 0, sr, 10000.0, -12.0f);
        addSine (input, 1, sr, 10000.0, -12.0f);
        const auto output = run (input);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (toneChangeDb (input, output, ch, 10000.0, 12000, 9600), -c.expectedReductionDb, 0.05)
                << "level change in dB";
    }

    // At the defaults (Split Band, open band: a high shelf at 3.85 kHz) the top of the band is turned down by
    // nearly the full 8 dB, and nothing ever by more than Range.
    hosted = loadDeesser (sr, blockSize);
    ASSERT_NE (hosted, nullptr);
    auto input = silence (2, 0.5);
    addSine (input, 0, sr, 15000.0, -12.0f);
    addSine (input, 1, sr, 15000.0, -12.0f);
    const auto output = run (input);
    const double change = toneChangeDb (input, output, 0, 15000.0, 12000, 9600);
    EXPECT_LT (change, -7.0);
    EXPECT_GT (change, -8.05);
    EXPECT_GT (rmsDb (output, 0, 0, output.getNumSamples()), rmsDb (input, 0, 0, input.getNumSamples()) - 10.05)
        << "reduced by more than Range";
}

TEST_F (DeesserSound, SplitBandKeepsALowToneWhileWideBandTurnsEverythingDown)
{
    auto input = silence (2, 0.5);
    addTwoTones (input, sr, 300.0, 10000.0, -12.0f);
    const auto split = run (input);
    EXPECT_NEAR (toneChangeDb (input, split, 0, 300.0, 12000, 9600), 0.0, 0.1) << "the low tone should pass";
    EXPECT_LT (toneChangeDb (input, split, 0, 10000.0, 12000, 9600), -6.0) << "the band should be turned down";

    hosted = loadDeesser (sr, blockSize);
    ASSERT_NE (hosted, nullptr);
    set ("Mode", 1.0f);
    const auto wide = run (input);
    const double lowChange = toneChangeDb (input, wide, 0, 300.0, 12000, 9600);
    EXPECT_LT (lowChange, -6.0) << "Wide Band should turn the low tone down too";
    EXPECT_NEAR (lowChange, toneChangeDb (input, wide, 0, 10000.0, 12000, 9600), 0.05)
        << "Wide Band applies one gain to the whole signal";
}

TEST_F (DeesserSound, TheShelfHalvesTheReductionAtItsCornerAndTheBellCutsFullyAtItsCentre)
{
    // The key drives a steady reduction: a band tone is 10 dB over, 8 dB of reduction.
    enableSidechain();
    set ("External Sidechain", 1.0f);
    struct Case
    {
        const char* what;
        float from, to;
        double frequency, expectedChangeDb, toleranceDb;
    };
    const Case cases[] = {
        { "shelf at its corner (0.7 × From)", 5500.0f, 20000.0f, 3850.0, -4.0, 0.15 },
        { "shelf far above its corner", 5500.0f, 20000.0f, 18000.0, -8.0, 0.3 },
        { "shelf far below its corner", 5500.0f, 20000.0f, 200.0, 0.0, 0.1 },
        { "bell at its centre", 7000.0f, 14000.0f, 9899.49, -8.0, 0.05 },
        { "bell far below its band", 7000.0f, 14000.0f, 500.0, 0.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set ("Frequency From", c.from);
        set ("Frequency To", c.to);
        auto input = silence (4, 0.5);
        for (int ch = 0; ch < 2; ++ch)
        {
            addSine (input, ch, sr, c.frequency, -20.0f);
            addSine (input, ch + 2, sr, 10000.0, -12.0f);
        }
        const auto output = run (input);
        EXPECT_NEAR (toneChangeDb (input, output, 0, c.frequency, 14400, 9600), c.expectedChangeDb, c.toleranceDb)
            << "level change in dB";
    }
}

TEST_F (DeesserSound, LookaheadTurnsTheFirstSamplesOfABurstDown)
{
    struct Case
    {
        float lookaheadMs;
        int latency;
        bool expectReduced;
    };
    const Case cases[] = { { 10.0f, 480, true }, { 0.0f, 0, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "lookahead " << c.lookaheadMs << " ms");
        hosted = loadDeesser (sr, blockSize);
        ASSERT_NE (hosted, nullptr);
        set ("Mode", 1.0f);
        setLookaheadBeforePlay (c.lookaheadMs);
        auto input = silence (2, 0.2);
        const int onset = 4800;
        for (int ch = 0; ch < 2; ++ch)
            addSine (input, ch, sr, 9000.0, -6.0f, onset, 4800, 0);
        const auto output = run (input);
        const float inPeak = input.getMagnitude (0, onset, 6);
        const float outPeak = output.getMagnitude (0, onset + c.latency, 6);
        const double firstChangeDb = 20.0 * std::log10 (outPeak / inPeak);
        if (c.expectReduced)
            EXPECT_LT (firstChangeDb, -6.0)
                << "the first eighth of a millisecond of the burst should already be reduced";
        else
            EXPECT_GT (firstChangeDb, -2.0) << "without lookahead the onset passes before the detector reacts";
    }
}

TEST_F (DeesserSound, StereoLinkDecidesWhetherAQuietChannelFollowsALoudOne)
{
    struct Case
    {
        float linkPercent;
        double expectedQuietChangeDb;
    };
    const Case cases[] = { { 0.0f, 0.0 }, { 100.0f, -10.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "link " << c.linkPercent << " %");
        hosted = loadDeesser (sr, blockSize);
        ASSERT_NE (hosted, nullptr);
        set ("Mode", 1.0f);
        set ("Detection", 0.0f); // Absolute: the quiet channel's band is far below -30 dB
        set ("Stereo Link", c.linkPercent);
        auto input = silence (2, 0.5);
        addSine (input, 0, sr, 10000.0, -6.0f);
        addSine (input, 1, sr, 10000.0, -50.0f);
        const auto output = run (input);
        EXPECT_NEAR (toneChangeDb (input, output, 0, 10000.0, 12000, 9600), -10.0, 0.05) << "the loud channel";
        EXPECT_NEAR (toneChangeDb (input, output, 1, 10000.0, 12000, 9600), c.expectedQuietChangeDb, 0.05)
            << "the quiet channel";
    }
}

TEST_F (DeesserSound, MixZeroIsTheDelayedInputAndListenPlaysTheBand)
{
    auto input = silence (2, 0.5);
    addTwoTones (input, sr, 300.0, 10000.0, -12.0f);
    set ("Mix", 0.0f);
    hosted->prepare (sr, blockSize);
    const auto dry = run (input);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (largestDelayedError (input, dry, ch, defaultLatency, 0, input.getNumSamples()), 1.0e-6f)
            << "Mix 0 % should be the delayed input";

    set ("Mix", 100.0f);
    set ("Listen", 1.0f);
    hosted->prepare (sr, blockSize);
    const auto band = run (input);
    EXPECT_LT (toneLevelDb (band, 0, 12000, 9600, 300.0, sr), -12.0 - 40.0) << "the low tone is outside the band";
    EXPECT_NEAR (toneChangeDb (input, band, 0, 10000.0, 12000, 9600), 0.0, 0.5)
        << "the band plays unreduced (the high-pass at 5.5 kHz takes about 0.4 dB at 10 kHz)";
}

TEST_F (DeesserSound, TheExternalSidechainDrivesTheDetector)
{
    auto makeInput = [] (bool keyed)
    {
        auto input = silence (4, 0.5);
        for (int ch = 0; ch < 2; ++ch)
        {
            addSine (input, ch, sr, 10000.0, -12.0f); // would be reduced by 8 dB on its own
            if (keyed)
                addSine (input, ch + 2, sr, 12000.0, -12.0f);
        }
        return input;
    };

    // On, with an active but silent sidechain: the detector hears silence.
    enableSidechain();
    set ("Mode", 1.0f);
    set ("External Sidechain", 1.0f);
    auto input = makeInput (false);
    auto output = run (input);
    EXPECT_NEAR (toneChangeDb (input, output, 0, 10000.0, 12000, 9600), 0.0, 0.01) << "silent key, no reduction";

    // A keyed sidechain drives the reduction.
    input = makeInput (true);
    output = run (input);
    EXPECT_NEAR (toneChangeDb (input, output, 0, 10000.0, 14400, 9600), -8.0, 0.05) << "the key's band tone";

    // Listen with the sidechain on plays the key's band, undelayed.
    set ("Listen", 1.0f);
    output = run (input);
    EXPECT_NEAR (toneLevelDb (output, 0, 14400, 9600, 12000.0, sr), -12.0, 0.5) << "the key's band";
    EXPECT_LT (toneLevelDb (output, 0, 14400, 9600, 10000.0, sr), -60.0) << "not the track";
    set ("Listen", 0.0f);

    // On, with no sidechain bus at all: nothing is reduced, and the track is not taken as key.
    hosted = loadDeesser (sr, blockSize);
    ASSERT_NE (hosted, nullptr);
    set ("Mode", 1.0f);
    set ("External Sidechain", 1.0f);
    input = silence (2, 0.5);
    addSine (input, 0, sr, 10000.0, -12.0f);
    addSine (input, 1, sr, 10000.0, -12.0f);
    output = run (input);
    EXPECT_LT (largestDelayedError (input, output, 0, defaultLatency, 0, input.getNumSamples()), 1.0e-5f);
}

// A synthetic voice: a 150 Hz tone with harmonics up to 3 kHz, with bursts of 5 to 10 kHz noise
// (many random-phase sines) as its S sounds, 100 ms on and 500 ms off with 5 ms edges.
TEST_F (DeesserSound, ASyntheticVoiceLosesItsSibilanceAndKeepsTheVoice)
{
    const int length = (int) (3.0 * sr);
    juce::AudioBuffer<float> voice (2, length), sibilance (2, length);
    voice.clear();
    sibilance.clear();
    for (int h = 1; h * 150 <= 3000; ++h)
        for (int ch = 0; ch < 2; ++ch)
            addSine (voice, ch, sr, 150.0 * h, -12.0f - 20.0f * std::log10 ((float) h));

    std::mt19937 random (7);
    std::uniform_real_distribution<double> frequency (5000.0, 10000.0), phase (0.0, 6.283185307);
    const int burst = (int) (0.1 * sr), period = (int) (0.6 * sr), edge = (int) (0.005 * sr);
    for (int k = 0; k < 60; ++k)
    {
        const double f = frequency (random), p = phase (random);
        for (int i = 0; i < length; ++i)
        {
            const int t = i % period;
            if (t >= burst)
                continue;
            const float envelope = t < edge ? (float) t / edge : t > burst - edge ? (float) (burst - t) / edge : 1.0f;
            const float s = 0.02f * envelope * (float) std::sin (6.283185307 * f * i / sr + p);
            sibilance.addSample (0, i, s);
            sibilance.addSample (1, i, s);
        }
    }
    auto input = voice;
    for (int ch = 0; ch < 2; ++ch)
        input.addFrom (ch, 0, sibilance, ch, 0, length);
    const auto output = run (input);

    for (int b = 1; b * period + period <= length; ++b)
    {
        SCOPED_TRACE (testing::Message() << "burst " << b);
        // Inside the burst the sibilant band is down; measure the high band by subtracting the voice.
        const int start = b * period + edge, n = burst - 2 * edge;
        juce::AudioBuffer<float> residual (1, n);
        for (int i = 0; i < n; ++i)
            residual.setSample (0, i,
                                output.getSample (0, start + i + defaultLatency) - voice.getSample (0, start + i));
        const double inDb = rmsDb (sibilance, 0, start, n);
        EXPECT_LT (rmsDb (residual, 0, 0, n) - inDb, -4.0) << "the burst should be turned down";

        // Between bursts, once the 60 ms release has run out, the voice passes as it came in.
        const int quietStart = b * period + burst + (int) (0.35 * sr), quietEnd = (b + 1) * period;
        EXPECT_LT (largestDelayedError (input, output, 0, defaultLatency, quietStart, quietEnd), 0.001f)
            << "the voice between the bursts should be untouched";
    }
}

// Every parameter automated at every block with random values: the output stays finite and never
// jumps by more than the signal and the gains allow.
TEST_F (DeesserSound, RandomAutomationOfEveryParameterStaysFiniteAndClickFree)
{
    enableSidechain();
    const int length = (int) (3.0 * sr);
    juce::AudioBuffer<float> input (4, length);
    input.clear();
    addTwoTones (input, sr, 200.0, 2500.0, -18.0f);
    // Largest input step of the two sines: 2π f / sr × amplitude each.
    const float inputStep = 0.126f * (float) (2.0 * juce::MathConstants<double>::pi * 2700.0 / sr);

    auto& parameters = hosted->instance().getParameters();
    std::mt19937 random (11);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    juce::AudioBuffer<float> block (4, blockSize);
    float previous[2] = {};
    float outputGainBound = 1.0f; // the largest output gain the ramps of the last 50 ms can reach
    std::vector<float> recentGains;
    bool allFinite = true;
    float worstExcess = 0.0f;
    for (int start = 0; start + blockSize <= length; start += blockSize)
    {
        for (auto* parameter : parameters)
            if (parameter != hosted->instance().getBypassParameter())
                hosted->setParameter (*parameter, uniform (random));
        const float outputDb = -24.0f + 48.0f * hosted->findParameter ("Output")->getValue();
        recentGains.push_back (std::pow (10.0f, outputDb / 20.0f));
        if (recentGains.size() > 40)
            recentGains.erase (recentGains.begin());
        outputGainBound = *std::max_element (recentGains.begin(), recentGains.end());

        for (int ch = 0; ch < 4; ++ch)
            block.copyFrom (ch, 0, input, ch, start, blockSize);
        hosted->process (block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = block.getSample (ch, i);
                allFinite = allFinite && std::isfinite (y);
                // Each stage only blends signals that move at most as fast as the input, so a step beyond the
                // input's own, times the gain, is a click. The listen band may ring up to about twice that.
                const float bound = 2.0f * inputStep * outputGainBound;
                worstExcess = std::max (worstExcess, std::abs (y - previous[ch]) / bound);
                previous[ch] = y;
            }
    }
    EXPECT_TRUE (allFinite) << "NaN or infinity in the output";
    EXPECT_LT (worstExcess, 1.0f) << "largest step as a fraction of the allowed bound";
}
} // namespace
