/*
 * Checks how the processor keeps and restores its state: A/B switching as one undo step, the host
 * chunk with its A/B slots, UI scale and upgrade hook, the order of parameter children in the tree
 * and in saved chunks, and how automation from another thread stays out of the undo history. Each
 * test builds a fresh probe and changes parameters through the helpers below, which wrap each
 * change in a gesture the way an editor would.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/processor/common/Identifiers.h"
#include "tests/framework/processor/base/ProbeProcessor.h"

namespace
{
// The probe with an upgrade hook that records its calls.
struct UpgradingProbe : zell::test::ProbeProcessor
{
    // Records every version the restore passes in; the chunk test expects no call for a current
    // chunk and a single call with 0 for one that has no version.
    void upgradeState (juce::ValueTree&, int version) override { upgradeCalls.push_back (version); }
    std::vector<int> upgradeCalls;
};

// Takes a value in the parameter's real range (0 to 10), so 8.0 becomes 0.8 normalised; the
// surrounding gesture makes the change a user step that the undo manager can take back.
void setReal (zell::ZellProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

// Reads the raw atomic value, which is in real units, so tests compare against 8.0 rather than
// 0.8.
float real (zell::ZellProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}
} // namespace

TEST (ZellProcessorState, ABSwitchThroughTheProcessorIsOneUndoStep)
{
    zell::test::ProbeProcessor processor;
    // Edits made after switching to slot B belong to B, so switching back to A brings p1 back to
    // its default of 5.
    processor.abCompare.setActive (1);
    setReal (processor, "p1", 8.0f);
    setReal (processor, "p2", 1.0f);

    processor.abCompare.setActive (0);
    EXPECT_FLOAT_EQ (real (processor, "p1"), 5.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A/B switch");

    // A single undo has to restore both p1 and p2, which shows the switch was recorded as one
    // step.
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
    // p3 is moved away from the saved value of 5 so the restore has to overwrite it; canUndo being
    // false afterwards shows the restore also dropped this gesture's undo step.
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
    // Hand-built chunk with no stateVersion attribute, standing for a chunk saved before versions
    // existed.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<ZELL_STATE><PARAM id=\"p1\" value=\"7\"/></ZELL_STATE>"),
                                           old);
    restored.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_EQ (restored.upgradeCalls, std::vector<int>{ 0 }) << "a chunk without a version is upgraded from 0";
    EXPECT_FLOAT_EQ (real (restored, "p1"), 7.0f);
}

// The value-tree state keeps its parameters in a table sorted by ID and would list them so; the
// processor lists them as its layout does, from the first instance to every saved chunk.
TEST (ZellProcessorState, ParameterChildrenFollowTheLayoutInTheLiveStateAndEveryChunk)
{
    // The five float parameters in the order makeLayout adds them, then bypass.
    const juce::String layoutOrder = "p1 p2 p3 p4 p5 bypass";
    const auto idsOf = [] (const juce::ValueTree& tree)
    {
        juce::StringArray ids;
        for (const auto& child : tree)
            if (child.hasType (zell::ids::param))
                ids.add (child[zell::ids::id].toString());
        return ids.joinIntoString (" ");
    };
    const auto chunkIds = [&idsOf] (zell::ZellProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        return xml != nullptr ? idsOf (juce::ValueTree::fromXml (*xml)) : juce::String ("no XML");
    };

    zell::test::ProbeProcessor fresh;
    EXPECT_EQ (idsOf (fresh.apvts.state), layoutOrder);
    EXPECT_EQ (chunkIds (fresh), layoutOrder);

    // The children are shuffled and p3 and p4 are left out; after the restore the live tree and a
    // new chunk must still list all six in layout order.
    const juce::String shuffled =
        "<?xml version=\"1.0\"?><ZELL_STATE stateVersion=\"1\"><PARAM id=\"bypass\" value=\"0\"/>"
        "<PARAM id=\"p5\" value=\"1\"/><PARAM id=\"p2\" value=\"2\"/><PARAM id=\"p1\" value=\"3\"/>"
        "</ZELL_STATE>";
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (shuffled), chunk);
    zell::test::ProbeProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (real (restored, "p1"), 3.0f);
    EXPECT_EQ (idsOf (restored.apvts.state), layoutOrder);
    EXPECT_EQ (chunkIds (restored), layoutOrder);
}

// Host automation comes from the audio thread. The value-tree state copies it into its tree when
// the state is saved (and on its timer, which the end-to-end test runs); none of that may join the
// user's last undo step.
TEST (ZellProcessorState, AutomationNeverJoinsOrMovesTheUndoHistory)
{
    zell::test::ProbeProcessor processor;
    setReal (processor, "p1", 8.0f); // the user's gesture
    ASSERT_TRUE (processor.undoManager.canUndo());

    auto& automated = *processor.apvts.getParameter ("p2");
    std::atomic<bool> running{ true };
    // Acts as host automation: sets p2 101 times from 1.0 up to 3.0 (i = 100 gives 1 + 0.02 ×
    // 100), 300 µs apart, so the loop below gets many saves in while it runs.
    std::thread audio (
        [&automated, &running]
        {
            for (int i = 0; i <= 100; ++i)
            {
                automated.setValueNotifyingHost (automated.convertTo0to1 (1.0f + 0.02f * (float) i));
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
            running = false;
        });

    // Saves while automation runs, and one after it.
    juce::MemoryBlock chunk;
    // Each save copies the current automated value into the tree while automation is still
    // running.
    while (running.load())
        processor.getStateInformation (chunk);
    audio.join();
    processor.getStateInformation (chunk);

    EXPECT_FLOAT_EQ (real (processor, "p2"), 3.0f);
    EXPECT_FLOAT_EQ ((float) processor.apvts.state.getChildWithProperty (zell::ids::id, "p2")[zell::ids::value], 3.0f)
        << "the state still takes the automated value";
    // Only the setReal gesture on p1 counts; the 101 automated changes and all the saves add
    // nothing.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1) << "automation adds no undo step";

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (real (processor, "p1"), 5.0f) << "undo takes the gesture back";
    EXPECT_FLOAT_EQ (real (processor, "p2"), 3.0f) << "and leaves the automated parameter where automation put it";
    EXPECT_FALSE (processor.undoManager.canUndo());

    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_FLOAT_EQ (real (processor, "p1"), 8.0f);
    EXPECT_FLOAT_EQ (real (processor, "p2"), 3.0f);
}

// Automation may move a parameter long before the state copies it into its tree. A gesture that
// grabs that parameter must undo to where the gesture started, not to the stale copy.
TEST (ZellProcessorState, UndoOfAGestureReturnsToWhereItStartedAfterAutomation)
{
    zell::test::ProbeProcessor processor;
    auto& p3 = *processor.apvts.getParameter ("p3");
    // The value is set on another thread to stand in for automation, and join makes sure it has
    // landed before the gesture starts.
    std::thread audio ([&p3] { p3.setValueNotifyingHost (p3.convertTo0to1 (2.0f)); });
    audio.join();
    ASSERT_FLOAT_EQ (real (processor, "p3"), 2.0f);

    // The gesture starts from 2.0, so undo must go back to 2.0, not to the 5.0 that the tree still
    // holds because nothing has copied the automated value into it.
    setReal (processor, "p3", 9.0f);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (real (processor, "p3"), 2.0f) << "the automated value the drag started from";
    EXPECT_FALSE (processor.undoManager.canUndo());
}
