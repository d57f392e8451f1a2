/*
 * Tests that a level meter takes each pushed audio block's channel count, sample counts and peak
 * magnitudes into shared atomic slots, and that a reader clears them. The meter records only the
 * first two channels of a block. Between reads it keeps the larger peak and adds up the counts. A
 * zero-sample block changes nothing, counts stop at the int maximum instead of wrapping, and a NaN
 * sample never becomes the peak. A concurrent test pairs one pushing thread with a draining
 * reader. The last test checks that push allocates nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "framework/processor/metering/LevelMeterSource.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/TestSignals.h"

namespace
{
// A block whose channel ch has its largest magnitude, peaks[ch], at a negative sample in its middle.
juce::AudioBuffer<float> blockWithPeaks (std::initializer_list<float> peaks, int numSamples)
{
    juce::AudioBuffer<float> block ((int) peaks.size(), numSamples);
    int ch = 0;
    for (const auto p : peaks)
    {
        // The sine is scaled by 0.25 * p, so it never exceeds a quarter of p; with p = 0.8 the
        // wave stays within ±0.2 and the single -0.8 is the largest magnitude.
        for (int i = 0; i < numSamples; ++i)
            block.setSample (ch, i, 0.25f * p * (float) std::sin (0.3 * i));
        // Written after the loop, so it overwrites the sine sample at that index; the negative
        // sign checks that the meter records the magnitude, not the signed value.
        block.setSample (ch, numSamples / 2, -p);
        ++ch;
    }
    return block;
}

// What the meter strip does once per frame: count first, then peak, each exchanged with 0.
struct Taken
{
    int count;
    float peak;
};

Taken take (zell::LevelMeterSource& meter, int ch)
{
    // Each exchange returns what has built up since the previous take and leaves 0, so the next
    // push is measured from a clean slot.
    const auto count = meter.count[ch].exchange (0, std::memory_order_acquire);
    const auto peak = meter.peak[ch].exchange (0.0f, std::memory_order_acquire);
    return { count, peak };
}
} // namespace

TEST (LevelMeterSource, MetersTheFirstTwoChannelsOfEachBlock)
{
    struct Case
    {
        const char* name;
        std::vector<float> channelPeaks;
        int numSamples;
        int expectedChannels;
    };
    const Case cases[] = {
        { "mono", { 0.5f }, 64, 1 },
        { "stereo", { 0.25f, 0.75f }, 1, 2 },
        { "six channels, louder beyond the first two", { 0.1f, 0.2f, 0.9f, 0.9f, 0.9f, 0.9f }, 333, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioBuffer<float> block ((int) c.channelPeaks.size(), c.numSamples);
        block.clear();
        // Only the last sample is nonzero. For the stereo case with one sample, that is the whole
        // block.
        for (size_t ch = 0; ch < c.channelPeaks.size(); ++ch)
            block.setSample ((int) ch, c.numSamples - 1, -c.channelPeaks[ch]);

        zell::LevelMeterSource meter;
        meter.push (block);

        EXPECT_EQ (meter.numChannels.load(), c.expectedChannels);
        // Every slot up to maxChannels is checked, so the 0.9 channels beyond the second in the
        // six-channel case must leave their slots at 0.
        for (int ch = 0; ch < zell::LevelMeterSource::maxChannels; ++ch)
        {
            const bool metered = ch < c.expectedChannels;
            EXPECT_FLOAT_EQ (meter.peak[ch].load(), metered ? c.channelPeaks[(size_t) ch] : 0.0f)
                << "channel " << ch << " peak, linear gain";
            EXPECT_EQ (meter.count[ch].load(), metered ? c.numSamples : 0) << "channel " << ch << " samples";
        }
    }
}

TEST (LevelMeterSource, EmptyBlockLeavesEverythingAsItWas)
{
    zell::LevelMeterSource meter;
    meter.push (blockWithPeaks ({ 0.5f }, 32));

    // Two channels but zero samples: nothing in the meter may change, including numChannels.
    juce::AudioBuffer<float> empty (2, 0);
    meter.push (empty);

    EXPECT_EQ (meter.numChannels.load(), 1) << "channels of the last block with samples";
    EXPECT_EQ (meter.count[0].load(), 32);
    EXPECT_FLOAT_EQ (meter.peak[0].load(), 0.5f);
    EXPECT_EQ (meter.count[1].load(), 0);
}

TEST (LevelMeterSource, PushesBetweenReadsKeepTheLargerPeakAndTheSumOfCounts)
{
    for (const bool loudFirst : { true, false })
    {
        SCOPED_TRACE (loudFirst ? "loud block first" : "quiet block first");
        zell::LevelMeterSource meter;
        const auto loud = blockWithPeaks ({ 0.8f, 0.6f }, 100);
        const auto quiet = blockWithPeaks ({ 0.1f, 0.7f }, 28);
        // Both orders give the same result. Counts are 100 + 28 = 128, and the right peak of 0.7
        // comes from the quiet block, so each channel keeps its own maximum.
        meter.push (loudFirst ? loud : quiet);
        meter.push (loudFirst ? quiet : loud);

        const auto left = take (meter, 0), right = take (meter, 1);
        EXPECT_FLOAT_EQ (left.peak, 0.8f);
        EXPECT_FLOAT_EQ (right.peak, 0.7f);
        EXPECT_EQ (left.count, 128);
        EXPECT_EQ (right.count, 128);

        // Once taken, a quieter block is metered afresh rather than held under the old peak.
        meter.push (blockWithPeaks ({ 0.05f, 0.02f }, 10));
        // Had take not reset the peak, 0.8 would still read here instead of 0.05.
        EXPECT_FLOAT_EQ (take (meter, 0).peak, 0.05f);
    }
}

TEST (LevelMeterSource, CountSaturatesInsteadOfWrappingWhenNobodyReads)
{
    // Hours of audio with the editor closed: a wrapped count could read as 0 ("no audio") or negative.
    zell::LevelMeterSource meter;
    // INT_MAX - 100 plus 4096 would overflow int. The count must clamp at INT_MAX and stay there
    // on the next push.
    meter.count[0].store (std::numeric_limits<int>::max() - 100);
    meter.push (blockWithPeaks ({ 0.5f, 0.5f }, 4096));
    EXPECT_EQ (meter.count[0].load(), std::numeric_limits<int>::max());
    meter.push (blockWithPeaks ({ 0.5f, 0.5f }, 4096));
    EXPECT_EQ (meter.count[0].load(), std::numeric_limits<int>::max());
    // Channel 1 started at 0, so its two 4096-sample blocks add normally to 8192.
    EXPECT_EQ (meter.count[1].load(), 8192);
}

TEST (LevelMeterSource, NaNSampleNeverBecomesThePeak)
{
    zell::LevelMeterSource meter;
    auto block = blockWithPeaks ({ 0.3f, 0.3f }, 16);
    // The NaN sits in channel 0 only, beside that channel's real 0.3 peak at the middle.
    block.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    meter.push (block);
    EXPECT_FALSE (std::isnan (meter.peak[0].load()));
    meter.push (blockWithPeaks ({ 0.4f, 0.4f }, 16));
    EXPECT_FLOAT_EQ (meter.peak[0].load(), 0.4f) << "later blocks still raise the peak";
}

TEST (LevelMeterSource, ConcurrentReaderTakesEverySampleExactlyOnceAndNoPeakIsLost)
{
    // The producer pushes blocks of known size and peak while the reader takes the values as fast
    // as it can. Every sample must be counted by exactly one read, and the loudest block must show.
    constexpr int numBlocks = 100000;
    std::vector<int> sizes (numBlocks);
    std::vector<float> peaks (numBlocks);
    long long expectedSamples = 0;
    for (int b = 0; b < numBlocks; ++b)
    {
        // Sizes run from 1 to 97, which fits the producer's 97-sample buffer. Peaks run from 0.001
        // to 0.997, so the loudest block is known in advance.
        sizes[(size_t) b] = 1 + (b * 37) % 97;
        peaks[(size_t) b] = 0.001f * (float) (1 + (b * 7919) % 997);
        expectedSamples += sizes[(size_t) b];
    }
    const auto loudest = *std::max_element (peaks.begin(), peaks.end());

    zell::LevelMeterSource meter;
    std::atomic<bool> producerDone{ false };

    std::thread producer (
        [&]
        {
            juce::AudioBuffer<float> block (2, 97);
            for (int b = 0; b < numBlocks; ++b)
            {
                const auto n = sizes[(size_t) b];
                // With avoidReallocating set to true, the 97-sample storage is reused as the size
                // changes. Channel 0 gets the positive peak at its last sample, and channel 1 gets
                // half of it, negated, at its first.
                block.setSize (2, n, false, false, true);
                block.clear();
                block.setSample (0, n - 1, peaks[(size_t) b]);
                block.setSample (1, 0, -0.5f * peaks[(size_t) b]);
                meter.push (block);
            }
            producerDone.store (true, std::memory_order_release);
        });

    long long taken[2] = { 0, 0 };
    float largest[2] = { 0.0f, 0.0f };
    int reads = 0;
    auto drain = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto t = take (meter, ch);
            // A negative count would cancel samples out of the running total, so it fails the test
            // straight away.
            ASSERT_GE (t.count, 0);
            taken[ch] += t.count;
            largest[ch] = std::max (largest[ch], t.peak);
        }
        ++reads;
    };

    while (!producerDone.load (std::memory_order_acquire))
        drain();
    producer.join();
    // One more drain after join picks up anything pushed after the loop's last read.
    drain();

    EXPECT_EQ (taken[0], expectedSamples) << "samples counted over " << reads << " reads";
    EXPECT_EQ (taken[1], expectedSamples);
    EXPECT_FLOAT_EQ (largest[0], loudest);
    // Channel 1 held -0.5 times each block's peak, so its largest magnitude is half of the
    // loudest.
    EXPECT_FLOAT_EQ (largest[1], 0.5f * loudest);
}

TEST (LevelMeterSource, PushAllocatesNothing)
{
    zell::LevelMeterSource meter;
    auto block = blockWithPeaks ({ 0.3f, 0.6f, 0.1f }, 512);

    // The counter is created after the block is built, so only allocations inside push are
    // counted.
    zell::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        meter.push (block);
    EXPECT_EQ (counter.allocations(), 0u) << "operator new called on the audio path";
}
