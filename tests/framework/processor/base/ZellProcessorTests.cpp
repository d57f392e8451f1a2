/*
 * Tests the plug-in processor base through ProbeProcessor: which bus layouts it accepts, what
 * buses, parameters and program it declares, how the tail length follows latency, and how undo is
 * recorded. Parameters are addressed as "p1" to "p5", and the tests expect each to start at a real
 * value of 5. Each value change goes through setValueNotifyingHost, so the processor's listener
 * sees it as a host-notified edit. The listener then groups edits into undo-manager transactions
 * by gesture, named scope, preset load or A/B switch. Tests that count undo steps use a fresh
 * ProbeProcessor, so the history starts empty.
 */
#include <thread>

#include <gtest/gtest.h>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/parameters/NamedTransactionScope.h"
#include "tests/framework/processor/base/ProbeProcessor.h"

namespace
{
using zell::test::ProbeProcessor;
using Set = juce::AudioChannelSet;

// Mains in and out must match and be mono or stereo. The optional second input may be disabled,
// mono or stereo, or be absent. A wider sidechain, unequal mains, LCR mains, disabled mains and a
// missing output bus are all rejected.
TEST (ZellProcessor, AcceptsOnlyEqualMonoOrStereoMainsAndAnOptionalMonoOrStereoSidechain)
{
    // One processor answers every case, and each case builds its own layout from nothing.
    ProbeProcessor processor;

    struct Case
    {
        const char* name;
        std::vector<Set> inputs, outputs;
        bool accepted;
    };

    // Inputs list the main bus and then the sidechain, and outputs list only the main bus. "mono
    // in, stereo out" fails because the main widths differ, not because either width is wrong.
    const Case cases[] = {
        { "stereo, sidechain off", { Set::stereo(), Set::disabled() }, { Set::stereo() }, true },
        { "mono, sidechain off", { Set::mono(), Set::disabled() }, { Set::mono() }, true },
        { "stereo, mono sidechain", { Set::stereo(), Set::mono() }, { Set::stereo() }, true },
        { "mono, stereo sidechain", { Set::mono(), Set::stereo() }, { Set::mono() }, true },
        { "stereo, no sidechain bus", { Set::stereo() }, { Set::stereo() }, true },
        { "mono in, stereo out", { Set::mono(), Set::disabled() }, { Set::stereo() }, false },
        { "stereo in, mono out", { Set::stereo(), Set::disabled() }, { Set::mono() }, false },
        { "three-channel mains", { Set::createLCR(), Set::disabled() }, { Set::createLCR() }, false },
        { "disabled mains", { Set::disabled(), Set::disabled() }, { Set::disabled() }, false },
        { "no output bus", { Set::stereo() }, {}, false },
        { "quadraphonic sidechain", { Set::stereo(), Set::quadraphonic() }, { Set::stereo() }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& set : c.inputs)
            layout.inputBuses.add (set);
        for (const auto& set : c.outputs)
            layout.outputBuses.add (set);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (ZellProcessor, DeclaresItsBusesBypassProgramAndName)
{
    // The bool chooses whether the sidechain bus exists: false leaves only the main input, as the
    // count of 1 below shows.
    ProbeProcessor withSidechain, without (false);

    ASSERT_EQ (withSidechain.getBusCount (true), 2);
    EXPECT_EQ (withSidechain.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (withSidechain.getBus (true, 1)->getName(), "Sidechain");
    // The sidechain defaults to stereo but starts disabled, so only the two main channels count as
    // main input.
    EXPECT_EQ (withSidechain.getBus (true, 1)->getDefaultLayout(), Set::stereo());
    EXPECT_FALSE (withSidechain.getBus (true, 1)->isEnabled());
    EXPECT_EQ (withSidechain.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (withSidechain.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (without.getBusCount (true), 1);

    EXPECT_EQ (withSidechain.getName(), "Motes De-Esser");
    EXPECT_FALSE (withSidechain.acceptsMidi());
    EXPECT_FALSE (withSidechain.producesMidi());
    EXPECT_FALSE (withSidechain.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (withSidechain.hasEditor());
    EXPECT_EQ (withSidechain.getNumPrograms(), 1);
    EXPECT_EQ (withSidechain.getCurrentProgram(), 0);
    // Out-of-range indices such as -1 and 7 still name the single program "Default".
    for (int index : { -1, 0, 1, 7 })
        EXPECT_EQ (withSidechain.getProgramName (index), "Default") << "program " << index;

    // The bypass comes after the plug-in's own parameters and is the host's bypass.
    const auto& parameters = withSidechain.getParameters();
    // Five plug-in parameters, p1 to p5, plus the bypass, which must be last.
    ASSERT_EQ (parameters.size(), 6);
    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (parameters.getLast());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "bypass");
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_FALSE (bypass->get());
    EXPECT_EQ (withSidechain.getBypassParameter(), bypass);
    // The public field and the host-facing getter must point to the same object.
    EXPECT_EQ (withSidechain.bypassParameter, bypass);
    EXPECT_EQ (withSidechain.apvts.state.getType().toString(), "ZELL_STATE");
}

// Tail equals latency divided by sample rate: 441 / 44100 = 0.01 s, and the same 441 samples at
// 88200 Hz give 0.005 s.
TEST (ZellProcessor, TailIsTheLatencyInSecondsOnceARateIsKnown)
{
    ProbeProcessor processor;
    // The probe reports this latency when prepare runs, not when the field is set.
    processor.latencyAtPrepare = 441;
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0) << "no sample rate before the first prepare";

    processor.prepare (44100.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 441);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.01);

    processor.prepare (88200.0, 512);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.005);
}

//==============================================================================
// Undo: one transaction per gesture, joined by overlapping gestures and by named loads.
class ZellProcessorUndo : public ::testing::Test
{
protected:
    // Maps a 0-based index to the IDs "p1".."p5". The result is dereferenced unchecked, so the
    // index must be 0 to 4.
    juce::RangedAudioParameter& parameter (int index)
    {
        return *processor.apvts.getParameter ("p" + juce::String (index + 1));
    }

    float stateValue (int index)
    {
        // Reads the value the listener mirrored into the state tree: the child whose id property
        // is the parameter ID. This can differ from the parameter's own current value.
        return (float) processor.apvts.state.getChildWithProperty (zell::ids::id, "p" + juce::String (index + 1))
            .getProperty (zell::ids::value);
    }

    void setReal (int index, float value)
    {
        // Converts a real value to the normalised 0..1 range, and notifies the host so that the
        // processor's listener records it.
        parameter (index).setValueNotifyingHost (parameter (index).convertTo0to1 (value));
    }

    int undoSteps()
    {
        int steps = 0;
        // Undoes until nothing is left and returns the number of transactions. The cap of 100
        // stops a history that never empties from looping forever.
        while (processor.undoManager.canUndo() && steps < 100)
        {
            processor.undoManager.undo();
            ++steps;
        }
        return steps;
    }

    ProbeProcessor processor;
};

TEST_F (ZellProcessorUndo, OneDragIsOneStepThatRestoresTheValueBeforeIt)
{
    auto& p = parameter (0);
    p.beginChangeGesture();
    // Twenty values rise from 5.2 to 5 + 0.2 × 20 = 9.0, all inside one gesture.
    for (int i = 1; i <= 20; ++i)
        setReal (0, 5.0f + 0.2f * (float) i);
    p.endChangeGesture();

    EXPECT_FLOAT_EQ (stateValue (0), 9.0f) << "the drag is written into the state as it goes";
    ASSERT_TRUE (processor.undoManager.canUndo());
    processor.undoManager.undo();
    // One undo returns the parameter to 5, the value before the drag started.
    EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), 5.0f);
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the drag must be exactly one undo step";
}

TEST_F (ZellProcessorUndo, GesturesMakeTransactionsAsTheyOverlap)
{
    struct Step
    {
        char action; // 'b' begin, 'e' end, 'v' value
        int index;
        float value;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int expectedUndoSteps;
    };

    // Sequential gestures give two steps. A gesture that begins while another is open joins its
    // transaction, giving one step. A repeated begin of an already-open parameter starts a new
    // transaction, giving two steps.
    const Case cases[] = {
        { "two gestures one after the other",
          { { 'b', 0, 0 }, { 'v', 0, 6 }, { 'e', 0, 0 }, { 'b', 1, 0 }, { 'v', 1, 7 }, { 'e', 1, 0 } },
          2 },
        { "two knobs at once",
          { { 'b', 0, 0 }, { 'b', 1, 0 }, { 'v', 0, 6 }, { 'v', 1, 7 }, { 'e', 0, 0 }, { 'v', 1, 8 }, { 'e', 1, 0 } },
          1 },
        { "begin A, end A, begin A",
          { { 'b', 0, 0 }, { 'v', 0, 6 }, { 'e', 0, 0 }, { 'b', 0, 0 }, { 'v', 0, 7 }, { 'e', 0, 0 } },
          2 },
        { "a begin twice without its end",
          { { 'b', 0, 0 }, { 'b', 1, 0 }, { 'v', 0, 6 }, { 'b', 0, 0 }, { 'v', 0, 7 }, { 'e', 0, 0 } },
          2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor per case, so each count starts from an empty history.
        ProbeProcessor fresh;
        for (const auto& step : c.steps)
        {
            auto& p = *fresh.apvts.getParameter ("p" + juce::String (step.index + 1));
            if (step.action == 'b')
                p.beginChangeGesture();
            else if (step.action == 'e')
                p.endChangeGesture();
            else
                p.setValueNotifyingHost (p.convertTo0to1 (step.value));
        }

        int steps = 0;
        while (fresh.undoManager.canUndo() && steps < 100)
        {
            fresh.undoManager.undo();
            ++steps;
        }
        EXPECT_EQ (steps, c.expectedUndoSteps);

        // Undoing everything must bring both P1 and P2 back to their start value of 5.
        for (int i = 0; i < 2; ++i)
        {
            auto& p = *fresh.apvts.getParameter ("p" + juce::String (i + 1));
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), 5.0f) << "P" << i + 1 << " after undoing everything";
        }
    }
}

TEST_F (ZellProcessorUndo, ADoubleBeginDropsTheStaleGesturesOfOtherParameters)
{
    parameter (0).beginChangeGesture();
    parameter (1).beginChangeGesture(); // its end never comes
    setReal (1, 6.0f);
    parameter (0).beginChangeGesture(); // a new transaction; P2's gesture is forgotten
    setReal (0, 7.0f);
    setReal (1, 8.0f); // no longer inside a gesture the listener knows
    parameter (0).endChangeGesture();

    EXPECT_FLOAT_EQ (stateValue (1), 6.0f) << "a change outside any open gesture is not mirrored";
    // This undo reverts only the second transaction, taking P1 from 7 back to 5.
    processor.undoManager.undo();
    EXPECT_FLOAT_EQ (stateValue (0), 5.0f);
    EXPECT_FLOAT_EQ (stateValue (1), 6.0f) << "the first transaction stays for the next undo";
}

TEST_F (ZellProcessorUndo, ANamedLoadOfFiveParametersIsOneStepUnderItsName)
{
    {
        // The scope joins every gesture made while it lives into one transaction named "Load
        // preset". The inner braces end the scope before the assertions run.
        zell::NamedTransactionScope scope (processor.undoManager, "Load preset");
        for (int i = 0; i < 5; ++i)
        {
            parameter (i).beginChangeGesture();
            // Values 0 to 4 all differ from the start value of 5, so each parameter really
            // changes.
            setReal (i, (float) i);
            parameter (i).endChangeGesture();
        }
    }

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load preset");
    EXPECT_EQ (undoSteps(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (parameter (i).convertFrom0to1 (parameter (i).getValue()), 5.0f) << "P" << i + 1;
}

TEST_F (ZellProcessorUndo, LoadingAFactoryPresetIsOneStepThatUndoesEveryChange)
{
    zell::FactoryPreset preset;
    preset.name = "Five";
    for (int i = 1; i <= 5; ++i)
        preset.values.push_back ({ "p" + juce::String (i), (float) i });

    // Sidechain on, and one factory preset whose values set p1..p5 to 1..5.
    ProbeProcessor withPreset (true, std::vector<zell::FactoryPreset>{ preset });
    ASSERT_EQ (withPreset.presetManager.entries.size(), 1u);
    // The preset manager names its transaction "Load preset", the same description the named scope
    // uses.
    withPreset.presetManager.loadPreset (0);

    for (int i = 1; i <= 5; ++i)
    {
        auto& p = *withPreset.apvts.getParameter ("p" + juce::String (i));
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), (float) i) << "P" << i << " after the load";
    }

    EXPECT_EQ (withPreset.undoManager.getUndoDescription(), "Load preset");
    ASSERT_TRUE (withPreset.undoManager.undo());
    EXPECT_FALSE (withPreset.undoManager.canUndo()) << "the load must be exactly one undo step";
    for (int i = 1; i <= 5; ++i)
    {
        auto& p = *withPreset.apvts.getParameter ("p" + juce::String (i));
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), 5.0f) << "P" << i << " after one undo";
    }
}

TEST_F (ZellProcessorUndo, AnABSwitchIsOneStepThatUndoesEveryChange)
{
    // Switching to B first is checked to leave no undo step.
    processor.abCompare.setActive (1); // B starts as a copy: nothing changes, nothing to undo
    EXPECT_FALSE (processor.undoManager.canUndo());

    for (int i = 0; i < 3; ++i)
    {
        parameter (i).beginChangeGesture();
        setReal (i, (float) i);
        parameter (i).endChangeGesture();
    }
    // Each of the three edits above is its own complete gesture, so each counts as one undo step.
    const auto stepsForEdits = 3;

    processor.abCompare.setActive (0); // back to A: all three return to 5
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (parameter (i).convertFrom0to1 (parameter (i).getValue()), 5.0f) << "P" << i + 1 << " on A";
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A/B switch");

    ASSERT_TRUE (processor.undoManager.undo());
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (parameter (i).convertFrom0to1 (parameter (i).getValue()), (float) i)
            << "P" << i + 1 << " after one undo";
    // After the switch is undone, the three edit steps must be all that remains.
    EXPECT_EQ (undoSteps(), stepsForEdits) << "the switch took exactly one undo step";
}

TEST_F (ZellProcessorUndo, TheListenerIgnoresAutomationOffTheMessageThread)
{
    // The gestures run on a separate thread, away from the thread the test body runs on. Their
    // values reach the parameter, but the listener records nothing for them.
    std::thread automation (
        [this]
        {
            parameter (0).beginChangeGesture();
            setReal (0, 9.0f);
            parameter (0).endChangeGesture();
        });
    automation.join();

    // JUCE's value-tree state copies the value into its tree later, from its own timer and through
    // the same undo manager; that is not the listener, and this test does not let it run.
    EXPECT_FLOAT_EQ (parameter (0).convertFrom0to1 (parameter (0).getValue()), 9.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    // Not even an unfinished transaction is left pending.
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 0);

    // Nor does it leave a gesture open that a later user change would join.
    parameter (1).beginChangeGesture();
    setReal (1, 2.0f);
    parameter (1).endChangeGesture();
    // Exactly one step: P2's gesture. Nothing left behind by the background gesture was joined to
    // it.
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (ZellProcessorUndo, InterfaceScaleIsStoredWithoutAnUndoStep)
{
    // The scale starts at 1.0. Setting it must not add to the undo history.
    EXPECT_EQ (processor.getUiScale(), 1.0f);
    processor.setUiScale (1.75f);
    EXPECT_EQ (processor.getUiScale(), 1.75f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ZellProcessorUndo, BypassWithMatchTogglesBackToTheMatchStateBefore)
{
    for (const bool matchBefore : { false, true })
    {
        SCOPED_TRACE (matchBefore ? "Match was on" : "Match was off");
        ProbeProcessor fresh;
        fresh.matchEnabled = matchBefore;

        // The return value is the new bypass state. Turning bypass on forces Match on and sets
        // matchBypassActive. Turning it off restores the Match state from before and clears the
        // flag.
        EXPECT_TRUE (fresh.toggleBypassWithMatch());
        EXPECT_TRUE (fresh.bypassParameter->get());
        EXPECT_TRUE (fresh.matchEnabled.load());
        EXPECT_TRUE (fresh.matchBypassActive);

        EXPECT_FALSE (fresh.toggleBypassWithMatch());
        EXPECT_FALSE (fresh.bypassParameter->get());
        EXPECT_EQ (fresh.matchEnabled.load(), matchBefore);
        EXPECT_FALSE (fresh.matchBypassActive);

        int steps = 0;
        while (fresh.undoManager.canUndo() && steps < 10)
        {
            fresh.undoManager.undo();
            ++steps;
        }
        EXPECT_EQ (steps, 2) << "each toggle is one complete gesture";
    }
}

TEST_F (ZellProcessorUndo, ParameterChangesOnTheMessageThreadReportTheWantedLatency)
{
    // This value is reported at prepare. Later, wantedLatency is reported only when a parameter
    // changes on the message thread while prepared.
    processor.latencyAtPrepare = 64;
    processor.prepare (48000.0, 256);
    EXPECT_EQ (processor.getLatencySamples(), 64);

    processor.wantedLatency = 480;
    // A change to p3 is what prompts the processor to report wantedLatency.
    setReal (2, 1.0f);
    EXPECT_EQ (processor.getLatencySamples(), 480);

    processor.releaseResources();
    processor.wantedLatency = 96;
    setReal (2, 2.0f);
    EXPECT_EQ (processor.getLatencySamples(), 480) << "nothing is reported while unprepared";
}
} // namespace
