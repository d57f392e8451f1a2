#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/processor/dsp/DelayLine.h"
#include "tests/support/AllocationGuard.h"

namespace
{
// Input sample of frame i: a ramp from 1, so a read from before the first write (0) stands out and
// the delay of any output can be read straight off its value. Channel 1 carries the ramp negated
// and scaled, so a mix-up between channels shows too.
float inputAt (int channel, int frame)
{
    return channel == 0 ? (float) (frame + 1) : -2.0f * (float) (frame + 1);
}

// What a ramp delayed by d reads at frame i: 0 before the line holds that much history.
float delayedAt (int channel, int frame, int d)
{
    return frame - d < 0 ? 0.0f : inputAt (channel, frame - d);
}

// Runs frames [first, first + count) through the line, returning the outputs per channel.
std::vector<std::vector<float>> run (zell::DelayLine& line, int numChannels, int first, int count)
{
    std::vector<std::vector<float>> out ((size_t) numChannels, std::vector<float> ((size_t) count));
    for (int i = 0; i < count; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            out[(size_t) ch][(size_t) i] = line.pushAndRead (ch, inputAt (ch, first + i));
        line.advance();
    }
    return out;
}

// Weight of the new delay on the k-th sample of a crossfade of length f.
double raisedCosine (int k, int f)
{
    return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * k / f);
}

class DelayLineTest : public ::testing::Test
{
protected:
    static constexpr int lineLength = 64;

    void SetUp() override
    {
        line.prepare (2, lineLength);
        line.clear();
    }

    // Runs `count` frames from `frame` and checks that the output is the ramp delayed by d.
    void expectSteadyDelay (int d, int count, const char* what)
    {
        const auto out = run (line, 2, frame, count);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (out[(size_t) ch][(size_t) i], delayedAt (ch, frame + i, d))
                    << what << ": channel " << ch << " frame " << frame + i << ", expected a delay of " << d
                    << " samples";
        frame += count;
    }

    // Runs one crossfade of length f from delay `from` to `to` and checks its raised-cosine shape:
    // weight 0 on its first sample, rising to the new delay alone after exactly f samples.
    void expectCrossfade (int from, int to, int f, const char* what)
    {
        const auto out = run (line, 2, frame, f);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < f; ++k)
            {
                const auto i = frame + k;
                const auto expected =
                    raisedCosine (k, f) * (delayedAt (ch, i, to) - delayedAt (ch, i, from)) + delayedAt (ch, i, from);
                ASSERT_NEAR (out[(size_t) ch][(size_t) k], expected, 1.0e-4 * std::abs (expected) + 1.0e-5)
                    << what << ": channel " << ch << ", sample " << k << " of a " << f << "-sample fade from " << from
                    << " to " << to << " samples";
            }
        frame += f;
    }

    zell::DelayLine line;
    int frame = 0;
};
} // namespace

TEST_F (DelayLineTest, HoldsEachFixedDelayAndClampsRequestsIntoTheRing)
{
    struct Case
    {
        int requested, expected;
    };
    const Case cases[] = {
        { 0, 0 }, // the input of the same call
        { 1, 1 },
        { 13, 13 },
        { lineLength - 1, lineLength - 1 }, // the oldest sample in the ring
        { lineLength, lineLength - 1 },
        { 100000, lineLength - 1 },
        { -1, 0 },
        { -500, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "requested delay " << c.requested << " samples");
        for (const bool crossfaded : { false, true })
        {
            line.clear();
            frame = 0;
            if (crossfaded)
                line.setDelay (c.requested, 0);
            else
                line.jumpTo (c.requested);

            EXPECT_EQ (line.getDelay(), c.expected);
            // Several laps of the ring, so the wrap of the indices is crossed.
            expectSteadyDelay (c.expected, 3 * lineLength + 5, crossfaded ? "setDelay, fade 0" : "jumpTo");
        }
    }
}

TEST_F (DelayLineTest, ChangeIsARaisedCosineCrossfadeOfTheRequestedLength)
{
    line.jumpTo (3);
    expectSteadyDelay (3, 40, "before the change");

    line.setDelay (20, 37);
    EXPECT_TRUE (line.isFading());
    expectCrossfade (3, 20, 37, "lengthening");
    EXPECT_FALSE (line.isFading());
    expectSteadyDelay (20, 2 * lineLength, "after lengthening");

    line.setDelay (0, 16);
    expectCrossfade (20, 0, 16, "shortening");
    expectSteadyDelay (0, 10, "after shortening");
}

TEST_F (DelayLineTest, OnlyTheLastRequestDuringACrossfadeIsFadedToAfterIt)
{
    line.setDelay (10, 24);
    line.setDelay (3, 5);
    line.setDelay (40, 0);
    line.setDelay (6, 1000); // its fade length is ignored: the queued fade keeps the running one's
    EXPECT_EQ (line.getPendingDelay(), 6);

    expectCrossfade (0, 10, 24, "running fade, undisturbed by the requests");
    EXPECT_EQ (line.getPendingDelay(), -1);
    EXPECT_EQ (line.getPreviousDelay(), 10);
    expectCrossfade (10, 6, 24, "queued fade");
    expectSteadyDelay (6, 50, "after the queued fade");
}

TEST_F (DelayLineTest, RequestForTheDelayBeingFadedInCancelsTheWaitingOne)
{
    line.setDelay (12, 20);
    line.setDelay (30, 20);
    line.setDelay (12, 20);
    EXPECT_EQ (line.getPendingDelay(), -1);

    expectCrossfade (0, 12, 20, "running fade");
    expectSteadyDelay (12, 50, "no second fade");
}

TEST_F (DelayLineTest, ZeroLengthRequestJumpsWhenIdleAndQueuesDuringACrossfade)
{
    // Idle: a fade length of 0 or less is a jump.
    for (const int f : { 0, -7 })
    {
        SCOPED_TRACE (testing::Message() << "fade length " << f);
        line.jumpTo (2);
        line.setDelay (9, f);
        EXPECT_FALSE (line.isFading());
        expectSteadyDelay (9, 20, "after the jump");
    }

    // During a crossfade the request waits like any other and is faded with the running length.
    line.setDelay (4, 12);
    line.setDelay (15, 0);
    EXPECT_EQ (line.getPendingDelay(), 15);
    expectCrossfade (9, 4, 12, "running fade");
    expectCrossfade (4, 15, 12, "queued zero-length request");
}

TEST_F (DelayLineTest, JumpAndClearEndARunningCrossfadeAtOnce)
{
    line.setDelay (8, 30);
    line.setDelay (2, 30);
    run (line, 2, frame, 5);
    frame += 5;
    line.jumpTo (20);
    EXPECT_FALSE (line.isFading());
    EXPECT_EQ (line.getPendingDelay(), -1);
    expectSteadyDelay (20, 40, "after jumpTo");

    line.setDelay (5, 30);
    line.setDelay (7, 30);
    run (line, 2, frame, 5);
    line.clear();
    EXPECT_FALSE (line.isFading());
    EXPECT_EQ (line.getPendingDelay(), -1);
    EXPECT_EQ (line.getDelay(), 5) << "clear keeps the delay being faded in";
}

TEST_F (DelayLineTest, ClearKeepsTheDelayAndSilencesTheHistory)
{
    line.jumpTo (7);
    frame = 100; // the history holds non-zero samples after this run
    run (line, 2, frame, 50);
    EXPECT_FALSE (line.isClear());

    line.clear();
    EXPECT_TRUE (line.isClear());
    EXPECT_EQ (line.getWritePosition(), 0);
    EXPECT_EQ (line.getDelay(), 7);

    // First 7 outputs are zeros, then the ramp delayed by 7: no stale sample from before the clear.
    frame = 0;
    expectSteadyDelay (7, 30, "after clear");
    EXPECT_FALSE (line.isClear()) << "a write ends the clear flag";

    // Clearing twice in a row is as good as once.
    line.clear();
    line.clear();
    frame = 0;
    expectSteadyDelay (7, 30, "after a second clear");
}

TEST (DelayLine, PrepareRoundsTheLengthUpAndKeepsDelaysInsideTheNewRing)
{
    zell::DelayLine line;
    EXPECT_EQ (line.getLength(), 1);

    line.prepare (1, 100);
    line.clear();
    EXPECT_EQ (line.getLength(), 128);
    line.jumpTo (500);
    EXPECT_EQ (line.getDelay(), 127);

    line.prepare (1, 16);
    line.clear();
    EXPECT_EQ (line.getDelay(), 15) << "a shorter ring clamps the current delay";
    EXPECT_LT (line.getWritePosition(), 16);
}

TEST (DelayLine, UnpreparedOrUnknownChannelReadsSilenceWithoutTouchingMemory)
{
    zell::DelayLine unprepared;
    EXPECT_EQ (unprepared.pushAndRead (0, 1.0f), 0.0f);
    unprepared.setDelay (10, 100);
    unprepared.advance();
    EXPECT_EQ (unprepared.getDelay(), 0) << "a ring of 1 only holds a delay of 0";

    zell::DelayLine stereo;
    stereo.prepare (2, 8);
    stereo.clear();
    for (const int ch : { -1, 2, 6 })
        EXPECT_EQ (stereo.pushAndRead (ch, 1.0f), 0.0f) << "channel " << ch;
    EXPECT_TRUE (stereo.isClear()) << "an unknown channel must not write";
}

TEST (DelayLine, ProcessingAllocatesNothing)
{
    zell::DelayLine line;
    line.prepare (2, 131072);
    line.clear();
    line.jumpTo (300);

    zell::test::ScopedAllocationCounter counter;
    float sum = 0.0f;
    for (int i = 0; i < 4096; ++i)
    {
        if (i == 100)
            line.setDelay (1200, 480);
        if (i == 200)
            line.setDelay (50, 480); // queued
        if (i == 3000)
            line.jumpTo (7);
        for (int ch = 0; ch < 2; ++ch)
            sum += line.pushAndRead (ch, (float) i);
        line.advance();
    }
    line.clear();
    EXPECT_EQ (counter.allocations(), 0u) << "operator new called on the audio path";
    EXPECT_NE (sum, 0.0f);
}

// The block form against frame-by-frame: every block size around the ring's limits (length 16), at delays
// from 0 to the longest, across wraps of the ring, and through a crossfade with a waiting request; with a
// third channel the line was not prepared for, which reads silence.
TEST (DelayLine, ABlockGivesWhatFrameByFrameGives)
{
    constexpr int length = 16;
    for (const int delay : { 0, 1, 5, 15 })
        for (const int blockSize : { 1, 3, length - delay - 1, length - delay, length - delay + 1, 2 * length })
        {
            if (blockSize <= 0)
                continue;
            zell::DelayLine framewise, blockwise;
            for (auto* line : { &framewise, &blockwise })
            {
                line->prepare (2, length);
                line->clear();
                line->jumpTo (delay);
            }
            int frame = 0;
            for (int block = 0; block < 12; ++block)
            {
                if (block == 5)
                    for (auto* line : { &framewise, &blockwise })
                    {
                        line->setDelay ((delay + 7) % length, 9);
                        line->setDelay (delay / 2, 9); // waits for the first crossfade
                    }

                std::vector<float> in[3], out[3];
                for (int ch = 0; ch < 3; ++ch)
                {
                    in[ch].resize ((size_t) blockSize);
                    out[ch].assign ((size_t) blockSize, 99.0f);
                    for (int i = 0; i < blockSize; ++i)
                        in[ch][(size_t) i] = inputAt (ch % 2, frame + i) + (float) ch;
                }
                const float* inputs[3] = { in[0].data(), in[1].data(), in[2].data() };
                float* outputs[3] = { out[0].data(), out[1].data(), out[2].data() };
                blockwise.process (inputs, outputs, 3, blockSize);

                for (int i = 0; i < blockSize; ++i, ++frame)
                {
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_EQ (out[ch][(size_t) i], framewise.pushAndRead (ch, in[ch][(size_t) i]))
                            << "delay " << delay << ", block size " << blockSize << ", frame " << frame << ", channel "
                            << ch;
                    framewise.advance();
                }
                ASSERT_EQ (blockwise.getWritePosition(), framewise.getWritePosition());
                ASSERT_EQ (blockwise.getDelay(), framewise.getDelay());
                ASSERT_EQ (blockwise.getFadeRemaining(), framewise.getFadeRemaining());
            }
        }
}
