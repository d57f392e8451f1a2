/*
 * Checks that every change a user can make to the de-esser screen shows in the very next rendered
 * frame. Each new picture is compared with one drawn after every cache has been rebuilt. The
 * fixture feeds pink noise into both analyzer queues, with the post queue at 0.3 gain, until both
 * curves are alive, and then freezes the analyzer. Analyzer settings are process-wide, so they are
 * reset before setup and again after teardown.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/editor/analyzer/AnalyzerViewSettings.h"
#include "framework/editor/common/VBlankAttachment.h"
#include "plugin/editor/screen/QuellScreen.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "tests/plugin/editor/ScreenTestSupport.h"
#include "tests/support/AnalyzerSignals.h"
#include "tests/support/PixelDifference.h"

namespace
{
using quell::QuellScreen;
using quell::test::setRealValue;
namespace ids = quell::ids;

// The screen with both curves up and then frozen, so every picture shows the same curves.
class ScreenFrame : public quell::test::PartOnProcessor<QuellScreen>
{
protected:
    void SetUp() override
    {
        // Resetting the shared settings first keeps another test's view mode, range or freeze from
        // reaching this screen.
        zell::resetAnalyzerSettings();
        PartOnProcessor::SetUp();
        const auto noise = zell::test::pinkNoise (48000, 5);
        juce::AudioBuffer<float> block (1, 800);
        auto& analyzer = part->getAnalyzer();
        auto t = zell::VBlankAttachment::nowSeconds();
        // At 48 kHz, each 800-sample push is 1/60 s of audio, which matches the step the frame
        // clock takes on each pass.
        for (auto* fifo : { &processor.preAnalyzerFifo, &processor.postAnalyzerFifo })
            fifo->sampleRate = 48000.0;
        // 90 frames of 800 samples is 1.5 s, and the index wraps at 48000, so the noise repeats
        // after 60 frames.
        for (int frame = 0; frame < 90; ++frame)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (0, i, noise[(size_t) ((frame * 800 + i) % 48000)]);
            processor.preAnalyzerFifo.push (block);
            block.applyGain (0.3f);
            processor.postAnalyzerFifo.push (block);
            analyzer.updateFrame (t += 1.0 / 60.0);
        }
        ASSERT_GT (analyzer.preChannel().engine.alive, 0.0f);
        ASSERT_GT (analyzer.postChannel().engine.alive, 0.0f);
        // The freeze comes only after both curves are up, so every later render shows these same
        // curves.
        zell::analyzerFrozen = true;
    }

    void TearDown() override
    {
        PartOnProcessor::TearDown();
        // Resetting again after the base teardown stops the freeze and any view changes from
        // leaking into later tests.
        zell::resetAnalyzerSettings();
    }
};

TEST_F (ScreenFrame, EveryChangeAUserCanMakeShowsInTheNextFrame)
{
    // Each change moves something to a value of the round's own, so every round changes it again.
    struct Change
    {
        const char* name;
        std::function<void (int round)> apply;
    };
    const Change changes[] = {
        { "From edge",
          [this] (int round) { setRealValue (processor, ids::frequency, round == 0 ? 3000.0f : 4000.0f); } },
        { "To edge",
          [this] (int round) { setRealValue (processor, ids::frequencyHigh, round == 0 ? 9000.0f : 12000.0f); } },
        { "threshold", [this] (int round) { setRealValue (processor, ids::threshold, round == 0 ? -50.0f : -40.0f); } },
        { "view mode",
          [] (int round) { zell::analyzerViewMode = round == 0 ? zell::analyzerPostOnly : zell::analyzerPreOnly; } },
        { "range", [] (int round) { zell::analyzerRange = round == 0 ? 60.0f : 90.0f; } },
        { "size", [this] (int round) { part->setSize (round == 0 ? 760 : 800, round == 0 ? 440 : 460); } },
    };
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& change : changes)
        {
            // Scale 1 runs round 0 and scale 2 runs round 1, so on the second pass each change
            // again sets a value the screen does not already have.
            const auto round = scale > 1.0f ? 1 : 0;
            SCOPED_TRACE (juce::String (change.name) + " at " + juce::String (scale));
            // This render fills every cache with the old state, so any cache the change fails to
            // refresh shows up in the next picture.
            zell::test::renderComponent (*part, scale); // every cache warm before the change
            change.apply (round);
            const auto next = zell::test::renderComponent (*part, scale);

            // Drawn at another size first, every cache of the screen and its analyzer is made afresh.
            const auto size = part->getBounds();
            // Growing by 10 px and then restoring the bounds forces each cache to be rebuilt,
            // which gives a from-scratch picture of the changed state.
            part->setSize (size.getWidth() + 10, size.getHeight() + 10);
            zell::test::renderComponent (*part, scale);
            part->setBounds (size);
            const auto afresh = zell::test::renderComponent (*part, scale);
            EXPECT_TRUE (zell::test::samePixels (next, afresh));
        }
}
} // namespace
