/*
 * Runs the de-esser processor end to end: its parameter layout and travel, the factory presets,
 * the gain-reduction history records, recovery from bad input, random automation without
 * allocation, the band-shape crossfade, band edges near Nyquist and the latency decision. The
 * helpers keep a running sample position so that sines built block by block continue without a
 * phase jump. addSine derives each sample from that absolute position, and Driver prepares once
 * and advances the position after every block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "framework/processor/common/Identifiers.h"
#include "plugin/processor/QuellProcessor.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/processor/PlainReferenceProcessor.h"
#include "tests/support/AllocationGuard.h"

namespace
{
using quell::QuellProcessor;

float realValue (QuellProcessor& processor, const juce::String& id)
{
    // Reads the parameter's raw atomic value, which is held in real units rather than normalised.
    return processor.apvts.getRawParameterValue (id)->load();
}

// Sets a parameter in real units without notifying, as host automation reaches the audio thread.
void setReal (QuellProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValue (parameter->convertTo0to1 (value));
}

void addSine (juce::AudioBuffer<float>& buffer, int ch, double sampleRate, double frequency, float amplitude,
              juce::int64 offset)
{
    // Adds to whatever the buffer holds, so callers clear it first. The phase comes from offset +
    // i, so a block starting at position p continues the one before it.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.addSample (ch, i,
                          amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency *
                                                        (double) (offset + i) / sampleRate));
}

// Drives a processor block by block with a stereo signal made by the callback.
struct Driver
{
    Driver (QuellProcessor& p, double rate, int block)
        : processor (p)
        , sampleRate (rate)
        , blockSize (block)
    {
        // Prepared once here. position persists across run calls, so a later run continues the
        // same signal.
        processor.prepareToPlay (sampleRate, blockSize);
    }

    template <typename MakeBlock>
    void run (int numBlocks, MakeBlock&& makeBlock)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            // Cleared before each block because the callback adds its signal rather than writing
            // it.
            buffer.clear();
            makeBlock (buffer, position);
            processor.processBlock (buffer, midi);
            position += blockSize;
        }
    }

    QuellProcessor& processor;
    double sampleRate;
    int blockSize;
    juce::int64 position = 0;
};

TEST (QuellProcessor, BuildsTheThirteenParametersWithTheirRangesAndDefaults)
{
    QuellProcessor processor;
    struct Expected
    {
        const juce::String& id;
        float minimum, maximum, defaultValue;
    };
    using namespace quell;
    const Expected expected[] = {
        { ids::threshold, -60.0f, 0.0f, -30.0f },
        { ids::range, 0.0f, 24.0f, 10.0f },
        { ids::frequency, 2000.0f, 16000.0f, 5500.0f },
        { ids::mode, 0.0f, 1.0f, 0.0f },
        { ids::detection, 0.0f, 1.0f, 1.0f },
        { ids::lookahead, 0.0f, 10.0f, 2.0f },
        { ids::release, 10.0f, 500.0f, 60.0f },
        { ids::link, 0.0f, 100.0f, 100.0f },
        { ids::listen, 0.0f, 1.0f, 0.0f },
        { ids::frequencyHigh, 3000.0f, 20000.0f, 20000.0f },
        { ids::mix, 0.0f, 100.0f, 100.0f },
        { ids::output, -24.0f, 24.0f, 0.0f },
        { ids::externalSc, 0.0f, 1.0f, 0.0f },
    };
    const auto& parameters = processor.getParameters();
    // Fourteen parameters exist, but only the first thirteen are checked against the table, in
    // layout order.
    ASSERT_EQ (parameters.size(), 14);
    for (int i = 0; i < 13; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), e.id) << "layout order";
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (0.0f), e.minimum);
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (1.0f), e.maximum);
        // The normalised default is converted back to real units and compared within a thousandth.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), e.defaultValue, 1.0e-3f);
        // Lookahead is the only parameter in the table that is not automatable.
        EXPECT_EQ (parameter->isAutomatable(), e.id != ids::lookahead);
    }

    // The travel: frequencies and release on a logarithmic scale, lookahead with 2.5 ms at the middle.
    struct Travel
    {
        const juce::String& id;
        float normalised, expected;
    };
    // Each logarithmic midpoint is the geometric mean of its ends: √(2000 × 16000) ≈ 5656.85,
    // √(3000 × 20000) ≈ 7745.97 and √(10 × 500) ≈ 70.71. Lookahead follows a square law, 10 × 0.5²
    // = 2.5 ms, which is why the text 7.5 maps back to √0.75. Threshold is linear.
    const Travel travel[] = {
        { ids::frequency, 0.5f, 5656.854f }, { ids::frequencyHigh, 0.5f, 7745.967f }, { ids::release, 0.5f, 70.7107f },
        { ids::lookahead, 0.5f, 2.5f },      { ids::threshold, 0.5f, -30.0f },
    };
    for (const auto& t : travel)
    {
        SCOPED_TRACE (t.id);
        // A relative tolerance of 1e-4 plus an absolute 1e-4, so values near zero still get a
        // usable margin.
        EXPECT_NEAR (processor.apvts.getParameter (t.id)->convertFrom0to1 (t.normalised), t.expected,
                     std::abs (t.expected) * 1.0e-4f + 1.0e-4f);
    }
    EXPECT_EQ (processor.apvts.getParameter (ids::lookahead)->getText (0.5f, 100), "2.50 ms");
    EXPECT_NEAR (processor.apvts.getParameter (ids::lookahead)->getValueForText ("7.5"), std::sqrt (0.75f), 1.0e-5f);
    EXPECT_EQ (processor.getName(), "Motes De-Esser");
}

TEST (QuellProcessor, ListsAndLoadsTheThirteenFactoryPresetsThroughThePresetManager)
{
    QuellProcessor processor;
    auto& presets = processor.presetManager;
    using namespace quell;
    struct Expected
    {
        const char* name;
        const char* category;
        std::map<juce::String, float> values;
        bool hasDescription;
    };
    const Expected expected[] = {
        { "Female Vocal", "Vocals", { { ids::frequency, 7000 }, { ids::threshold, -28 }, { ids::range, 8 } }, false },
        { "Male Vocal", "Vocals", { { ids::frequency, 5000 }, { ids::threshold, -30 }, { ids::range, 8 } }, false },
        { "Podcast Voice",
          "Vocals",
          { { ids::mode, 1 }, { ids::frequency, 5500 }, { ids::threshold, -32 }, { ids::range, 7 } },
          true },
        { "Harsh Sibilance",
          "Vocals",
          { { ids::frequency, 6000 }, { ids::threshold, -38 }, { ids::range, 14 }, { ids::release, 80 } },
          false },
        { "Gentle Air", "Vocals", { { ids::frequency, 9000 }, { ids::threshold, -24 }, { ids::range, 5 } }, false },
        { "Wide Top Softener",
          "Vocals",
          { { ids::mode, 1 }, { ids::frequency, 6000 }, { ids::threshold, -26 }, { ids::range, 3 } },
          true },
        { "Cymbal Queller",
          "Drums",
          { { ids::frequency, 8000 },
            { ids::threshold, -26 },
            { ids::range, 6 },
            { ids::detection, 0 },
            { ids::release, 120 } },
          false },
        { "Hi-Hat Harshness", "Drums", { { ids::frequency, 8500 }, { ids::threshold, -22 }, { ids::range, 5 } }, true },
        { "Master Brightness Queller",
          "Mastering",
          { { ids::frequency, 6500 }, { ids::threshold, -34 }, { ids::range, 3 }, { ids::release, 100 } },
          true },
        { "Parallel Light De-ess",
          "Mix",
          { { ids::frequency, 6000 }, { ids::threshold, -34 }, { ids::range, 12 }, { ids::mix, 60 } },
          true },
        { "Acoustic Guitar Zing",
          "Guitar",
          { { ids::frequency, 7000 },
            { ids::frequencyHigh, 14000 },
            { ids::threshold, -32 },
            { ids::range, 5 },
            { ids::release, 80 } },
          true },
        { "Bass Clank Queller",
          "Bass",
          { { ids::frequency, 2500 },
            { ids::frequencyHigh, 5000 },
            { ids::threshold, -30 },
            { ids::range, 6 },
            { ids::release, 50 },
            { ids::lookahead, 1 } },
          true },
        { "Key Out the Top",
          "Creative",
          { { ids::frequency, 8000 },
            { ids::threshold, -40 },
            { ids::range, 12 },
            { ids::detection, 0 },
            { ids::release, 150 },
            { ids::externalSc, 1 } },
          true },
    };

    // At least thirteen entries: the factory presets come first and further entries may follow
    // them.
    ASSERT_GE (presets.entries.size(), 13u);
    std::map<juce::String, float> defaults;
    // Each parameter's default in real units. A preset that does not list a parameter must leave
    // it at this value.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            defaults[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getDefaultValue());

    for (int i = 0; i < 13; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);
        const auto& entry = presets.entries[(size_t) i];
        EXPECT_EQ (entry.name, e.name) << "factory order";
        EXPECT_EQ (entry.category, e.category);
        EXPECT_TRUE (entry.isFactory);
        EXPECT_EQ (entry.description.isNotEmpty(), e.hasDescription);

        // Start from something else each time, so a value left over from the previous load shows.
        presets.loadPreset ((i + 7) % 13);
        ASSERT_TRUE (presets.loadPreset (i));
        for (const auto& [id, defaultValue] : defaults)
        {
            // Bypass is left out of the comparison.
            if (id == zell::ids::bypass)
                continue;
            const auto listed = e.values.find (id);
            // The value listed in the table if there is one, otherwise the parameter's default.
            const float wanted = listed != e.values.end() ? listed->second : defaultValue;
            EXPECT_NEAR (realValue (processor, id), wanted, std::abs (wanted) * 1.0e-4f + 1.0e-3f) << id;
        }
    }

    // Descriptions word for word: two of them, with the punctuation a copy would lose first.
    EXPECT_EQ (presets.entries[9].description,
               "Softens S sounds without removing them: a strong de-ess (up to 12 dB) blended 60 % with the "
               "untouched voice. Good on a vocal stack or a bus, where a full de-ess would sound lispy.");
    EXPECT_EQ (presets.entries[12].description,
               "Needs a key signal: put this on a pad, synth or guitar and route the vocal (or a hi-hat) to this "
               "plugin's sidechain input. Whenever the key has bright content, the top end above 8 kHz of this "
               "track dips by up to 12 dB and leaves room for it. Without a key signal nothing happens.");
}

// A record every rate / 120 samples, rounded down, whatever the block size; each carries its interval's deepest
// change, and records read 0 while nothing is reduced.
TEST (QuellProcessor, WritesAHistoryRecordEveryHundredAndTwentiethOfASecondAtEveryRate)
{
    struct Case
    {
        double rate;
        int spacing;
    };
    // The spacing is the rate divided by 120, rounded down: 44100 / 120 = 367.5 gives 367, and
    // 48000 / 120 gives 400.
    const Case cases[] = { { 44100.0, 367 }, { 48000.0, 400 }, { 88200.0, 735 }, { 96000.0, 800 }, { 192000.0, 1600 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz");
        quell::test::ScriptedQuellProcessor processor;
        processor.prepareToPlay (c.rate, 64);
        juce::AudioBuffer<float> one (2, 1), block (2, 64);
        juce::MidiBuffer midi;
        juce::int64 position = 0;

        // A quiet low tone, far below the threshold, in single samples: the records arrive exactly on time.
        int written = 0;
        // Single samples up to three records plus two more, so the count is checked just before,
        // at and just after each record boundary.
        for (; position < 3 * c.spacing + 2; ++position)
        {
            one.clear();
            addSine (one, 0, c.rate, 200.0, 0.01f, position);
            addSine (one, 1, c.rate, 200.0, 0.01f, position);
            processor.processBlock (one, midi);
            for (float record : processor.drainHistory())
            {
                ++written;
                ASSERT_EQ (record, 0.0f) << "nothing is reduced";
            }
            // After n samples exactly floor(n / spacing) records exist. At 48 kHz the first
            // appears after sample 400, and none before it.
            ASSERT_EQ (written, (int) ((position + 1) / c.spacing)) << "records after " << position + 1 << " samples";
        }

        // A band tone 10 dB over the threshold, in blocks: about 120 records a second carrying the 8 dB.
        written = 0;
        float deepest = 0.0f;
        // About one second of 64-sample blocks. At 48 kHz that is 750 blocks and 48000 samples, so
        // 120 records; the tolerance of one covers the rounding.
        const int blocks = (int) std::ceil (c.rate / 64.0);
        for (int b = 0; b < blocks; ++b, position += 64)
        {
            block.clear();
            addSine (block, 0, c.rate, 10000.0, 0.25f, position);
            addSine (block, 1, c.rate, 10000.0, 0.25f, position);
            processor.processBlock (block, midi);
            for (float record : processor.drainHistory())
            {
                ++written;
                deepest = std::min (deepest, record);
            }
        }
        EXPECT_NEAR (written, blocks * 64 / c.spacing, 1) << "records in a second of blocks";
        // A tone 10 dB over the threshold, on the knee's 0.8 slope, gives 8 dB of reduction, as
        // softKneeGainDb (10) does.
        EXPECT_NEAR (deepest, -8.0f, 0.1f) << "the records carry the reduction in dB";
    }
}

// A new prepare (another rate, another block size) keeps what the screen has not read yet.
TEST (QuellProcessor, APrepareKeepsTheUnreadHistory)
{
    QuellProcessor processor;
    Driver driver (processor, 48000.0, 64);
    driver.run (100,
                [] (juce::AudioBuffer<float>& buffer, juce::int64 position)
                {
                    addSine (buffer, 0, 48000.0, 10000.0, 0.25f, position);
                    addSine (buffer, 1, 48000.0, 10000.0, 0.25f, position);
                });
    const int unread = processor.historyFifo.getNumReady();
    // 100 blocks of 64 samples is 6400 samples, which makes 16 records at one per 400.
    ASSERT_EQ (unread, 100 * 64 / 400);
    // A different rate and block size; the FIFO must still hold those 16 records afterwards.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.historyFifo.getNumReady(), unread);
    const auto scope = processor.historyFifo.read (unread);
    // The last record of the first contiguous part still carries the tone's reduction of about 8
    // dB.
    EXPECT_LT (processor.historyBuffer[(size_t) (scope.startIndex1 + scope.blockSize1 - 1)].gainReductionDb, -7.0f);
}

// Bad values in the main input and the key (sanitised by the framework to 0 or ±1e6), then a minute of silence:
// the output stays finite, returns to exact silence with no reduction left, and a tone afterwards is reduced
// again. A decay left to run into tiny values would show here as output that never reaches 0.
TEST (QuellProcessor, BadInputThenAMinuteOfSilenceReturnsToExactSilenceAndStillReacts)
{
    struct Case
    {
        const char* what;
        bool relative, external, plain;
    };
    const Case cases[] = {
        { "Relative, main input", true, false, false },
        { "Absolute, key", false, true, false },
        { "Relative, main input, plain path", true, false, true },
        { "Absolute, key, plain path", false, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<quell::test::ScriptedQuellProcessor> instance;
        if (c.plain)
            instance = std::make_unique<quell::test::PlainReferenceProcessor>();
        else
            instance = std::make_unique<quell::test::ScriptedQuellProcessor>();
        auto& processor = *instance;
        // The test treats channels 2 and 3 of its four-channel buffer as the key, as the key tone
        // further down shows.
        ASSERT_TRUE (processor.setLayout (2, 2));
        processor.setReal (quell::ids::detection, c.relative ? 1.0f : 0.0f);
        processor.setReal (quell::ids::threshold, -40.0f);
        processor.setReal (quell::ids::externalSc, c.external ? 1.0f : 0.0f);
        constexpr double rate = 48000.0;
        constexpr int blockSize = 480;
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> block (4, blockSize);
        juce::MidiBuffer midi;
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              3.0e38f,
                              -3.0e38f,
                              1.0e-40f };
        auto finite = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite (block.getSample (ch, i)))
                        return false;
            return true;
        };

        // 6000 silent blocks of 480 samples at 48 kHz is 2,880,000 samples, one minute.
        const int badBlocks = 10, silentBlocks = 60 * 100;
        for (int b = 0; b < badBlocks + silentBlocks; ++b)
        {
            block.clear();
            if (b < badBlocks)
                for (int ch = 0; ch < 4; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (ch, i, i % 7 == 0 ? bad[(size_t) (i / 7 + ch) % 6] : noise (random));
            processor.processBlock (block, midi);
            ASSERT_TRUE (finite()) << "block " << b;
            // From the second bad block on, the loud noise must already show more than 1 dB of
            // reduction.
            if (b > 0 && b < badBlocks)
            {
                EXPECT_LT (processor.gainReductionDb.load(), -1.0f) << "block " << b << ": loud noise is reduced";
            }
        }
        // Exactly 0, not merely small: the envelopes must reach zero rather than decay on through
        // tiny values.
        EXPECT_EQ (processor.gainReductionDb.load(), 0.0f) << "no reduction left after the silence";
        EXPECT_EQ (block.getMagnitude (0, 0, blockSize), 0.0f) << "the output is exact silence again";
        EXPECT_EQ (block.getMagnitude (1, 0, blockSize), 0.0f);

        for (int b = 0; b < 10; ++b)
        {
            block.clear();
            for (int ch = 0; ch < 4; ++ch)
                if ((ch >= 2) == c.external)
                    addSine (block, ch, rate, 8000.0, 1.0f, b * blockSize);
            processor.processBlock (block, midi);
            ASSERT_TRUE (finite());
        }
        // More than 6 dB of reduction shows that the bad values left the detector able to respond.
        EXPECT_LT (processor.gainReductionDb.load(), -6.0f) << "reduction after the silence in dB";
    }
}

TEST (QuellProcessor, AFullHistoryDropsRecordsAndABypassedBlockReadsNoReduction)
{
    QuellProcessor processor;
    Driver driver (processor, 48000.0, 64);
    auto tone = [&] (juce::AudioBuffer<float>& buffer, juce::int64 position)
    {
        addSine (buffer, 0, 48000.0, 10000.0, 0.25f, position);
        addSine (buffer, 1, 48000.0, 10000.0, 0.25f, position);
    };
    // 20 s unread: far more records than the FIFO holds.
    driver.run (15000, tone);
    // A free space of zero means the FIFO filled up. 15000 blocks of 64 samples at 48 kHz would
    // have made 2400 records.
    EXPECT_EQ (processor.historyFifo.getFreeSpace(), 0);
    // The live reduction reading keeps following the tone even though the history is full.
    EXPECT_LT (processor.gainReductionDb.load(), -7.9f);

    // Set on the parameter directly, without notifying the host.
    processor.apvts.getParameter (zell::ids::bypass)->setValue (1.0f);
    driver.run (40, tone); // past the 30 ms bypass fade
    EXPECT_EQ (processor.gainReductionDb.load(), 0.0f) << "a bypassed block shows no reduction";
}

// Automation of every parameter with random values at every block, and nonsense input: no
// allocation, nothing that is not finite.
TEST (QuellProcessor, ProcessesRandomAutomationWithoutAllocatingAndStaysFinite)
{
    QuellProcessor processor;
    // With every bus enabled, the processor takes the whole four-channel buffer below, key
    // included.
    processor.enableAllBuses();
    Driver driver (processor, 48000.0, 64);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (4, 64);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    bool finite = true;
    for (int b = 0; b < 3000; ++b)
    {
        // Every parameter except bypass gets a fresh random normalised value each block, so the
        // discrete ones flip at random too.
        for (auto* parameter : processor.getParameters())
            if (parameter != processor.getBypassParameter())
                parameter->setValue (uniform (random));
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (ch, i, uniform (random) - 0.5f);
        // A NaN in the first channel at blocks 7, 107, 207 and so on.
        if (b % 100 == 7)
            buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
        {
            // The counter's scope covers processBlock only, so the test's own buffer filling is
            // not counted.
            zell::test::ScopedAllocationCounter counter;
            processor.processBlock (buffer, midi);
            allocations += counter.allocations();
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));
        // Stops at the first non-finite block, leaving finite false for the check below.
        if (b < 3000 - 1 && !finite)
            break;
    }
    EXPECT_EQ (allocations, 0u) << "allocations on the audio thread";
    EXPECT_TRUE (finite) << "NaN or infinity in the output";
}

// Mended fault: a band shape that flips back while its crossfade still runs must not drop the
// fading filter; the output stays as smooth as the signal. Bell and shelf differ in phase at the
// tone, so a jump from one filter's output to the other's shows as a step.
TEST (QuellProcessor, ABandShapeThatFlipsBackDuringItsCrossfadeDoesNotClick)
{
    struct Case
    {
        const char* what;
        int flipBackAfterBlocks;
    };
    // The flip back comes after one block, three blocks, or forty blocks, the last well after the
    // crossfade has ended.
    const Case cases[] = { { "flip back mid-fade", 3 }, { "flip back early", 1 }, { "flip back after the fade", 40 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QuellProcessor processor;
        // Full range, the lowest threshold and the lowest From put the 3 kHz tone in the band and
        // reduce it hard, so the two filter shapes' outputs differ clearly.
        setReal (processor, quell::ids::range, 24.0f);
        setReal (processor, quell::ids::threshold, -60.0f);
        setReal (processor, quell::ids::frequency, 2000.0f);
        processor.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        float steadyStep = 0.0f, flipStep = 0.0f, last = 0.0f;
        // Blocks 100 to 199 measure the steady tone after settling; from block 200 on the shape
        // changes are measured.
        const int flip = 200;
        for (int b = 0; b < 320; ++b)
        {
            if (b == flip)
                setReal (processor, quell::ids::frequencyHigh, 6000.0f); // open band (shelf) → bell
            if (b == flip + c.flipBackAfterBlocks)
                setReal (processor, quell::ids::frequencyHigh, 20000.0f); // and back
            buffer.clear();
            addSine (buffer, 0, 48000.0, 3000.0, 0.5f, b * 64);
            addSine (buffer, 1, 48000.0, 3000.0, 0.5f, b * 64);
            processor.processBlock (buffer, midi);
            for (int i = 0; i < 64; ++i)
            {
                const float y = buffer.getSample (0, i);
                // The largest sample-to-sample step. A jump between the two filters' outputs would
                // exceed the sine's own largest step.
                const float step = std::abs (y - last);
                last = y;
                if (b >= 100 && b < flip)
                    steadyStep = std::max (steadyStep, step);
                else if (b >= flip)
                    flipStep = std::max (flipStep, step);
            }
        }
        ASSERT_GT (steadyStep, 0.0f);
        // The steps around the shape changes must stay within 50 % above the steady tone's largest
        // step.
        EXPECT_LT (flipStep / steadyStep, 1.5f)
            << "largest step around the shape changes relative to the steady tone's";
    }
}
} // namespace

namespace
{
// Band edges above 0.45 of the sample rate are held below it: at 32 kHz "Frequency From" 16 kHz
// puts both edges at 14.4 kHz, and a band tone is still found and turned down.
TEST (QuellProcessor, KeepsBandEdgesBelowNyquistAtLowSampleRates)
{
    struct Case
    {
        double sampleRate;
        float from, to, toneHz;
    };
    // 0.45 of 32 kHz is 14.4 kHz, so 16 and 20 kHz, or 16 and 18 kHz, both land on 14.4 kHz. At
    // 22.05 kHz the limit is 9922.5 Hz, which leaves 9 kHz alone and pulls 12 kHz down, with the
    // 9.5 kHz tone between them.
    const Case cases[] = {
        { 32000.0, 16000.0f, 20000.0f, 15000.0 }, // open band, both edges limited
        { 32000.0, 16000.0f, 18000.0f, 14400.0 }, // closed band squeezed to nothing
        { 22050.0, 9000.0f, 12000.0f, 9500.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.from << " to " << c.to << " Hz");
        QuellProcessor processor;
        setReal (processor, quell::ids::frequency, c.from);
        setReal (processor, quell::ids::frequencyHigh, c.to);
        setReal (processor, quell::ids::mode, 1.0f); // Wide Band: the reduction is the gain computer's
        Driver driver (processor, c.sampleRate, 64);
        bool finite = true;
        float outputPeak = 0.0f;
        // One second of tone lets detection settle before the measured blocks.
        driver.run ((int) (c.sampleRate / 64),
                    [&] (juce::AudioBuffer<float>& buffer, juce::int64 position)
                    {
                        addSine (buffer, 0, c.sampleRate, c.toneHz, 0.25f, position);
                        addSine (buffer, 1, c.sampleRate, c.toneHz, 0.25f, position);
                    });
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        for (int b = 0; b < 20; ++b)
        {
            buffer.clear();
            // Continues from driver.position, so the tone has no phase jump after the settling
            // run.
            addSine (buffer, 0, c.sampleRate, c.toneHz, 0.25f, driver.position);
            addSine (buffer, 1, c.sampleRate, c.toneHz, 0.25f, driver.position);
            processor.processBlock (buffer, midi);
            driver.position += 64;
            for (int i = 0; i < 64; ++i)
                finite = finite && std::isfinite (buffer.getSample (0, i));
            outputPeak = std::max (outputPeak, buffer.getMagnitude (0, 0, 64));
        }
        EXPECT_TRUE (finite);
        EXPECT_LT (processor.gainReductionDb.load(), -3.0f) << "the band tone should be detected";
        // The output peak must stay below 0.1875, three quarters of the 0.25 input, which is about
        // 2.5 dB down.
        EXPECT_LT (outputPeak, 0.25f * 0.75f) << "and turned down";
    }
}

// The latency is decided the moment the lookahead is set, announced or not, and when the rate changes; the base
// reads that decision with no block run in between, and a change announced on the message thread is reported at
// once.
TEST (QuellProcessor, DecidesTheLatencyWhenTheLookaheadIsSetOrTheRateChanges)
{
    QuellProcessor processor;
    // 2 ms × 44100 Hz = 88.2 samples, decided as 88.
    EXPECT_EQ (processor.getWantedLatencySamples(), 88) << "2 ms at 44.1 kHz, before any prepare";

    processor.prepareToPlay (48000.0, 64);
    // 2 ms × 48000 Hz = 96 samples; prepare both decides this value and reports it.
    EXPECT_EQ (processor.getWantedLatencySamples(), 96);
    EXPECT_EQ (processor.getLatencySamples(), 96);

    setReal (processor, quell::ids::lookahead, 5.0f);
    // 5 ms × 48000 Hz = 240 samples, decided at once although nothing was notified.
    EXPECT_EQ (processor.getWantedLatencySamples(), 240) << "set without a notification";

    processor.prepareToPlay (96000.0, 64);
    // 5 ms × 96000 Hz = 480 samples, reported by the new prepare.
    EXPECT_EQ (processor.getWantedLatencySamples(), 480);
    EXPECT_EQ (processor.getLatencySamples(), 480);

    auto* lookahead = processor.apvts.getParameter (quell::ids::lookahead);
    // Notifying this time: 1 ms × 96000 Hz = 96 samples, reported without another prepare.
    lookahead->setValueNotifyingHost (lookahead->convertTo0to1 (1.0f));
    EXPECT_EQ (processor.getWantedLatencySamples(), 96);
    EXPECT_EQ (processor.getLatencySamples(), 96) << "reported by the parameter listener";
}
} // namespace
