/*
 * Tests ZellProcessor's state handling through the probe processor. Switching the A/B slot is one
 * undo step named "A/B switch". The host chunk carries the parameter values, both A/B slots, the
 * active slot and the UI scale. Loading a chunk clears the undo history, and the upgradeState hook
 * runs only for a chunk without a version, which it receives as 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/processor/Identifiers.h"
#include "tests/framework/processor/ProbeProcessor.h"

namespace
{
// The probe with an upgrade hook that records its calls.
struct UpgradingProbe : zell::test::ProbeProcessor
{
    // Records each version it is called with, in order, so a test can see whether the hook ran and
    // how often.
    void upgradeState (juce::ValueTree&, int version) override { upgradeCalls.push_back (version); }
    std::vector<int> upgradeCalls;
};

// One complete gesture per call, which the processor records as its own undo transaction.
void setReal (zell::ZellProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

float real (zell::ZellProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}
} // namespace

TEST (ZellProcessorState, ABSwitchThroughTheProcessorIsOneUndoStep)
{
    zell::test::ProbeProcessor processor;
    // Slot 1 is B. The two edits below land in it, while A keeps the values it had.
    processor.abCompare.setActive (1);
    setReal (processor, "p1", 8.0f);
    setReal (processor, "p2", 1.0f);

    processor.abCompare.setActive (0);
    // Switching back brings slot A's value for p1 back.
    EXPECT_FLOAT_EQ (real (processor, "p1"), 5.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A/B switch");

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (real (processor, "p1"), 8.0f) << "one undo restores both of B's values";
    EXPECT_FLOAT_EQ (real (processor, "p2"), 1.0f);
}

TEST (ZellProcessorState, HostChunkCarriesTheSettingsAndTheABSlotsAndCallsTheUpgradeHook)
{
    UpgradingProbe saved;
    setReal (saved, "p1", 2.0f);
    saved.abCompare.setActive (1);
    setReal (saved, "p1", 9.0f);
    saved.setUiScale (1.5f);
    juce::MemoryBlock chunk;
    saved.getStateInformation (chunk);

    UpgradingProbe restored;
    // Changed before loading, so the load must overwrite it with the saved value and drop the undo
    // step it made.
    setReal (restored, "p3", 0.0f);
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (restored.upgradeCalls.empty()) << "a current chunk needs no upgrade";
    EXPECT_FLOAT_EQ (real (restored, "p1"), 9.0f);
    EXPECT_FLOAT_EQ (real (restored, "p3"), 5.0f);
    EXPECT_FLOAT_EQ (restored.getUiScale(), 1.5f);
    EXPECT_FALSE (restored.undoManager.canUndo());
    EXPECT_EQ (restored.abCompare.active.load(), 1);
    restored.abCompare.setActive (0);
    EXPECT_FLOAT_EQ (real (restored, "p1"), 2.0f) << "slot A came with the chunk";

    juce::MemoryBlock old;
    // A bare XML state with no stateVersion attribute, so the chunk carries no version at all.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<ZELL_STATE><PARAM id=\"p1\" value=\"7\"/></ZELL_STATE>"),
                                           old);
    restored.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_EQ (restored.upgradeCalls, std::vector<int>{ 0 }) << "a chunk without a version is upgraded from 0";
    // The old chunk's values are still applied once the hook has run.
    EXPECT_FLOAT_EQ (real (restored, "p1"), 7.0f);
}
