// The de-esser's signal path measured on its output: ramp lengths, Output and Mix, the band shape at
// the top of "Frequency To", and what the first block after a restart starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "framework/processor/common/Identifiers.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/processor/ScriptedQuellProcessor.h"

namespace
{
using quell::test::ScriptedQuellProcessor;
namespace ids = quell::ids;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

// Runs a processor block by block over a signal made per sample, calling beforeBlock with the block's
// first sample index; returns the first main channel of the output.
struct BlockRunner
{
    ScriptedQuellProcessor& processor;
    double rate;
    int blockSize;
    std::function<float (int channel, juce::int64 sample)> signal;
    juce::int64 position = 0;

    std::vector<float> process (int samples, const std::function<void (juce::int64)>& beforeBlock = {})
    {
        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> out;
        for (int done = 0; done < samples; done += blockSize)
        {
            if (beforeBlock)
                beforeBlock (position);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, signal (ch, position + i));
            processor.processBlock (block, midi);
            for (int i = 0; i < blockSize; ++i)
                out.push_back (block.getSample (0, i));
            position += blockSize;
            processor.clockMs = (juce::uint32) (1000.0 + 1000.0 * (double) position / rate) + pausedMs;
        }
        return out;
    }

    juce::uint32 pausedMs = 0;
};

// A main input of DC 0.5, and on the sidechain a loud 10 kHz key that holds the reduction at exactly Range
// (6 dB): the output is then 0.5 times the path's gain, sample by sample. The dynamic filter passes DC
// whatever its gain, so in Split Band the output is 0.5.
struct SteadyReduction
{
    explicit SteadyReduction (double sampleRate, const std::vector<std::pair<juce::String, float>>& settings = {},
                              bool keyed = true)
        : rate (sampleRate)
    {
        EXPECT_TRUE (processor.setLayout (2, 2));
        processor.setReal (ids::externalSc, keyed ? 1.0f : 0.0f);
        processor.setReal (ids::detection, 0.0f);
        processor.setReal (ids::threshold, -60.0f);
        processor.setReal (ids::range, 6.0f);
        processor.setReal (ids::lookahead, 0.0f);
        for (const auto& [id, value] : settings)
            processor.setReal (id, value);
        processor.prepareToPlay (rate, 64);
        run.signal = [this, keyed] (int channel, juce::int64 i)
        {
            if (channel < 2)
                return 0.5f;
            return keyed ? 0.5f * (float) std::sin (twoPi * 10000.0 * (double) i / rate) : 0.0f;
        };
    }

    ScriptedQuellProcessor processor;
    double rate;
    BlockRunner run{ processor, rate, 64, {} };
};

const float rangeGain = (float) std::pow (10.0, -6.0 / 20.0);

// Each ramp measured on the output: the samples from the change until the output first reaches its final
// value, and the value halfway, which tells a linear ramp from a multiplicative one.
TEST (SignalPath, EachParameterRampsOverItsLengthOnTheOutput)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, float>> before;
        juce::String id;
        float to;
        double seconds;
        bool multiplicative;
        bool keyed;
    };
    const Case cases[] = {
        { "Output 0 to +6 dB", { { ids::mode, 1.0f } }, ids::output, 6.0f, 0.05, true, true },
        { "Mix 100 to 0 %", { { ids::mode, 1.0f } }, ids::mix, 0.0f, 0.05, false, true },
        { "Split Band to Wide Band", {}, ids::mode, 1.0f, 0.02, false, true },
        { "Wide Band to Split Band", { { ids::mode, 1.0f } }, ids::mode, 0.0f, 0.02, false, true },
        { "Listen on", {}, ids::listen, 1.0f, 0.02, false, false }, // the band of DC is silence
    };
    for (const double rate : { 44100.0, 96000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.what << " at " << rate << " Hz");
            SteadyReduction setup (rate, c.before, c.keyed);
            const auto settled = setup.run.process ((int) (0.2 * rate));
            const int change = (int) setup.run.position;
            setup.processor.setReal (c.id, c.to);
            auto trace = setup.run.process ((int) (0.2 * rate));
            const double from = settled.back(), to = trace.back();
            ASSERT_GT (std::abs (from - to), 0.01) << "the change should show on the output";

            int reached = -1;
            for (int i = 0; i < (int) trace.size() && reached < 0; ++i)
                if (std::abs (trace[(size_t) i] - to) <= 1.0e-5 * std::abs (from - to))
                    reached = i + 1;
            const int expected = (int) std::floor (c.seconds * rate);
            EXPECT_EQ (reached, expected) << "samples from the change to the final value";
            for (size_t i = (size_t) reached; i < trace.size(); ++i)
                ASSERT_NEAR (trace[i], to, 1.0e-5 * std::abs (from - to)) << "settled, then moved at " << i;

            const double half = trace[(size_t) (expected / 2 - 1)];
            const double expectedHalf = c.multiplicative ? std::sqrt (from * to) : 0.5 * (from + to);
            EXPECT_NEAR (half, expectedHalf, 0.002 * std::abs (from - to)) << "halfway through the ramp";
            juce::ignoreUnused (change);
        }
}

// The band edges glide over 15 ms. Listen plays the band, so a tone on the skirt of the moving edge shows the
// glide as its level; the tone's level is taken as its peak over one period, which repeats exactly.
TEST (SignalPath, TheBandEdgesGlideOverFifteenMilliseconds)
{
    struct Case
    {
        const char* what;
        juce::String id;
        float from, to, frequencyHigh;
        double tone;
    };
    const Case cases[] = {
        { "Frequency From 2 to 8 kHz, open band", ids::frequency, 2000.0f, 8000.0f, 20000.0f, 4000.0 },
        { "Frequency To 16 to 4 kHz, closed band", ids::frequencyHigh, 16000.0f, 4000.0f, 16000.0f, 8000.0 },
    };
    for (const double rate : { 48000.0, 96000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.what << " at " << rate << " Hz");
            ScriptedQuellProcessor processor;
            processor.setReal (ids::listen, 1.0f);
            processor.setReal (ids::frequency, 2000.0f);
            processor.setReal (ids::frequencyHigh, c.frequencyHigh);
            processor.setReal (c.id, c.from);
            processor.prepareToPlay (rate, 64);
            BlockRunner run{ processor, rate, 64, [&] (int, juce::int64 i) {
                                return 0.5f * (float) std::sin (twoPi * c.tone * (double) i / rate);
                            } };
            run.process ((int) (0.1 * rate));
            processor.setReal (c.id, c.to);
            const auto out = run.process ((int) (0.1 * rate));

            const int period = (int) std::lround (rate / c.tone);
            auto levelAt = [&] (size_t end)
            {
                float peak = 0.0f;
                for (size_t i = end + 1 - (size_t) period; i <= end; ++i)
                    peak = std::max (peak, std::abs (out[i]));
                return toDb (peak);
            };
            const double finalDb = levelAt (out.size() - 1);
            EXPECT_LT (finalDb, -8.0) << "the tone ends up on the edge's skirt";
            size_t settled = out.size() - 1;
            while (settled > (size_t) period && std::abs (levelAt (settled - 1) - finalDb) <= 0.05)
                --settled;
            const double settledMs = 1000.0 * (double) settled / rate;
            EXPECT_GT (settledMs, 14.9) << "ms until the tone's level is within 0.05 dB of its final level";
            EXPECT_LT (settledMs, 15.5) << "ms until the tone's level is within 0.05 dB of its final level";
        }
}

TEST (SignalPath, OutputPlusSixDecibelsRaisesTheOutputBySixDecibels)
{
    for (const float outputDb : { 6.0f, -24.0f, 24.0f })
    {
        SCOPED_TRACE (testing::Message() << "Output " << outputDb << " dB");
        SteadyReduction setup (48000.0, { { ids::mode, 1.0f } });
        const double before = setup.run.process (4800).back();
        setup.processor.setReal (ids::output, outputDb);
        const double after = setup.run.process (4800).back();
        EXPECT_NEAR (toDb (before / 0.5), -6.0, 0.001) << "Range, in Wide Band";
        EXPECT_NEAR (toDb (after / before), outputDb, 0.001) << "level change in dB";
        EXPECT_NEAR (setup.processor.gainReductionDb.load(), -6.0f, 0.001f) << "Output is not in the readout";
    }
}

// Mix blends the processed signal with the delayed input; the readout and the history show the blended gain.
TEST (SignalPath, APartialMixBlendsAndReadsOutTheBlendedGain)
{
    struct Case
    {
        float mixPercent;
        float mode;
    };
    const Case cases[] = { { 60.0f, 1.0f }, { 25.0f, 1.0f }, { 60.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "Mix " << c.mixPercent << " %, " << (c.mode > 0 ? "Wide" : "Split")
                                         << " Band");
        SteadyReduction setup (48000.0, { { ids::mode, c.mode }, { ids::mix, c.mixPercent } });
        const auto out = setup.run.process (9600);
        const float mix = c.mixPercent / 100.0f;
        const double blendedDb = toDb (mix * rangeGain + (1.0f - mix));
        if (c.mode > 0)
        {
            EXPECT_NEAR (toDb (out.back() / 0.5), blendedDb, 0.001) << "output level in dB";
        }
        EXPECT_NEAR (setup.processor.gainReductionDb.load(), blendedDb, 0.001) << "readout in dB";
        const auto records = setup.processor.drainHistory();
        ASSERT_GE (records.size(), 20u);
        EXPECT_NEAR (records.back(), blendedDb, 0.001) << "history record in dB";
    }
}

// "Frequency To" at 19999 Hz and above opens the band: the reduction becomes a high shelf, which takes the
// full Range near Nyquist, where a bell passes nearly everything.
TEST (SignalPath, FrequencyToOpensTheBandAt19999Hz)
{
    struct Case
    {
        float toHz;
        bool shelf;
    };
    const Case cases[] = { { 19998.9f, false }, { 19999.0f, true }, { 20000.0f, true }, { 15000.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "Frequency To " << c.toHz << " Hz");
        constexpr double rate = 48000.0, tone = 22000.0;
        SteadyReduction setup (rate, { { ids::frequencyHigh, c.toHz } });
        EXPECT_EQ (setup.processor.getReal (ids::frequencyHigh) >= 19999.0f, c.shelf) << "the parameter's value";
        const auto base = setup.run.signal;
        setup.run.signal = [&] (int channel, juce::int64 i)
        { return channel < 2 ? 0.25f * (float) std::sin (twoPi * tone * (double) i / rate) : base (channel, i); };
        const auto out = setup.run.process (9600);
        float peak = 0.0f;
        for (size_t i = 4800; i < out.size(); ++i)
            peak = std::max (peak, std::abs (out[i]));
        const double changeDb = toDb (peak / 0.25);
        if (c.shelf)
            EXPECT_LT (changeDb, -5.0) << "the shelf cuts the top by nearly the full 6 dB";
        else
            EXPECT_GT (changeDb, -2.0) << "a bell lets the top through";
    }
}

// After a reset request, a bypassed stretch or a gap, the first block starts from the settings as they are:
// smoothers at their targets, no band-shape crossfade, the lookahead at its new delay. It is then the same,
// sample for sample, as a processor that had those settings all along and went through the same restart.
TEST (SignalPath, TheFirstBlockAfterARestartStartsFromTheSettingsWithoutRamps)
{
    using Settings = std::vector<std::pair<juce::String, float>>;
    const Settings splitChanges = { { ids::output, 9.0f },
                                    { ids::mix, 40.0f },
                                    { ids::frequencyHigh, 9000.0f },
                                    { ids::frequency, 4000.0f },
                                    { ids::lookahead, 6.0f } };
    const Settings wideChanges = { { ids::mode, 1.0f }, { ids::listen, 1.0f }, { ids::output, -6.0f } };
    enum class Restart
    {
        resetRequest,
        bypassedStretch,
        gap
    };
    struct Case
    {
        const char* what;
        Restart restart;
        const Settings& changes;
    };
    const Case cases[] = {
        { "reset request, Split Band changes", Restart::resetRequest, splitChanges },
        { "reset request, Wide Band and Listen", Restart::resetRequest, wideChanges },
        { "bypassed stretch, Split Band changes", Restart::bypassedStretch, splitChanges },
        { "bypassed stretch, Wide Band and Listen", Restart::bypassedStretch, wideChanges },
        { "gap, Split Band changes", Restart::gap, splitChanges },
    };
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    auto signal = [] (int channel, juce::int64 i)
    {
        const double t = (double) i / rate;
        const float burst = std::fmod (t, 0.05) < 0.025 ? 1.0f : 0.1f;
        return 0.2f * (float) std::sin (twoPi * 300.0 * t) +
               burst * 0.4f * (float) std::sin (twoPi * (channel == 0 ? 7000.0 : 11000.0) * t);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScriptedQuellProcessor changed, reference;
        for (const auto& [id, value] : c.changes)
            reference.setReal (id, value);
        changed.prepareToPlay (rate, blockSize);
        reference.prepareToPlay (rate, blockSize);
        BlockRunner changedRun{ changed, rate, blockSize, signal }, referenceRun{ reference, rate, blockSize, signal };
        changedRun.process (4800);
        referenceRun.process (4800);

        const auto applyChanges = [&]
        {
            for (const auto& [id, value] : c.changes)
                changed.setReal (id, value);
        };
        if (c.restart == Restart::bypassedStretch)
        {
            for (auto* p : { &changed, &reference })
                p->setReal (zell::ids::bypass, 1.0f);
            changedRun.process (2400);
            referenceRun.process (2400);
            applyChanges();
            changedRun.process (2400);
            referenceRun.process (2400);
            for (auto* p : { &changed, &reference })
                p->setReal (zell::ids::bypass, 0.0f);
        }
        else
        {
            applyChanges();
            // A pause of 150 ms with the reset: blocks did not keep coming, so no jump repair is armed,
            // which would depend on the different outputs before the restart.
            const juce::uint32 pause = c.restart == Restart::gap ? 300 : 150;
            changedRun.pausedMs = referenceRun.pausedMs = pause;
            changed.clockMs += pause;
            reference.clockMs += pause;
            if (c.restart == Restart::resetRequest)
            {
                changed.reset();
                reference.reset();
            }
        }
        const auto a = changedRun.process (4800), b = referenceRun.process (4800);
        float largest = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));
        EXPECT_LE (largest, 1.0e-6f) << "largest difference after the restart";
        EXPECT_EQ (changed.getLatencySamples(), reference.getLatencySamples());
    }
}

// While bypassed, a block that snaps (after a prepare or a reset request) puts the dry path straight at the
// latency the lookahead asks for, with no crossfade from the old delay.
TEST (SignalPath, ABypassedBlockThatSnapsJumpsTheDryDelayToTheWantedLatency)
{
    for (const bool afterReset : { false, true })
    {
        SCOPED_TRACE (afterReset ? "after a reset request" : "after a prepare");
        constexpr double rate = 48000.0;
        ScriptedQuellProcessor processor;
        processor.setReal (zell::ids::bypass, 1.0f);
        processor.prepareToPlay (rate, 64); // 2 ms: 96 samples
        auto signal = [] (int, juce::int64 i) { return (float) std::sin (0.05 * (double) i) + 0.001f * (float) i; };
        BlockRunner run{ processor, rate, 64, signal };
        if (afterReset)
        {
            run.process (4800);
            // After a pause, so that no jump repair is added to the output.
            run.pausedMs = 150;
            processor.clockMs += 150;
            processor.reset();
        }
        processor.setReal (ids::lookahead, 6.0f); // 288 samples
        const auto start = run.position;
        const auto out = run.process (2048);
        float largest = 0.0f;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            // The dry line starts empty after either; then the input 288 samples late.
            const float expected = i >= 288 ? signal (0, start + i - 288) : 0.0f;
            largest = std::max (largest, std::abs (out[(size_t) i] - expected));
        }
        EXPECT_LT (largest, 1.0e-6f) << "the output should be the input delayed by 288 samples from the start";
    }
}
} // namespace
