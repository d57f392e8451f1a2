#include <gtest/gtest.h>

#include "bench/SibilantSignal.h"
#include "plugin/editor/screen/GainReductionFeed.h"
#include "plugin/processor/QuellProcessor.h"

namespace
{
// The de-esser with a sibilant voice running through it for a while, history records left unread.
class GainReductionFeed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (sampleRate, blockSize);
        while (processor.historyFifo.getNumReady() > 0) // what preparing may have left
            quell::history::discardPending (processor);
    }

    // Returns the deepest record written while processing.
    float run (double seconds)
    {
        const auto signal = zell::bench::makeSibilantPattern (sampleRate, 2);
        const int length = std::min (signal.getNumSamples(), (int) (seconds * sampleRate));
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        float deepestBlock = 0.0f;
        for (int start = 0; start + blockSize <= length; start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, start, blockSize);
            processor.processBlock (block, midi);
            deepestBlock = std::min (deepestBlock, processor.gainReductionDb.load());
        }
        return deepestBlock;
    }

    const double sampleRate = 48000.0;
    const int blockSize = 256;
    quell::QuellProcessor processor;
};

TEST_F (GainReductionFeed, TakesTheDeepestChangeOfEveryRecordAndConsumesThem)
{
    const float deepestBlock = run (1.0); // 120 records at 48 kHz
    ASSERT_LT (deepestBlock, -1.0f) << "the sibilant bursts should be reduced at the defaults";
    EXPECT_GE (processor.historyFifo.getNumReady(), 100);

    const float deepest = quell::history::takeDeepest (processor);
    EXPECT_NEAR (deepest, deepestBlock, 0.5f) << "the records hold the reductions the blocks had";
    EXPECT_LE (deepest, processor.gainReductionDb.load());
    EXPECT_EQ (processor.historyFifo.getNumReady(), 0);
    // With nothing left, only the last block counts.
    EXPECT_FLOAT_EQ (quell::history::takeDeepest (processor), processor.gainReductionDb.load());
}

TEST_F (GainReductionFeed, DiscardingLeavesNothingFromBeforeAndBypassShowsNoReduction)
{
    run (1.0);
    quell::history::discardPending (processor);
    EXPECT_EQ (processor.historyFifo.getNumReady(), 0);

    // The last block reduced, but a bypassed processor reports none for it.
    run (0.05);
    quell::history::discardPending (processor);
    ASSERT_LT (processor.gainReductionDb.load(), -0.1f) << "the first burst should be reduced";
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    const float last = processor.gainReductionDb.load();
    const float taken = quell::history::takeDeepest (processor);
    EXPECT_FLOAT_EQ (taken, 0.0f) << "the last block had " << last << " dB";
}
} // namespace
