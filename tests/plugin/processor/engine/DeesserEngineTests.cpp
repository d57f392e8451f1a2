// The engine on its own, with no processor around it: settings in, audio and the block's deepest gain change
// out, the history written to its writer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "plugin/processor/engine/DeesserEngine.h"
#include "tests/plugin/processor/HistoryRecords.h"
#include "tests/support/AllocationGuard.h"

namespace
{
using quell::DeesserEngine;
using quell::DeesserSettings;
using quell::HistoryPoint;
using quell::HistoryWriter;

constexpr double rate = 48000.0;

// An engine with a history of its own to write to.
struct Rig
{
    Rig() { engine.prepare (rate); }

    std::vector<float> drainHistory() { return quell::test::drainHistory (fifo, records.data()); }

    juce::AbstractFifo fifo{ 2048 };
    std::array<HistoryPoint, 2048> records{};
    DeesserEngine engine{ HistoryWriter{ fifo, records.data() } };
};

// A tone of the given peak level in dBFS from silence, without a step: sin from 0, a little higher in pitch on
// each further channel.
juce::AudioBuffer<float> tone (double hz, float levelDb, int channels, int samples, juce::int64 start = 0)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    const float amplitude = std::pow (10.0f, levelDb / 20.0f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const double cycles = hz * (1.0 + 0.01 * c) * (double) (start + i) / rate;
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * cycles));
        }
    return buffer;
}

// A voice with S sounds: a low tone throughout, a 7 kHz burst on top from 20 ms to 120 ms.
juce::AudioBuffer<float> burst (int channels, int samples)
{
    auto buffer = tone (200.0, -12.0f, channels, samples);
    const auto sibilance = tone (7000.0, -6.0f, channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = (int) (0.02 * rate); i < std::min (samples, (int) (0.12 * rate)); ++i)
            buffer.addSample (c, i, sibilance.getSample (c, i));
    return buffer;
}

// Absolute detection at -30 dB with 10 dB of range: the burst hits the range, the low tone sits far below.
DeesserSettings absoluteSettings()
{
    DeesserSettings settings;
    settings.relative = false;
    settings.thresholdDb = -30.0f;
    settings.rangeDb = 10.0f;
    return settings;
}

struct Run
{
    std::vector<float> deepest; // each block's deepest change
    size_t allocations = 0;     // made inside process
};

// Runs the buffer through the engine in blocks.
Run run (DeesserEngine& engine, juce::AudioBuffer<float>& audio, int blockSize, const DeesserSettings& settings,
         const juce::AudioBuffer<float>* key = nullptr)
{
    Run result;
    result.deepest.reserve ((size_t) (audio.getNumSamples() / blockSize + 1));
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        juce::AudioBuffer<float> keyBlock;
        if (key != nullptr)
            keyBlock.setDataToReferTo (const_cast<float**> (key->getArrayOfReadPointers()), key->getNumChannels(),
                                       start, n);
        const zell::test::ScopedAllocationCounter allocations;
        result.deepest.push_back (engine.process (block, key != nullptr ? &keyBlock : nullptr, settings));
        result.allocations += allocations.allocations();
    }
    return result;
}

float peakDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    return juce::Decibels::gainToDecibels (buffer.getMagnitude (channel, start, length), -200.0f);
}

// The level in dB of one tone in a stretch of a channel, from its Fourier coefficient (a whole number of
// periods or many of them, so the other tone leaks in far below).
float toneLevelDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length, double hz)
{
    double re = 0.0, im = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * hz * (double) i / rate;
        re += buffer.getSample (channel, i) * std::cos (phase);
        im += buffer.getSample (channel, i) * std::sin (phase);
    }
    return (float) (20.0 * std::log10 (2.0 * std::sqrt (re * re + im * im) / length));
}

//==============================================================================
TEST (DeesserEngine, BelowTheThresholdTheOutputIsTheInputDelayedByTheLookaheadBitForBit)
{
    struct Case
    {
        int channels, lookaheadSamples, blockSize;
    };
    const Case cases[] = { { 1, 0, 64 }, { 2, 0, 1 }, { 2, 96, 64 }, { 1, 37, 100 }, { 2, 480, 2048 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.channels << " channels, lookahead " << c.lookaheadSamples
                                         << " samples, blocks of " << c.blockSize);
        Rig rig;
        auto settings = absoluteSettings();
        settings.thresholdDb = 0.0f;
        settings.lookaheadSamples = c.lookaheadSamples;
        const auto input = tone (1000.0, -40.0f, c.channels, 9600);
        auto audio = input;
        const auto deepest = run (rig.engine, audio, c.blockSize, settings).deepest;

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const float expected = i >= c.lookaheadSamples ? input.getSample (ch, i - c.lookaheadSamples) : 0.0f;
                ASSERT_EQ (audio.getSample (ch, i), expected) << "channel " << ch << ", sample " << i;
            }
        for (const float d : deepest)
            ASSERT_EQ (d, 0.0f) << "a block's deepest change";
        // One record every 400 samples at 48 kHz, each of no change.
        const auto records = rig.drainHistory();
        EXPECT_EQ (records.size(), 24u);
        for (const float r : records)
            ASSERT_EQ (r, 0.0f);
    }
}

TEST (DeesserEngine, ABurstInTheBandIsTurnedDownByTheRangeAndReadOutAsTheDeepestChange)
{
    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << channels << " channels");
        Rig rig;
        const auto input = burst (channels, 28800);
        auto audio = input;
        const auto [deepest, allocations] = run (rig.engine, audio, 64, absoluteSettings());
        EXPECT_EQ (allocations, 0u) << "process must not allocate";

        // Settled inside the burst the reduction is the whole range; before it and after its release, none.
        const float blockDeepest = *std::min_element (deepest.begin(), deepest.end());
        EXPECT_NEAR (blockDeepest, -10.0f, 0.01f) << "dB";
        EXPECT_EQ (deepest.front(), 0.0f) << "the first block, before the burst";
        EXPECT_GT (deepest.back(), -0.01f) << "the last block, 480 ms after the burst";

        const auto records = rig.drainHistory();
        ASSERT_EQ (records.size(), 72u);
        EXPECT_FLOAT_EQ (*std::min_element (records.begin(), records.end()), blockDeepest)
            << "the history's deepest record is the deepest change";

        for (int ch = 0; ch < channels; ++ch)
        {
            // Inside the burst (50 to 110 ms) the open band's high shelf takes the burst down by close to the
            // range and leaves the low tone as it was.
            const int start = (int) (0.05 * rate), length = (int) (0.06 * rate);
            const auto change = [&] (double hz)
            { return toneLevelDb (audio, ch, start, length, hz) - toneLevelDb (input, ch, start, length, hz); };
            EXPECT_LT (change (7000.0), -7.0f) << "dB at 7 kHz, channel " << ch;
            EXPECT_NEAR (change (200.0), 0.0f, 0.5f) << "dB at 200 Hz, channel " << ch;
            // Before the burst the output is the input.
            for (int i = 0; i < 900; ++i)
                ASSERT_EQ (audio.getSample (ch, i), input.getSample (ch, i)) << "sample " << i;
        }
    }
}

TEST (DeesserEngine, AResetStartsTheNextBlockAfreshWithNothingOfThePastInIt)
{
    for (const bool resetFirst : { false, true })
    {
        SCOPED_TRACE (resetFirst ? "after a reset" : "without a reset");
        Rig rig;
        auto settings = absoluteSettings();
        settings.lookaheadSamples = 96;
        auto loud = tone (7000.0, -6.0f, 2, 4800);
        run (rig.engine, loud, 64, settings);
        if (resetFirst)
            rig.engine.reset();

        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        const float deepest = rig.engine.process (silence, nullptr, settings);
        if (resetFirst)
        {
            EXPECT_EQ (silence.getMagnitude (0, 256), 0.0f) << "no delayed sample of the tone comes out";
            EXPECT_EQ (deepest, 0.0f) << "the reduction starts again from none";
        }
        else
        {
            EXPECT_GT (silence.getMagnitude (0, 96), 0.1f) << "the lookahead still holds the tone";
            EXPECT_LT (deepest, -9.0f) << "the reduction is still releasing";
        }
    }
}

TEST (DeesserEngine, ALookaheadChangeIsFlaggedOnceAndCrossfadesUnlessTheBlockStartsAfresh)
{
    for (const bool afterReset : { false, true })
    {
        SCOPED_TRACE (afterReset ? "after a reset" : "while running");
        Rig rig;
        auto settings = absoluteSettings();
        settings.thresholdDb = 0.0f;
        // 700 Hz: no whole number of periods in the 48 samples the delay moves by.
        const auto input = tone (700.0, -40.0f, 1, 4800);
        auto first = input;
        run (rig.engine, first, 480, settings);
        EXPECT_FALSE (rig.engine.movedLookahead()) << "at its setting from the start";

        if (afterReset)
            rig.engine.reset();
        settings.lookaheadSamples = 48;
        auto second = tone (700.0, -40.0f, 1, 960, 4800);
        const auto secondInput = second;
        juce::AudioBuffer<float> firstHalf (second.getArrayOfWritePointers(), 1, 0, 480);
        rig.engine.process (firstHalf, nullptr, settings);
        EXPECT_TRUE (rig.engine.movedLookahead()) << "the block that moves it";
        juce::AudioBuffer<float> secondHalf (second.getArrayOfWritePointers(), 1, 480, 480);
        rig.engine.process (secondHalf, nullptr, settings);
        EXPECT_FALSE (rig.engine.movedLookahead()) << "the block after it";

        // 48 samples late from then on: at once after a reset (which also empties the line), else after the 10 ms
        // crossfade, which starts from the undelayed input and passes between the two.
        const int settled = afterReset ? 48 : 480;
        for (int i = settled; i < 960; ++i)
            ASSERT_EQ (second.getSample (0, i), secondInput.getSample (0, i - 48)) << "sample " << i;
        if (afterReset)
            EXPECT_EQ (second.getMagnitude (0, 0, 48), 0.0f);
        else
        {
            EXPECT_EQ (second.getSample (0, 0), secondInput.getSample (0, 0)) << "the crossfade's first sample";
            const float middle = second.getSample (0, 240);
            const float undelayed = secondInput.getSample (0, 240), delayed = secondInput.getSample (0, 192);
            EXPECT_GT (middle, std::min (undelayed, delayed) - 1.0e-6f);
            EXPECT_LT (middle, std::max (undelayed, delayed) + 1.0e-6f);
            EXPECT_GT (std::abs (middle - delayed), 1.0e-5f) << "half way through the crossfade";
        }
    }
}

TEST (DeesserEngine, WithExternalSidechainTheDetectorHearsTheKeyOrSilence)
{
    struct Case
    {
        const char* what;
        int keyChannels; // -1: no key at all
        bool reduces;
    };
    const Case cases[] = {
        { "a loud key turns the quiet input down", 1, true },
        { "no key: the detector hears silence", -1, false },
        { "a key with no channels: silence too", 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        auto settings = absoluteSettings();
        settings.externalSidechain = true;
        settings.wideBand = true; // the whole input takes the gain, whatever its spectrum
        auto audio = tone (1000.0, -40.0f, 2, 4800);
        const auto key = tone (7000.0, -6.0f, std::max (c.keyChannels, 0), 4800);
        const auto deepest = run (rig.engine, audio, 64, settings, c.keyChannels >= 0 ? &key : nullptr).deepest;
        const float blockDeepest = *std::min_element (deepest.begin(), deepest.end());
        if (c.reduces)
        {
            EXPECT_NEAR (blockDeepest, -10.0f, 0.01f) << "dB";
            EXPECT_LT (peakDb (audio, 1, 2400, 2400), -49.0f) << "both channels, from the mono key";
        }
        else
        {
            EXPECT_EQ (blockDeepest, 0.0f) << "dB";
        }
    }
}

TEST (DeesserEngine, ChannelsBeyondTheSecondAndEmptyBlocksAreLeftAlone)
{
    Rig rig;
    const auto input = burst (3, 4800);
    auto audio = input;
    run (rig.engine, audio, 64, absoluteSettings());
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (2, i), input.getSample (2, i)) << "the third channel, sample " << i;
    EXPECT_LT (toneLevelDb (audio, 0, 2400, 2400, 7000.0), toneLevelDb (input, 0, 2400, 2400, 7000.0) - 7.0f)
        << "the first is de-essed";
    rig.drainHistory();

    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);
    EXPECT_EQ (rig.engine.process (noSamples, nullptr, absoluteSettings()), 0.0f);
    EXPECT_EQ (rig.engine.process (noChannels, nullptr, absoluteSettings()), 0.0f);
    EXPECT_TRUE (rig.drainHistory().empty()) << "no samples, no records";
}
} // namespace
