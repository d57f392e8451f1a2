#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "framework/processor/metering/AnalyzerFifo.h"
#include "tests/support/AllocationGuard.h"

namespace
{
constexpr int maxStored = zell::AnalyzerFifo::capacity - 1;

// Stereo block of the sequence first, first + 1, ... in both channels, so the average is the
// sequence itself: any lost, repeated or reordered sample shows in the values read back.
void fillSequence (juce::AudioBuffer<float>& block, int first)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (ch, i, (float) (first + i));
}

// Reads up to maxCount samples through the FIFO's read side, as an analyzer channel does.
std::vector<float> drain (zell::AnalyzerFifo& fifo, int maxCount = zell::AnalyzerFifo::capacity)
{
    std::vector<float> out;
    const auto scope = fifo.fifo.read (std::min (maxCount, fifo.fifo.getNumReady()));
    for (int i = 0; i < scope.blockSize1; ++i)
        out.push_back (fifo.data[scope.startIndex1 + i]);
    for (int i = 0; i < scope.blockSize2; ++i)
        out.push_back (fifo.data[scope.startIndex2 + i]);
    return out;
}

::testing::AssertionResult isSequence (const std::vector<float>& got, int first)
{
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != (float) (first + (int) i))
            return ::testing::AssertionFailure()
                   << "sample " << i << ": expected " << first + (int) i << ", got " << got[i];
    return ::testing::AssertionSuccess();
}

class AnalyzerFifoTest : public ::testing::Test
{
protected:
    // 128 KB of samples: kept off the stack.
    std::unique_ptr<zell::AnalyzerFifo> fifo = std::make_unique<zell::AnalyzerFifo>();
};
} // namespace

TEST_F (AnalyzerFifoTest, WritesNothingUntilAnAnalyzerSetsTheFlag)
{
    juce::AudioBuffer<float> block (2, 256);
    fillSequence (block, 1000);
    for (int i = 0; i < 10; ++i)
        fifo->push (block);
    EXPECT_EQ (fifo->fifo.getNumReady(), 0) << "samples written with no analyzer reading";

    fifo->enabled.store (true);
    fillSequence (block, 0);
    fifo->push (block);
    const auto got = drain (*fifo);
    EXPECT_EQ (got.size(), 256u);
    EXPECT_TRUE (isSequence (got, 0));
}

TEST_F (AnalyzerFifoTest, CarriesTheAverageOfTheFirstTwoChannels)
{
    fifo->enabled.store (true);

    struct Case
    {
        const char* name;
        int numChannels;
        std::vector<float> channelValues; // per channel, times the sample index + 1
        float expectedFactor;
    };
    const Case cases[] = {
        { "mono passes unchanged", 1, { 1.0f }, 1.0f },
        { "x and -x cancel", 2, { 1.0f, -1.0f }, 0.0f },
        { "stereo is averaged", 2, { 1.0f, 0.5f }, 0.75f },
        { "channels beyond two are ignored", 5, { 0.5f, 1.5f, 100.0f, -100.0f, 7.0f }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioBuffer<float> block (c.numChannels, 77);
        for (int ch = 0; ch < c.numChannels; ++ch)
            for (int i = 0; i < 77; ++i)
                block.setSample (ch, i, c.channelValues[(size_t) ch] * (float) (i + 1));

        fifo->push (block);
        const auto got = drain (*fifo);
        ASSERT_EQ (got.size(), 77u);
        for (int i = 0; i < 77; ++i)
            ASSERT_FLOAT_EQ (got[(size_t) i], c.expectedFactor * (float) (i + 1)) << "sample " << i;
    }

    juce::AudioBuffer<float> noChannels (0, 64), noSamples (2, 0);
    fifo->push (noChannels);
    fifo->push (noSamples);
    EXPECT_EQ (fifo->fifo.getNumReady(), 0);
}

TEST_F (AnalyzerFifoTest, FullRingKeepsTheOldestSamplesAndDropsTheRestUntilDrained)
{
    fifo->enabled.store (true);
    juce::AudioBuffer<float> block (2, 1000);
    int next = 0;
    for (int b = 0; b < 40; ++b, next += 1000)
    {
        fillSequence (block, next);
        fifo->push (block);
    }
    EXPECT_EQ (fifo->fifo.getNumReady(), maxStored);

    // Drain part of it; the ring then wraps, so the next block lands in two regions.
    const auto head = drain (*fifo, 20000);
    EXPECT_TRUE (isSequence (head, 0));

    fillSequence (block, 500000);
    for (int b = 0; b < 30; ++b)
        fifo->push (block);
    EXPECT_EQ (fifo->fifo.getNumReady(), maxStored);

    const auto rest = drain (*fifo);
    ASSERT_EQ (rest.size(), (size_t) maxStored);
    EXPECT_TRUE (isSequence (std::vector<float> (rest.begin(), rest.begin() + (maxStored - 20000)), 20000))
        << "the samples stored before the ring filled";
    // Then whole blocks as long as they fit, the block that did not fit cut off at its end.
    for (int i = maxStored - 20000; i < maxStored; ++i)
        ASSERT_EQ (rest[(size_t) i], (float) (500000 + (i - (maxStored - 20000)) % 1000)) << "sample " << i;
}

TEST_F (AnalyzerFifoTest, ConcurrentReaderGetsEverySampleOnceInOrder)
{
    // A producer that never overruns the ring (it waits for room, as a real-time reader keeps up)
    // and a reader draining at the same time: the reader must see exactly 0, 1, 2, ...
    constexpr int total = 400000;
    fifo->enabled.store (true);

    std::thread producer (
        [&]
        {
            juce::AudioBuffer<float> block (2, 1024);
            int next = 0;
            for (int b = 0; next < total; ++b)
            {
                const auto n = std::min (total - next, 1 + (b * 131) % 1024);
                while (fifo->fifo.getFreeSpace() < n)
                    std::this_thread::yield();
                block.setSize (2, n, false, false, true);
                fillSequence (block, next);
                fifo->push (block);
                next += n;
            }
        });

    std::vector<float> got;
    got.reserve (total);
    while ((int) got.size() < total)
    {
        const auto chunk = drain (*fifo, 1 + (int) got.size() % 3000);
        got.insert (got.end(), chunk.begin(), chunk.end());
        if (chunk.empty())
            std::this_thread::yield();
    }
    producer.join();

    EXPECT_EQ (fifo->fifo.getNumReady(), 0) << "samples beyond those pushed";
    EXPECT_TRUE (isSequence (got, 0));
}

TEST_F (AnalyzerFifoTest, ClearingTheFlagStopsTheFeedWhileTheProducerRuns)
{
    // The producer pushes continuously; the reader drains, clears the flag mid-stream and tells the
    // producer so. Everything read is a gap-free prefix of the stream, and no block pushed after the
    // producer saw the clear arrives.
    fifo->enabled.store (true);
    constexpr int blockSize = 64;
    constexpr int stopAfter = 50000;

    std::atomic<bool> readerStopped{ false };
    std::atomic<int> pushedAfterStop{ 0 };

    std::thread producer (
        [&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            int next = 0;
            while (pushedAfterStop.load (std::memory_order_relaxed) < 200)
            {
                // Wait for room while the reader runs, so a drop never cuts a gap into the stream.
                while (!readerStopped.load (std::memory_order_acquire) && fifo->fifo.getFreeSpace() < blockSize)
                    std::this_thread::yield();
                const bool stopped = readerStopped.load (std::memory_order_acquire);
                // Samples pushed after the clear carry negative values, so any that arrive are spotted.
                fillSequence (block, stopped ? -1000000 : next);
                fifo->push (block);
                if (stopped)
                    pushedAfterStop.fetch_add (1, std::memory_order_relaxed);
                else
                    next += blockSize;
                std::this_thread::yield();
            }
        });

    std::vector<float> got;
    while ((int) got.size() < stopAfter)
    {
        const auto chunk = drain (*fifo);
        got.insert (got.end(), chunk.begin(), chunk.end());
    }
    fifo->enabled.store (false);
    readerStopped.store (true, std::memory_order_release);
    producer.join();

    const auto tail = drain (*fifo);
    got.insert (got.end(), tail.begin(), tail.end());

    EXPECT_TRUE (isSequence (got, 0)) << "the stream read up to the clear";
    EXPECT_EQ (fifo->fifo.getNumReady(), 0);
    EXPECT_GE (got.size(), (size_t) stopAfter);
}

TEST_F (AnalyzerFifoTest, PushAllocatesNothing)
{
    juce::AudioBuffer<float> block (2, 512);
    fillSequence (block, 0);

    zell::test::ScopedAllocationCounter counter;
    fifo->push (block); // disabled: skipped
    fifo->enabled.store (true);
    for (int i = 0; i < 100; ++i) // fills the ring, then drops
        fifo->push (block);
    EXPECT_EQ (counter.allocations(), 0u) << "operator new called on the audio path";
    EXPECT_EQ (fifo->fifo.getNumReady(), maxStored);
}
