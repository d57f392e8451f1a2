/*
 * Tests the framework's block processing with a probe processor whose wet signal is a fixed gain
 * or a constant, checking the output sample by sample. It covers the bypass and Delta fades, Match
 * gain, the jump repair after a reset, and restarts after gaps. Latency changes and reporting are
 * covered too, along with input sanitising, sidechain routing, odd block sizes and an audio path
 * that allocates nothing. GainTrace feeds silence to a probe whose wet signal is the constant 1,
 * so every output sample is the effect's gain at that moment. clockMs and ManualPlayHead set the
 * time the processor sees and the position the host reports.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/framework/processor/base/ProbeProcessor.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/TestSignals.h"

namespace
{
using zell::test::delayed;
using zell::test::ManualPlayHead;
using zell::test::noise;
using zell::test::ProbeProcessor;

// Float-precision pi for the raised-cosine shapes expected below.
constexpr float pi = 3.1415927f;

juce::AudioBuffer<float> silence (int channels, int samples)
{
    // A new AudioBuffer's samples are undefined until cleared, so clear() is what makes this
    // silence.
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    return buffer;
}

// A probe whose wet signal is the constant 1: fed silence, its output is the effect gain itself.
struct GainTrace
{
    explicit GainTrace (double sampleRate = 44100.0, int blockSize = 256)
        : rate (sampleRate)
        , block (blockSize)
    {
        processor.hasConstant = true;
        processor.wetConstant = 1.0f;
        processor.prepare (rate, block);
    }

    // Two channels of silence, run in blocks of the size given at construction.
    juce::AudioBuffer<float> run (int samples) { return processor.run (silence (2, samples), block); }

    ProbeProcessor processor;
    double rate;
    int block;
};

void expectTrace (const juce::AudioBuffer<float>& output, const std::function<float (int)>& expected,
                  float tolerance = 1.0e-4f)
{
    // An ASSERT failure leaves only this helper, so one bad sample ends the scan without flooding
    // the log.
    for (int i = 0; i < output.getNumSamples(); ++i)
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            ASSERT_NEAR (output.getSample (ch, i), expected (i), tolerance) << "effect gain at sample " << i;
}

//==============================================================================
TEST (BlockProcessing, FullyActiveOutputIsExactlyThePluginsOutput)
{
    ProbeProcessor processor;
    processor.wetGain = 0.5f;
    processor.latencyAtPrepare = 100;
    processor.prepare (44100.0, 256);

    const auto input = noise (2, 4096);
    // Even with latency 100 the active output is not delayed. It is exactly the plug-in's own
    // output, with no dry line mixed in.
    const auto output = processor.run (input, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), 0.5f * input.getSample (ch, i))
                << "channel " << ch << ", sample " << i;
    EXPECT_EQ (processor.bypassedCount, 0);
    EXPECT_EQ (processor.firstBlockFlags.front(), true) << "the first block after prepare carries the flag";
    EXPECT_EQ (processor.firstBlockFlags.back(), false);
}

TEST (BlockProcessing, BypassFadeIsLinearOverThirtyMillisecondsAtEveryRate)
{
    // One processor through several rates: each prepare sets the fade for its own rate.
    GainTrace trace;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        // Unbypassed before each prepare, so every rate starts at full effect gain.
        trace.processor.setBypass (false);
        trace.processor.prepare (rate, 256);
        // 30 ms rounded down: 1323 at 44.1 kHz, 1440 at 48 kHz, 2880 at 96 kHz, and 661 at 22.05
        // kHz (661.5 floored).
        const auto fade = (int) std::floor (rate * 0.03);

        trace.run (512);
        trace.processor.setBypass (true);
        const auto off = trace.run (fade + 512);
        // Linear fall to zero: at 44.1 kHz sample 0 has gain 1322/1323, and sample 1322 reaches
        // exactly 0.
        expectTrace (off, [fade] (int i) { return i < fade ? 1.0f - (float) (i + 1) / (float) fade : 0.0f; });

        // The fully bypassed blocks start at the first block boundary after the fade ended.
        const auto bypassedBefore = trace.processor.bypassedCount;
        trace.run (1024);
        // The 1024 samples are four 256-sample blocks, all past the fade, so each counts as fully
        // bypassed.
        EXPECT_EQ (trace.processor.bypassedCount - bypassedBefore, 4);
    }
}

TEST (BlockProcessing, FullyBypassedOutputIsTheInputDelayedByTheLatencyAndSkipsTheDsp)
{
    ProbeProcessor processor;
    processor.wetGain = 0.0f;
    processor.latencyAtPrepare = 300;
    processor.setBypass (true);
    processor.prepare (48000.0, 128);

    const auto input = noise (2, 4000, 3);
    // A 300-sample latency is longer than the 128-sample blocks, so the dry line must carry
    // samples across block boundaries.
    const auto output = processor.run (input, 128);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), delayed (input, ch, i, 300)) << "channel " << ch << ", sample " << i;

    EXPECT_EQ (processor.processCount, 0);
    // ceil (4000 / 128) = 32 blocks, the last one holding only 32 samples.
    EXPECT_EQ (processor.bypassedCount, (4000 + 127) / 128) << "bypassedBlock runs for every bypassed block";
}

TEST (BlockProcessing, UnbypassingMutesTheEffectForTheLatencyThenFadesItIn)
{
    GainTrace trace;
    trace.processor.latencyAtPrepare = 200;
    trace.processor.setBypass (true);
    trace.processor.prepare (44100.0, 256);
    trace.run (1024);

    trace.processor.setBypass (false);
    // 200 muted samples for the latency, 1323 for the fade-in, and one more block at full gain.
    const auto on = trace.run (200 + 1323 + 256);
    EXPECT_TRUE (trace.processor.firstBlockFlags.front()) << "the first audible block is a restart";
    // Sample 199 is still 0, sample 200 has 1/1323, and sample 1522 reaches 1.
    expectTrace (on, [] (int i) { return i < 200 ? 0.0f : juce::jmin (1.0f, (float) (i - 199) / 1323.0f); });
}

TEST (BlockProcessing, DeltaIsTheEffectMinusTheAlignedDryAndSilenceWhileBypassed)
{
    ProbeProcessor processor;
    processor.wetGain = 0.25f;
    processor.latencyAtPrepare = 50;
    processor.deltaEnabled = true;
    processor.prepare (44100.0, 256);

    const auto input = noise (2, 2048, 5);
    const auto active = processor.run (input, 256);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (active.getSample (1, i), 0.25f * input.getSample (1, i) - delayed (input, 1, i, 50), 1.0e-6f)
            << "sample " << i;

    processor.setBypass (true);
    // 2048 samples cover the 1323-sample bypass fade, so the next run is fully bypassed.
    processor.run (input, 256); // the bypass fade
    const auto bypassed = processor.run (input, 256);
    EXPECT_EQ (bypassed.getMagnitude (0, bypassed.getNumSamples()), 0.0f) << "Delta while bypassed is silence";
}

TEST (BlockProcessing, DeltaSwitchesWithATwentyMillisecondRamp)
{
    ProbeProcessor processor;
    processor.wetGain = 0.5f;
    processor.prepare (44100.0, 256);

    juce::AudioBuffer<float> dc (2, 2048);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (dc.getWritePointer (ch), 1.0f, dc.getNumSamples());
    processor.run (dc, 256);

    processor.deltaEnabled = true;
    const auto ramp = processor.run (dc, 256);
    // 20 ms at 44.1 kHz is 882 samples. The dry part is subtracted step by step, taking the output
    // from 0.5 (wet 0.5 times DC 1) down to -0.5 at sample 881.
    expectTrace (ramp, [] (int i) { return 0.5f - juce::jmin (1.0f, (float) (i + 1) / 882.0f); });
}

TEST (BlockProcessing, MatchBringsAQuieterEffectBackToTheDryLoudness)
{
    ProbeProcessor processor;
    processor.wetGain = zell::test::dbToGain (-12.0f);
    processor.prepare (48000.0, 512);

    const auto input = noise (2, 48000 * 8, 7);
    const auto unmatched = processor.run (input, 512);
    // With Match off no gain is published, and the output is the wet signal alone.
    EXPECT_EQ (processor.matchGainDb.load(), 0.0f);
    EXPECT_EQ (unmatched.getSample (0, 1000), processor.wetGain * input.getSample (0, 1000))
        << "Match off changes nothing";

    processor.matchEnabled = true;
    const auto matched = processor.run (input, 512);
    // Levels are compared over the last second only, after the gain has had seven seconds to
    // settle.
    const auto tail = 48000;
    const auto levelDb = zell::test::gainToDb (zell::test::rmsOf (matched, 0, matched.getNumSamples() - tail, tail) /
                                               zell::test::rmsOf (input, 0, input.getNumSamples() - tail, tail));
    EXPECT_NEAR (levelDb, 0.0f, 0.5f) << "matched output relative to the input, in dB";
    // A -12 dB effect needs +12 dB to return to the dry level.
    EXPECT_NEAR (processor.matchGainDb.load(), 12.0f, 0.5f) << "published Match gain in dB";
}

//==============================================================================
// A reset while blocks keep coming leaves a jump that the repair smooths away over 7 ms.
TEST (BlockProcessing, ResetDuringPlaybackRepairsTheJumpAndAfterAPauseDoesNot)
{
    struct Case
    {
        const char* name;
        juce::uint32 pauseMs;
        bool repaired;
    };
    // The 5 ms pause gets the repair and the 150 ms pause does not, although 150 ms is still too
    // short to count as a gap.
    const Case cases[] = { { "reset while playing", 5, true }, { "reset after a 150 ms pause", 150, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProbeProcessor processor;
        processor.hasConstant = true;
        processor.wetConstant = 0.5f;
        // After the reset the wet signal switches to nextConstant, so the output jumps from 0.5 to
        // -0.25.
        processor.constantAfterReset = true;
        processor.nextConstant = 0.5f;
        processor.prepare (44100.0, 128);
        processor.run (silence (2, 1024), 128);

        processor.nextConstant = -0.25f;
        processor.clockMs += c.pauseMs;
        processor.reset();
        const auto after = processor.run (silence (2, 1024), 128);

        EXPECT_EQ (processor.resetCount, 2) << "one reset at prepare, one for the request";
        // 7 ms at 44.1 kHz is 308.7 samples, counted here as 309.
        const int length = 309;
        expectTrace (after,
                     [&] (int j)
                     {
                         // A raised cosine over the 0.75 jump. At j = 0 the whole 0.75 is added
                         // back, giving the old 0.5; near j = 154 half remains; at j = 309 the
                         // output is -0.25.
                         const auto offset = c.repaired && j < length
                                                 ? (std::cos (pi * (float) j / (float) length) + 1.0f) * 0.5f * 0.75f
                                                 : 0.0f;
                         return -0.25f + offset;
                     });
    }
}

// A latency of 100 samples and eight blocks of 256 behind it, with the host reporting its position as it goes.
struct PlayingTrace
{
    explicit PlayingTrace (bool hostPlaying)
    {
        playHead.playing = hostPlaying;
        trace.processor.setPlayHead (&playHead);
        trace.processor.latencyAtPrepare = 100;
        trace.processor.prepare (44100.0, 256);
        for (int i = 0; i < 8; ++i)
        {
            // Advances the position by each block's 256 samples, so the host appears to play in
            // step with the audio.
            trace.run (256);
            playHead.timeInSamples += 256;
        }
    }

    // Clears the processor's pointer to playHead before the members are destroyed.
    ~PlayingTrace() { trace.processor.setPlayHead (nullptr); }

    ManualPlayHead playHead;
    GainTrace trace;
};

TEST (BlockProcessing, GapsOverAQuarterSecondRestartAndFadeInOnlyWhenTheHostKeptPlaying)
{
    struct Case
    {
        const char* name;
        juce::uint32 pauseMs;
        bool playing;
        double positionAdvanceSeconds; // beyond the block that was expected next
        bool restarts, fades;
    };

    // 300 ms at 44.1 kHz is 13230 samples of advance. A position 170 ms off still matches the wall
    // clock, but one that did not move or is 600 ms off does not. Only a pause over 250 ms
    // restarts.
    const Case cases[] = {
        { "300 ms, the host played on", 300, true, 0.3, true, true },
        { "300 ms, the host played on, a little off", 300, true, 0.3 + 0.17, true, true },
        { "300 ms, the host position did not move", 300, true, 0.0, true, false },
        { "300 ms, far off the wall clock", 300, true, 0.9, true, false },
        { "300 ms, not playing", 300, false, 0.3, true, false },
        { "250 ms is no gap", 250, true, 0.25, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlayingTrace playing (c.playing);
        auto& trace = playing.trace;
        auto& playHead = playing.playHead;

        const auto resetsBefore = trace.processor.resetCount;
        trace.processor.clockMs += c.pauseMs;
        // Added on top of the 2048 samples already counted, so the advance is measured from where
        // the next block was expected.
        playHead.timeInSamples += (juce::int64) std::lround (c.positionAdvanceSeconds * 44100.0);
        const auto after = trace.run (2048);

        EXPECT_EQ (trace.processor.resetCount - resetsBefore, c.restarts ? 1 : 0);
        // Index 8 is the first block after the eight that PlayingTrace ran.
        EXPECT_EQ (trace.processor.firstBlockFlags[8], c.restarts);
        if (c.fades)
            expectTrace (after, [] (int i) { return i < 100 ? 0.0f : juce::jmin (1.0f, (float) (i - 99) / 1323.0f); });
        else
            expectTrace (after, [] (int) { return 1.0f; });
    }
}

//==============================================================================
// Latency growth after a fading restart: the effect's output is not valid until the plug-in has
// produced as much as its new latency, so it is faded out, muted for the rest and faded in.
TEST (BlockProcessing, LatencyGrowthAfterARestartMutesTheEffectUntilItsOutputIsValid)
{
    struct Case
    {
        const char* name;
        int newLatency;    // asked for in the second audible block
        int fadeOut;       // expected fade-out length
        int muteAfterFade; // expected mute after it
    };

    // Growth is counted past the 256 samples already produced: 744, 10 and 50. The fade-out takes
    // the growth limited to 32..110 samples, and the mute covers the rest. That leaves 744 - 110 =
    // 634 in the first case and nothing in the other two.
    const Case cases[] = {
        { "growth beyond a quarter of the dry fade", 1000, 110, 1000 - 256 - 110 },
        { "growth shorter than 32 samples", 256 + 10, 32, 0 },
        { "growth between 32 samples and a quarter of the dry fade", 256 + 50, 50, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GainTrace trace;
        trace.processor.latencyAtPrepare = 0;
        trace.processor.setBypass (true);
        trace.processor.prepare (44100.0, 256);
        trace.run (512);
        trace.processor.setBypass (false);
        trace.run (256); // restart: no mute at latency 0, the fade-in begins

        // The fade-in had covered 256 of its 1323 samples when the growth came, so the fade-out
        // starts from about 0.19.
        const auto startGain = 256.0f / 1323.0f;
        trace.processor.latencyRequest = c.newLatency;
        const auto out = trace.run (c.fadeOut + c.muteAfterFade + 1323 + 256);

        expectTrace (out,
                     [&] (int i)
                     {
                         if (i < c.fadeOut)
                             return (std::cos (pi * (float) (i + 1) / (float) c.fadeOut) + 1.0f) * startGain * 0.5f;
                         if (i < c.fadeOut + c.muteAfterFade)
                             return 0.0f;
                         // After the mute, the fade-in starts again from 0 over the full 1323
                         // samples.
                         return juce::jmin (1.0f, (float) (i - c.fadeOut - c.muteAfterFade + 1) / 1323.0f);
                     });
    }
}

// Fully bypassed, the Match gain is not worked out, so its readout holds what it last was: a bypass never
// shows a made-up 0 dB, and Match on while bypassed compares at the level the effect had.
TEST (BlockProcessing, TheMatchGainIsHeldWhileFullyBypassed)
{
    ProbeProcessor processor;
    processor.wetGain = zell::test::dbToGain (-12.0f);
    processor.matchEnabled = true;
    processor.prepare (48000.0, 512);
    processor.run (noise (2, 48000 * 8, 7), 512);
    ASSERT_NEAR (processor.matchGainDb.load(), 12.0f, 0.5f);

    processor.setBypass (true);
    // 4800 samples at 48 kHz are 100 ms, well past the fade.
    processor.run (noise (2, 4800, 8), 512); // past the 30 ms fade
    const float held = processor.matchGainDb.load();
    auto louder = noise (2, 48000 * 2, 9);
    // Four times louder is about +12 dB, so a gain still being computed would move the readout.
    louder.applyGain (4.0f);
    processor.run (louder, 512);
    EXPECT_EQ (processor.matchGainDb.load(), held) << "Match gain in dB after two seconds of other input, bypassed";

    processor.wetGain = 1.0f;
    processor.setBypass (false);
    processor.run (noise (2, 48000 * 8, 10), 512);
    EXPECT_NEAR (processor.matchGainDb.load(), 0.0f, 0.5f) << "and follows again once the effect is back";
}

// A reset request and a gap can fall on one block: both restart the plug-in, and whether the effect fades in
// is the gap's to decide (the request alone would snap). The pause is too long for a jump repair.
TEST (BlockProcessing, AResetRequestAndAGapInOneBlockRestartTwiceAndTheGapDecidesTheFade)
{
    struct Case
    {
        const char* name;
        bool hostPlayedOn, fades;
    };
    const Case cases[] = { { "the host played on: fade in", true, true }, { "the host stopped: snap", false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlayingTrace playing (true);
        auto& trace = playing.trace;
        auto& playHead = playing.playHead;

        const auto resetsBefore = trace.processor.resetCount;
        // The request comes first, and the gap is then seen in the same block.
        trace.processor.reset();
        trace.processor.clockMs += 300;
        if (c.hostPlayedOn)
            playHead.timeInSamples += (juce::int64) std::lround (0.3 * 44100.0);
        else
            playHead.playing = false;
        const auto after = trace.run (2048);

        EXPECT_EQ (trace.processor.resetCount - resetsBefore, 2) << "one restart for the request, one for the gap";
        EXPECT_TRUE (trace.processor.firstBlockFlags[8]);
        if (c.fades)
            expectTrace (after, [] (int i) { return i < 100 ? 0.0f : juce::jmin (1.0f, (float) (i - 99) / 1323.0f); });
        else
            expectTrace (after, [] (int) { return 1.0f; });
    }
}

// A second growth while the fade-out of the first still runs: the mute after the fade covers the larger one.
TEST (BlockProcessing, LatencyGrowthDuringAGrowthFadeOutExtendsTheMuteAfterIt)
{
    GainTrace trace (44100.0, 64);
    trace.processor.latencyAtPrepare = 0;
    trace.processor.setBypass (true);
    trace.processor.prepare (44100.0, 64);
    trace.run (512);
    trace.processor.setBypass (false);
    trace.run (64); // restart at latency 0: the fade-in begins; 64 samples tracked

    const auto startGain = 64.0f / 1323.0f;
    // 1000 - 64 = 936 samples of growth, above the 110-sample limit, so the fade-out is 110
    // samples long.
    trace.processor.latencyRequest = 1000; // 936 beyond the output: a fade-out of 110 samples, then a mute
    auto out = trace.run (64);
    trace.processor.latencyRequest = 1500; // 1372 beyond it, 46 samples before the fade-out ends
    // The second request arrives 64 samples into the fade-out, with 1500 - 128 = 1372 samples of
    // growth. The 46 fade-out samples still to come count toward that, leaving a mute of 1326.
    const int fadeOut = 110, mute = 1372 - (fadeOut - 64);
    const auto rest = trace.run (fadeOut + mute + 1323 + 256);
    // Appends the rest after the first 64 samples, keeping the existing content, so the trace
    // covers the whole fade-out.
    out.setSize (2, 64 + rest.getNumSamples(), true);
    for (int ch = 0; ch < 2; ++ch)
        out.copyFrom (ch, 64, rest, ch, 0, rest.getNumSamples());

    expectTrace (out,
                 [&] (int i)
                 {
                     if (i < fadeOut)
                         return (std::cos (pi * (float) (i + 1) / (float) fadeOut) + 1.0f) * startGain * 0.5f;
                     if (i < fadeOut + mute)
                         return 0.0f;
                     return juce::jmin (1.0f, (float) (i - fadeOut - mute + 1) / 1323.0f);
                 });
}

TEST (BlockProcessing, LatencyRaisedDuringTheRestartMuteExtendsTheMute)
{
    GainTrace trace;
    trace.processor.latencyAtPrepare = 0;
    trace.processor.setBypass (true);
    trace.processor.prepare (44100.0, 256);
    trace.run (512);

    trace.processor.setBypass (false);
    // Raised before the first audible block, so the restart mute covers 441 samples instead of
    // none at latency 0.
    trace.processor.latencyRequest = 441;
    const auto on = trace.run (441 + 1323 + 256);
    // Sample 440 is the last muted one, and the fade-in reaches 1 at sample 1763.
    expectTrace (on, [] (int i) { return i < 441 ? 0.0f : juce::jmin (1.0f, (float) (i - 440) / 1323.0f); });
}

//==============================================================================
TEST (BlockProcessing, LatencyIsReportedOnlyWhenItMatchesTheWishOutsidePrepare)
{
    // With the effect silent and Delta on, the output is minus the dry line: its delay shows.
    ProbeProcessor processor;
    // With no wet signal and Delta on, the output is minus the dry line, so the dry delay can be
    // read off the output.
    processor.wetGain = 0.0f;
    processor.deltaEnabled = true;
    processor.latencyAtPrepare = 100;
    // Differs from latencyAtPrepare, so the check below shows which of the two prepare reports.
    processor.wantedLatency = 64; // inside prepare the plug-in's own call wins
    processor.prepare (44100.0, 256);
    EXPECT_EQ (processor.getLatencySamples(), 100);

    struct Case
    {
        const char* name;
        int request, wanted, expectedReported, expectedDryDelay;
    };
    // A request is reported only when it equals the wish or no wish is set (-1); otherwise the
    // last reported value stays. The dry line follows every request but holds at most 65536
    // samples.
    const Case cases[] = {
        { "the wish moved on already", 200, 300, 100, 200 },        { "the wish itself", 300, 300, 300, 300 },
        { "the latency already reported", 150, -1, 150, 150 },      { "no wish", 120, -1, 120, 120 },
        { "beyond the dry path's reach", 70000, -1, 70000, 65536 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reports 150 first, so this request asks for what is already reported.
        if (c.request == 150)
            processor.setLatencySamples (150);
        processor.wantedLatency = c.wanted;
        processor.setLatencyAndDryDelay (c.request);
        EXPECT_EQ (processor.getLatencySamples(), c.expectedReported);

        const auto input = noise (1, c.expectedDryDelay + 2048, 11);
        const auto output = processor.run (input, 256);
        // Comparison starts 1024 samples past the delay, once the line holds only this input.
        for (int i = c.expectedDryDelay + 1024; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), -input.getSample (0, i - c.expectedDryDelay)) << "sample " << i;
    }
}

//==============================================================================
TEST (BlockProcessing, SanitisesMainAndSidechainBeforeThePluginSeesThem)
{
    ProbeProcessor processor;
    processor.recordInput = true;
    // A stereo main input plus a stereo sidechain make four channels: 0 and 1 are main, 2 and 3
    // are sidechain.
    processor.setBusesLayout (juce::AudioProcessor::BusesLayout{
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });
    processor.prepare (44100.0, 64);
    processor.preAnalyzerFifo.enabled = true;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float in[] = { nan, inf, -inf, 2.0e6f, -3.0e6f, 1.0e6f, -0.5f };
    // NaN and both infinities become 0, and finite values are clamped to ±1e6. So 2e6 becomes 1e6,
    // -3e6 becomes -1e6, and -0.5 passes through unchanged.
    const float out[] = { 0.0f, 0.0f, 0.0f, 1.0e6f, -1.0e6f, 1.0e6f, -0.5f };
    const int n = (int) std::size (in);

    juce::AudioBuffer<float> block (4, n);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < n; ++i)
            block.setSample (ch, i, in[i]);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    ASSERT_EQ (processor.sidechainChannels, 2);
    for (int i = 0; i < n; ++i)
    {
        SCOPED_TRACE ("input " + juce::String (in[i]));
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (processor.seenMain.getSample (ch, i), out[i]);
            EXPECT_EQ (processor.seenSidechain.getSample (ch, i), out[i]);
            EXPECT_EQ (block.getSample (ch, i), out[i]) << "the pass-through output";
        }
        EXPECT_EQ (processor.preAnalyzerFifo.data[i], out[i]) << "the pre-effect analyzer feed";
    }
    // -3e6 was clamped to -1e6, so the highest peak channel 0 can show is 1e6.
    EXPECT_EQ (processor.outputMeter.peak[0].load(), 1.0e6f);
}

TEST (BlockProcessing, SidechainReachesThePluginOnlyWhenItsBusIsActive)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        bool hasBus;
        Set sidechain;
        int expectedChannels; // -1: none given
    };
    const Case cases[] = {
        { "no sidechain bus", false, Set::disabled(), -1 },
        { "bus off", true, Set::disabled(), -1 },
        { "mono sidechain", true, Set::mono(), 1 },
        { "stereo sidechain", true, Set::stereo(), 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // hasBus decides whether the probe is built with a sidechain input bus at all.
        ProbeProcessor processor (c.hasBus);
        if (c.hasBus)
        {
            ASSERT_TRUE (processor.setBusesLayout ({ { Set::mono(), c.sidechain }, { Set::mono() } }));
        }
        processor.prepare (44100.0, 64);

        const auto input = noise (1, 256, 13);
        const auto output = processor.run (input, 64); // the sidechain channels stay silent
        // -1 both without the bus and with it disabled: the plug-in was handed no sidechain.
        EXPECT_EQ (processor.sidechainChannels, c.expectedChannels);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << "sample " << i;
    }
}

TEST (BlockProcessing, ABufferWithFewerChannelsThanTheLayoutIsProcessedAsFarAsItGoes)
{
    // A stereo main bus with an active stereo sidechain expects four channels; a caller that hands
    // over fewer gets its channels processed and nothing read or written past them.
    ProbeProcessor processor;
    processor.wetGain = 0.5f;
    ASSERT_TRUE (processor.setBusesLayout (
        { { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } }));
    processor.prepare (44100.0, 64);
    juce::MidiBuffer midi;

    // Three channels lack one sidechain channel, two lack the whole sidechain, one lacks half the
    // main bus, and zero has nothing.
    for (const int channels : { 3, 2, 1, 0 })
    {
        SCOPED_TRACE (juce::String (channels) + " channels");
        auto input = noise (channels, 64, channels);
        auto buffer = input;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.sidechainChannels, -1) << "no sidechain view without its channels";
        // Only channels present in the buffer are checked, up to the two main ones.
        for (int ch = 0; ch < juce::jmin (channels, 2); ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.5f * input.getSample (ch, i));
    }
}

TEST (BlockProcessing, OddBlockSizesGiveTheSameOutputAsRegularOnes)
{
    // Blocks of 1 sample, blocks of 0 in between, and blocks far larger than announced: the bypass
    // fade and the dry path come out sample for sample as with 256-sample blocks.
    auto runWith = [] (const std::vector<int>& sizes)
    {
        ProbeProcessor processor;
        processor.wetGain = 0.5f;
        processor.latencyAtPrepare = 37;
        processor.prepare (44100.0, 256);

        const auto input = noise (2, 6000, 17);
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        juce::MidiBuffer midi;
        int start = 0;
        for (size_t k = 0; start < input.getNumSamples(); ++k)
        {
            // Whatever the sizes, the first block starting at or after sample 1000 starts at
            // exactly 1000. {0, 1, 0, 199} repeats every 200, and 200 + 800 = 1000, so the bypass
            // begins at the same sample in every run.
            if (start >= 1000)
                processor.setBypass (true);
            // Sizes repeat in a cycle, and the last block is cut to what is left of the input.
            const auto n = juce::jmin (sizes[k % sizes.size()], input.getNumSamples() - start);
            juce::AudioBuffer<float> block (2, n);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, start, n);
            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, block, ch, 0, n);
            start += n;
        }
        return output;
    };

    // The reference uses 200-sample blocks, below the 256 announced to prepare.
    const auto regular = runWith ({ 200 });
    struct Case
    {
        const char* name;
        std::vector<int> sizes;
    };
    const Case cases[] = { { "single samples", { 1 } },
                           { "empty blocks between", { 0, 1, 0, 199 } },
                           { "larger than announced", { 200, 800, 5000 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto odd = runWith (c.sizes);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < regular.getNumSamples(); ++i)
                ASSERT_NEAR (odd.getSample (ch, i), regular.getSample (ch, i), 1.0e-6f)
                    << "channel " << ch << ", sample " << i;
    }
}

TEST (BlockProcessing, AnEmptyBlockLeavesTheGapClockAndTheRepairReferenceAlone)
{
    ProbeProcessor processor;
    processor.hasConstant = true;
    processor.wetConstant = 0.5f;
    processor.constantAfterReset = true;
    processor.nextConstant = 0.5f;
    processor.prepare (44100.0, 64);
    processor.run (silence (2, 256), 64);

    // 200 ms, then an empty block, then 100 ms more: the gap counts from the last real block.
    const auto resets = processor.resetCount;
    // If the empty block counted as the last block, only 100 ms would pass and no restart would
    // follow.
    processor.clockMs += 200;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    processor.clockMs += 100;
    processor.run (silence (2, 64), 64);
    EXPECT_EQ (processor.resetCount - resets, 1) << "a 300 ms gap";

    // The repair after a reset starts from the last real output sample, not from the empty block.
    processor.run (silence (2, 64), 64);
    processor.nextConstant = -0.25f;
    processor.processBlock (empty, midi);
    processor.reset();
    processor.processBlock (empty, midi);
    const auto after = processor.run (silence (2, 64), 64);
    // At the first sample the full jump is still added back: -0.25 + 0.75 = 0.5.
    EXPECT_NEAR (after.getSample (0, 0), 0.5f, 1.0e-6f);
}

//==============================================================================
TEST (BlockProcessing, TheAudioPathAllocatesNothing)
{
    ProbeProcessor processor;
    ManualPlayHead playHead;
    playHead.playing = true;
    processor.setPlayHead (&playHead);
    processor.wetGain = 0.7f;
    processor.latencyAtPrepare = 120;
    ASSERT_TRUE (processor.setBusesLayout (
        { { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } }));
    processor.prepare (44100.0, 256);
    processor.preAnalyzerFifo.enabled = true;
    processor.postAnalyzerFifo.enabled = true;

    auto input = noise (4, 256, 19);
    juce::AudioBuffer<float> block (4, 256), single (4, 1), empty (4, 0);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;

    auto process = [&] (juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < 4; ++ch)
            b.copyFrom (ch, 0, input, ch, 0, b.getNumSamples());
        // The counter's scope holds only processBlock. Copying input in and moving the play head
        // happen outside it.
        zell::test::ScopedAllocationCounter counter;
        processor.processBlock (b, midi);
        allocations += counter.allocations();
        playHead.timeInSamples += b.getNumSamples();
    };

    // The runs cover plain processing, Match and Delta on, a bypass long enough to finish its
    // fade, alternating one-sample and empty blocks, a reset request, and a 400 ms gap with the
    // host playing on.
    for (int i = 0; i < 8; ++i)
        process (block);
    processor.matchEnabled = true;
    processor.deltaEnabled = true;
    for (int i = 0; i < 8; ++i)
        process (block);
    processor.setBypass (true);
    // Twelve 256-sample blocks are 3072 samples, past the 1323-sample fade, so fully bypassed
    // blocks are reached.
    for (int i = 0; i < 12; ++i)
        process (block);
    processor.setBypass (false);
    processor.deltaEnabled = false;
    for (int i = 0; i < 12; ++i)
        process (i % 2 == 0 ? single : empty);
    processor.reset();
    process (block);
    processor.clockMs += 400;
    // About 400 ms of host position at 44 samples per millisecond, so the gap is seen with the
    // host playing on and takes the fading restart path.
    playHead.timeInSamples += 400 * 44;
    for (int i = 0; i < 12; ++i)
        process (block);

    EXPECT_EQ (allocations, 0u) << "operator new ran on the audio thread";
    processor.setPlayHead (nullptr);
}
} // namespace
