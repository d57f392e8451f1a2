// The optimised per-sample path held to the plain form it is derived from: the output within
// 0.01 dB, the readout and every history record within 0.01 dB, in every mode, across its
// transitions, at the common sample rates and at block sizes that split and span the optimised
// path's 64-sample chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "framework/processor/common/Identifiers.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/processor/PlainReferenceProcessor.h"

namespace
{
using quell::test::PlainReferenceProcessor;
using quell::test::ScriptedQuellProcessor;
namespace ids = quell::ids;

constexpr int blockSizes[] = { 1, 37, 64, 100, 512, 2048 };
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

// The two processors of a run; an event acts on both alike.
struct Pair
{
    ScriptedQuellProcessor fast;
    PlainReferenceProcessor plain;

    template <typename Action>
    void both (Action&& action)
    {
        action (fast);
        action (plain);
    }

    void set (const juce::String& id, float value)
    {
        both ([&] (ScriptedQuellProcessor& p) { p.setReal (id, value); });
    }
};

struct Event
{
    double atMs;
    std::function<void (Pair&)> apply;
};

Event set (double atMs, const juce::String& id, float value)
{
    return { atMs, [id, value] (Pair& pair) { pair.set (id, value); } };
}

Event reset (double atMs)
{
    return { atMs, [] (Pair& pair) { pair.both ([] (ScriptedQuellProcessor& p) { p.reset(); }); } };
}

Event bypass (double atMs, bool on)
{
    return { atMs, [on] (Pair& pair) { pair.set (zell::ids::bypass, on ? 1.0f : 0.0f); } };
}

// A pause of the host: the next block arrives this much later on the processors' clock.
Event pause (double atMs, juce::uint32 pauseMs)
{
    return { atMs, [pauseMs] (Pair& pair) { pair.both ([=] (ScriptedQuellProcessor& p) { p.clockMs += pauseMs; }); } };
}

struct Scenario
{
    const char* name;
    int mainChannels, sidechainChannels; // a sidechain of 0 channels: no sidechain bus
    std::vector<std::pair<juce::String, float>> settings;
    std::vector<Event> events;
    double lengthMs = 250.0;
    // Every parameter but bypass at random every 3 ms, Listen held as given (-1: random too).
    bool randomAutomation = false;
    float heldListen = -1.0f;
};

// Deterministic white noise in [-0.5, 0.5), a function of the sample index alone, so every block size sees
// the same signal.
float noiseAt (juce::int64 i, int channel)
{
    auto h = (juce::uint32) (i * 2654435761u) ^ (juce::uint32) (channel * 40503u + 1u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (float) (h & 0xffffff) / (float) 0x1000000 - 0.5f;
}

// A voice with S sounds: a low tone with bursts of band tone and noise, 40 ms on and 40 ms off, and on the
// sidechain a key with bursts at other times, so reductions start and release all through a run.
float mainSample (juce::int64 i, int channel, double rate)
{
    const double t = (double) i / rate;
    const double twoPi = juce::MathConstants<double>::twoPi;
    const float burst = std::fmod (t, 0.08) < 0.04 ? 1.0f : 0.08f;
    const float voice = 0.2f * (float) std::sin (twoPi * (channel == 0 ? 220.0 : 330.0) * t);
    const float sibilance = 0.3f * (float) std::sin (twoPi * (channel == 0 ? 7000.0 : 7300.0) * t) +
                            0.15f * (float) std::sin (twoPi * 12500.0 * t) + 0.2f * noiseAt (i, channel);
    return voice + burst * sibilance;
}

float sidechainSample (juce::int64 i, int channel, double rate)
{
    const double t = (double) i / rate;
    const float burst = std::fmod (t + 0.025, 0.06) < 0.03 ? 1.0f : 0.05f;
    return burst * (0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * 9000.0 * t) +
                    0.1f * noiseAt (i, channel + 7));
}

// Built on first use: the parameter IDs are globals of another file.
const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> table = {
        // Open band (shelf), Relative, Mix and Stereo Link at exactly 100 %.
        { "Defaults", 2, 0, {}, {} },
        { "ClosedBandAbsolutePartialMixAndLink",
          2,
          0,
          { { ids::frequency, 6000.0f },
            { ids::frequencyHigh, 12000.0f },
            { ids::detection, 0.0f },
            { ids::threshold, -40.0f },
            { ids::mix, 70.0f },
            { ids::link, 40.0f } },
          { set (120.0, ids::mix, 100.0f), set (160.0, ids::link, 100.0f) } },
        // Shelf → bell, back while the crossfade runs, again after it ended, and across 19999 Hz exactly.
        { "BandShapeCrossfadeAndFlipBack",
          2,
          0,
          { { ids::range, 18.0f } },
          { set (60.0, ids::frequencyHigh, 9000.0f), set (66.0, ids::frequencyHigh, 20000.0f),
            set (130.0, ids::frequencyHigh, 9000.0f), set (190.0, ids::frequencyHigh, 19999.0f),
            set (195.0, ids::frequencyHigh, 19998.0f) } },
        // Edge ramps, one retargeted mid-ramp, and a shape change during a ramp.
        { "BandEdgesRamp",
          2,
          0,
          { { ids::frequencyHigh, 14000.0f } },
          { set (50.0, ids::frequency, 3000.0f), set (53.0, ids::frequency, 11000.0f),
            set (53.0, ids::frequencyHigh, 6000.0f), set (120.0, ids::frequencyHigh, 20000.0f),
            set (120.0, ids::frequency, 2500.0f), set (180.0, ids::frequencyHigh, 8000.0f) } },
        { "WideBandSwitch",
          2,
          0,
          { { ids::frequencyHigh, 12000.0f } },
          { set (50.0, ids::mode, 1.0f), set (60.0, ids::mode, 0.0f), set (150.0, ids::mode, 1.0f) } },
        // Listen on and off during the run, once within its own ramp, and a shape change while it plays.
        { "ListenSwitched",
          2,
          0,
          {},
          { set (50.0, ids::listen, 1.0f), set (100.0, ids::listen, 0.0f), set (108.0, ids::listen, 1.0f),
            set (160.0, ids::frequencyHigh, 10000.0f), set (200.0, ids::listen, 0.0f),
            set (230.0, ids::listen, 1.0f) } },
        { "ListenSwitchedClosedBandMono",
          1,
          0,
          { { ids::frequency, 4000.0f }, { ids::frequencyHigh, 9000.0f } },
          { set (50.0, ids::listen, 1.0f), set (110.0, ids::listen, 0.0f), set (170.0, ids::listen, 1.0f) } },
        { "StereoSidechainKeyAndListen",
          2,
          2,
          { { ids::externalSc, 1.0f } },
          { set (80.0, ids::listen, 1.0f), set (140.0, ids::externalSc, 0.0f), set (200.0, ids::externalSc, 1.0f) } },
        { "MonoSidechain",
          2,
          1,
          { { ids::externalSc, 1.0f }, { ids::detection, 0.0f }, { ids::threshold, -35.0f } },
          { set (100.0, ids::externalSc, 0.0f), set (150.0, ids::externalSc, 1.0f), set (200.0, ids::listen, 1.0f) } },
        { "ExternalSidechainWithoutASidechainBus",
          2,
          0,
          { { ids::externalSc, 1.0f } },
          { set (100.0, ids::externalSc, 0.0f), set (160.0, ids::externalSc, 1.0f), set (200.0, ids::listen, 1.0f) } },
        { "MonoMain",
          1,
          0,
          { { ids::frequencyHigh, 11000.0f } },
          { set (60.0, ids::mode, 1.0f), set (120.0, ids::mode, 0.0f), set (150.0, ids::frequencyHigh, 20000.0f) } },
        // Resets while blocks keep coming, one together with a shape change, which then snaps.
        { "ResetDuringPlayback",
          2,
          0,
          {},
          { reset (80.0), set (150.0, ids::frequencyHigh, 9000.0f), reset (150.0), set (150.0, ids::mix, 50.0f) } },
        // Changes made while bypassed reach the first block after the stretch snapped.
        { "BypassedStretch",
          2,
          0,
          {},
          { bypass (60.0, true), set (110.0, ids::frequencyHigh, 9000.0f), set (110.0, ids::mode, 1.0f),
            set (110.0, ids::output, 6.0f), bypass (140.0, false) } },
        // A pause of 300 ms with no host position: a restart that snaps.
        { "GapInPlayback",
          2,
          0,
          {},
          { pause (100.0, 300), set (100.0, ids::frequencyHigh, 9000.0f), set (100.0, ids::listen, 1.0f) } },
        { "OutputAndLookahead",
          2,
          0,
          {},
          { set (50.0, ids::output, 6.0f), set (100.0, ids::lookahead, 6.0f), set (103.0, ids::lookahead, 0.0f),
            set (180.0, ids::output, -10.0f) } },
        { "RandomAutomationListenOff", 2, 2, {}, {}, 500.0, true, 0.0f },
        { "RandomAutomationListenOn", 2, 2, {}, {}, 500.0, true, 1.0f },
        { "RandomAutomationMonoListenOff", 1, 0, {}, {}, 500.0, true, 0.0f },
        { "RandomAutomationMonoListenOn", 1, 0, {}, {}, 500.0, true, 1.0f },
        { "RandomAutomationListenToo", 2, 1, {}, {}, 500.0, true, -1.0f },
    };
    return table;
}

struct Comparison
{
    double worstOutputDb = 0.0, worstReadoutDb = 0.0, worstRecordDb = 0.0;
    size_t fastRecords = 0, plainRecords = 0;
};

// Largest difference over 64-sample windows of the output, in dB of the plain output's peak in the window.
double worstDifferenceDb (const juce::AudioBuffer<float>& fast, const juce::AudioBuffer<float>& plain)
{
    constexpr int window = 64;
    double worst = 0.0;
    for (int ch = 0; ch < plain.getNumChannels(); ++ch)
        for (int start = 0; start + window <= plain.getNumSamples(); start += window)
        {
            const float level = plain.getMagnitude (ch, start, window);
            if (level < 1.0e-4f)
                continue;
            for (int i = start; i < start + window; ++i)
            {
                const double error = std::abs (fast.getSample (ch, i) - plain.getSample (ch, i));
                worst = std::max (worst, 20.0 * std::log10 (1.0 + error / level));
            }
        }
    return worst;
}

// The optimised path in the form for every x86-64 processor, or in its AVX2 and FMA form.
Comparison runScenario (const Scenario& scenario, double rate, int blockSize, bool useAvx2Form = false)
{
    Pair pair;
    pair.fast.useAvx2Form = useAvx2Form;
    bool layoutsAccepted = true;
    pair.both (
        [&] (ScriptedQuellProcessor& p)
        {
            layoutsAccepted = layoutsAccepted && p.setLayout (scenario.mainChannels, scenario.sidechainChannels);
            for (const auto& [id, value] : scenario.settings)
                p.setReal (id, value);
            p.prepareToPlay (rate, blockSize);
        });
    EXPECT_TRUE (layoutsAccepted);

    const double blockMs = 1000.0 * blockSize / rate;
    double lastEventMs = 0.0;
    for (const auto& event : scenario.events)
        lastEventMs = std::max (lastEventMs, event.atMs);
    const double lengthMs = std::max (scenario.lengthMs, lastEventMs + 4.0 * blockMs + 40.0);
    const int length = (int) std::ceil (lengthMs * 0.001 * rate / blockSize) * blockSize;

    const int channels = std::max (pair.fast.getTotalNumInputChannels(), pair.fast.getTotalNumOutputChannels());
    const int mainChannels = scenario.mainChannels;
    juce::AudioBuffer<float> fastOut (mainChannels, length), plainOut (mainChannels, length);
    juce::AudioBuffer<float> a (channels, blockSize), b (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<bool> applied (scenario.events.size(), false);
    std::mt19937 random (17);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    double nextAutomationMs = 0.0;
    Comparison result;

    for (int start = 0; start < length; start += blockSize)
    {
        const double nowMs = 1000.0 * start / rate;
        for (size_t e = 0; e < scenario.events.size(); ++e)
            if (!applied[e] && scenario.events[e].atMs <= nowMs)
            {
                scenario.events[e].apply (pair);
                applied[e] = true;
            }
        if (scenario.randomAutomation && nowMs >= nextAutomationMs)
        {
            nextAutomationMs += 3.0;
            const auto& parameters = pair.fast.getParameters();
            for (int index = 0; index < parameters.size(); ++index)
            {
                auto* parameter = parameters[index];
                if (parameter == pair.fast.getBypassParameter())
                    continue;
                float value = uniform (random);
                const auto& id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
                if (id == ids::listen && scenario.heldListen >= 0.0f)
                    value = scenario.heldListen;
                parameter->setValue (value);
                pair.plain.getParameters()[index]->setValue (value);
            }
        }

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = (juce::int64) (start + i);
                const float x =
                    ch < mainChannels ? mainSample (n, ch, rate) : sidechainSample (n, ch - mainChannels, rate);
                a.setSample (ch, i, x);
                b.setSample (ch, i, x);
            }
        pair.fast.processBlock (a, midi);
        pair.plain.processBlock (b, midi);
        for (int ch = 0; ch < mainChannels; ++ch)
        {
            fastOut.copyFrom (ch, start, a, ch, 0, blockSize);
            plainOut.copyFrom (ch, start, b, ch, 0, blockSize);
        }
        result.worstReadoutDb = std::max (result.worstReadoutDb, (double) std::abs (pair.fast.gainReductionDb.load() -
                                                                                    pair.plain.gainReductionDb.load()));

        // The clock moves on with the audio, so only the scripted pauses are gaps.
        const auto clock = (juce::uint32) (1000.0 + 1000.0 * (start + blockSize) / rate);
        pair.both ([&] (ScriptedQuellProcessor& p) { p.clockMs = std::max (p.clockMs, clock); });
    }

    const auto fastRecords = pair.fast.drainHistory(), plainRecords = pair.plain.drainHistory();
    result.fastRecords = fastRecords.size();
    result.plainRecords = plainRecords.size();
    for (size_t r = 0; r < std::min (fastRecords.size(), plainRecords.size()); ++r)
        result.worstRecordDb = std::max (result.worstRecordDb, (double) std::abs (fastRecords[r] - plainRecords[r]));
    result.worstOutputDb = worstDifferenceDb (fastOut, plainOut);
    return result;
}

class SignalPathEquivalence : public ::testing::TestWithParam<std::tuple<int, double, bool>>
{
};

TEST_P (SignalPathEquivalence, TheOptimisedPathStaysWithinOneHundredthOfADecibelOfThePlainOne)
{
    const auto& scenario = scenarios()[(size_t) std::get<0> (GetParam())];
    const double rate = std::get<1> (GetParam());
    const bool useAvx2Form = std::get<2> (GetParam());
    if (useAvx2Form && !zell::cpuHasAvx2AndFma())
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    for (const int blockSize : blockSizes)
    {
        SCOPED_TRACE (testing::Message() << scenario.name << " at " << rate << " Hz in blocks of " << blockSize);
        const auto result = runScenario (scenario, rate, blockSize, useAvx2Form);
        EXPECT_LT (result.worstOutputDb, 0.01) << "largest difference of the output, in dB of its level";
        EXPECT_LT (result.worstReadoutDb, 0.01) << "largest difference of the reduction readout, in dB";
        EXPECT_EQ (result.fastRecords, result.plainRecords) << "history records written";
        EXPECT_GT (result.plainRecords, 0u);
        EXPECT_LT (result.worstRecordDb, 0.01) << "largest difference of a history record, in dB";
    }
}

INSTANTIATE_TEST_SUITE_P (Scenarios, SignalPathEquivalence,
                          ::testing::Combine (::testing::Range (0, (int) scenarios().size()),
                                              ::testing::ValuesIn (sampleRates), ::testing::Bool()),
                          [] (const ::testing::TestParamInfo<std::tuple<int, double, bool>>& info)
                          {
                              return std::string (scenarios()[(size_t) std::get<0> (info.param)].name) + "_" +
                                     std::to_string ((int) std::get<1> (info.param)) + "Hz" +
                                     (std::get<2> (info.param) ? "_Avx2Fma" : "");
                          });
} // namespace

namespace
{
// The detector's own clean-up of what it hears, which matters where processDsp is handed a buffer the framework
// has not sanitised or a key shorter than the block: the optimised path treats it as the plain one does.
TEST (SignalPathEquivalence, BothPathsTreatInfiniteKeySamplesAndAShortKeyAlike)
{
    struct Case
    {
        const char* what;
        int keyLength; // samples of the key per 256-sample block
        bool infinities;
    };
    const Case cases[] = {
        { "infinite key samples count as silence", 256, true },
        { "a key shorter than the block is silent only where it is missing", 100, false },
        { "both", 100, true },
    };
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Pair pair;
        pair.both (
            [] (ScriptedQuellProcessor& p)
            {
                p.setReal (ids::externalSc, 1.0f);
                p.setReal (ids::mode, 1.0f); // Wide Band: every sample of the output shows the gain
                p.prepareToPlay (rate, blockSize);
            });
        double worstDb = 0.0, worstReadoutDb = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize), key (2, c.keyLength);
            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < blockSize; ++i)
                    a.setSample (ch, i, mainSample (block * blockSize + i, ch, rate));
                for (int i = 0; i < c.keyLength; ++i)
                {
                    const bool infinite = c.infinities && i % 50 == 3;
                    const float sign = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
                    key.setSample (ch, i,
                                   infinite ? sign * std::numeric_limits<float>::infinity()
                                            : 0.5f * sidechainSample (block * blockSize + i, ch, rate));
                }
            }
            b.makeCopyOf (a);
            pair.fast.processDsp (a, &key);
            pair.plain.processDsp (b, &key);
            pair.both ([] (ScriptedQuellProcessor& p) { p.firstBlockAfterReset = false; });
            worstDb = std::max (worstDb, worstDifferenceDb (a, b));
            worstReadoutDb = std::max (worstReadoutDb, (double) std::abs (pair.fast.gainReductionDb.load() -
                                                                          pair.plain.gainReductionDb.load()));
        }
        EXPECT_LT (pair.plain.gainReductionDb.load(), -1.0f) << "the key should drive a reduction";
        EXPECT_LT (worstDb, 0.01) << "largest difference of the output, in dB of its level";
        EXPECT_LT (worstReadoutDb, 0.01) << "largest difference of the reduction readout, in dB";
    }
}
} // namespace
