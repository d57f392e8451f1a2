/*
 * Tests the A/B comparison over a settings test processor: switching the live slot, copying
 * between slots, restoring from a saved record, and restoring on another thread. Each press sets
 * the active slot and then delivers pending change messages at once, so a ChangeCounter counts one
 * message per switch that took effect. Switches are checked for their undo records, for how slot
 * numbers are clamped, and for the parameter values read back in real units. Restores get
 * hand-built records, from well-formed to malformed, to see which slot becomes live and which one
 * holds a snapshot.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/state/ABCompare.h"
#include "framework/processor/state/StateSnapshot.h"
#include "tests/support/SettingsTestProcessor.h"

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// A/B over the bare test processor; every operation is followed by delivering its change message.
class ABCompareTest : public ::testing::Test
{
protected:
    ABCompareTest() { ab.addChangeListener (&changes); }
    // The destructor body runs before any member is destroyed, so the listener is removed while ab
    // and changes both exist. changes is declared after ab and would otherwise be destroyed first.
    ~ABCompareTest() override { ab.removeChangeListener (&changes); }

    // Delivering the messages here makes the change count exact right after each press.
    void press (int slot)
    {
        ab.setActive (slot);
        ab.dispatchPendingMessages();
    }

    // Builds a snapshot tree with a single PARAM child for gain, the shape restoreFromState takes
    // as a slot.
    static juce::ValueTree snapshotWith (float gain)
    {
        return juce::ValueTree{ zell::ids::snapshot,
                                {},
                                { { zell::ids::param, { { zell::ids::id, "gain" }, { zell::ids::value, gain } } } } };
    }

    zell::test::SettingsTestProcessor processor;
    // ab works on the processor's state and undo manager, so it is declared after processor.
    zell::ABCompare ab{ processor.apvts, &processor.undoManager };
    ChangeCounter changes;
};
} // namespace

TEST_F (ABCompareTest, FirstSwitchCopiesTheLiveSettingsWithoutAnUndoStep)
{
    processor.setReal ("gain", -6.0f);
    // History is cleared so that only what the switch records can be seen.
    processor.undoManager.clearUndoHistory();

    // B is empty on the first switch, so it is filled from the live settings and no parameter
    // changes.
    press (1);
    EXPECT_EQ (ab.active.load(), 1);
    EXPECT_FLOAT_EQ (processor.real ("gain"), -6.0f) << "B starts as a copy of A, in dB";
    EXPECT_FALSE (processor.undoManager.canUndo()) << "a switch that changes nothing records no undo step";
    EXPECT_EQ (changes.count, 1);

    press (0);
    EXPECT_EQ (ab.active.load(), 0);
    EXPECT_FLOAT_EQ (processor.real ("gain"), -6.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ABCompareTest, EachSwitchIsOneNamedUndoStepOverEveryParameter)
{
    press (1);
    // Each setReal is its own gesture while B is live; pressing A then applies all three of A's
    // values at once.
    processor.setReal ("gain", 6.0f);
    processor.setReal ("amount", 80.0f);
    processor.setReal ("mode", 2.0f);

    press (0);
    EXPECT_FLOAT_EQ (processor.real ("gain"), 0.0f) << "A's gain in dB";
    EXPECT_FLOAT_EQ (processor.real ("amount"), 50.0f) << "A's amount in percent";
    EXPECT_FLOAT_EQ (processor.real ("mode"), 0.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A/B switch");

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.real ("gain"), 6.0f) << "one undo brings back all of B's settings";
    EXPECT_FLOAT_EQ (processor.real ("amount"), 80.0f);
    EXPECT_FLOAT_EQ (processor.real ("mode"), 2.0f);
    EXPECT_EQ (ab.active.load(), 0) << "undo changes the settings, not the live slot";
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "") << "the three gestures before the switch stay apart";
}

TEST_F (ABCompareTest, SwitchingBackAndForthKeepsBothSettings)
{
    press (1);
    processor.setReal ("gain", 6.0f);
    press (0);
    processor.setReal ("gain", -12.0f);

    press (1);
    EXPECT_FLOAT_EQ (processor.real ("gain"), 6.0f) << "B's gain in dB";
    press (0);
    EXPECT_FLOAT_EQ (processor.real ("gain"), -12.0f) << "A's gain in dB";
}

TEST_F (ABCompareTest, SlotNumbersAreClampedAndTheLiveSlotDoesNothing)
{
    struct Case
    {
        int pressed;
        int expectedActive;
        int expectedMessages;
    };
    // Run in order on one instance: A is live at the start.
    const Case cases[] = { { -3, 0, 0 }, { 0, 0, 0 }, { 5, 1, 1 }, { 1, 1, 1 }, { 7, 1, 1 }, { -3, 0, 2 } };

    processor.setReal ("gain", 3.0f);
    processor.undoManager.clearUndoHistory();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("pressed " + std::to_string (c.pressed));
        press (c.pressed);
        EXPECT_EQ (ab.active.load(), c.expectedActive);
        EXPECT_EQ (changes.count, c.expectedMessages);
        EXPECT_FALSE (processor.undoManager.canUndo());
    }
}

TEST_F (ABCompareTest, CopyToOtherMakesTheOtherSlotEqualWithoutChangingParameters)
{
    press (1);
    // Both slots are filled before the copy.
    press (0);
    processor.setReal ("gain", 9.0f);
    processor.undoManager.clearUndoHistory();
    const auto messagesBefore = changes.count;

    // Copies the live slot A into B and announces it, without touching any parameter.
    ab.copyToOther();
    ab.dispatchPendingMessages();
    EXPECT_EQ (changes.count, messagesBefore + 1);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (ab.active.load(), 0);

    // Changing A afterwards shows that B kept the copied value.
    processor.setReal ("gain", -3.0f);
    press (1);
    EXPECT_FLOAT_EQ (processor.real ("gain"), 9.0f) << "B holds A's gain at the time of the copy, in dB";
}

TEST_F (ABCompareTest, RestoreFillsTheOtherSlotWithADetachedCopy)
{
    // active 1 makes B live, so the one snapshot child fills slot A.
    juce::ValueTree record{ zell::ids::abCompare, { { zell::ids::active, 1 } } };
    record.appendChild (snapshotWith (-9.0f), nullptr);

    ab.restoreFromState (record);
    ab.dispatchPendingMessages();
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (ab.active.load(), 1);
    EXPECT_FALSE (ab.holdsSnapshot (1)) << "the live slot stays empty until the next switch";
    ASSERT_TRUE (ab.holdsSnapshot (0));

    // Changing the record's PARAM node after the restore leaves slot A untouched.
    record.getChild (0).getChild (0).setProperty (zell::ids::value, 20.0f, nullptr);
    press (0);
    EXPECT_FLOAT_EQ (processor.real ("gain"), -9.0f) << "slot A keeps the restored gain, in dB";
}

TEST_F (ABCompareTest, RestoreReadsTheLiveSlotDefensively)
{
    struct Case
    {
        const char* name;
        juce::ValueTree record;
        int expectedActive;
        bool expectOtherSlot;
    };

    // A void activeValue leaves the property out, and withChild adds one snapshot with gain 1.
    const auto recordWith = [] (const juce::var& activeValue, bool withChild)
    {
        juce::ValueTree record{ zell::ids::abCompare };
        if (!activeValue.isVoid())
            record.setProperty (zell::ids::active, activeValue, nullptr);
        if (withChild)
            record.appendChild (snapshotWith (1.0f), nullptr);
        return record;
    };

    // Text "1" reads as 1; 5 and the 30-digit value clamp to 1; -3 clamps to 0; "B" and "nan" fall
    // back to 0. Missing records and records of another type fill neither slot.
    const Case cases[] = {
        { "missing record", {}, 0, false },
        { "record of another type", juce::ValueTree{ "SOMETHING", { { zell::ids::active, 1 } } }, 0, false },
        { "empty record", recordWith ({}, false), 0, false },
        { "no active, with a slot", recordWith ({}, true), 0, true },
        { "active as text", recordWith ("1", true), 1, true },
        { "active 5", recordWith (5, true), 1, true },
        { "active -3", recordWith (-3, true), 0, true },
        { "active not a number", recordWith ("B", true), 0, true },
        { "active NaN", recordWith ("nan", true), 0, true },
        { "active with 30 digits", recordWith ("999999999999999999999999999999", true), 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both slots filled, B live.
        ab.restoreFromState (recordWith (1, true));
        press (0);
        press (1);
        ASSERT_TRUE (ab.holdsSnapshot (0) && ab.holdsSnapshot (1));

        ab.restoreFromState (c.record);
        EXPECT_EQ (ab.active.load(), c.expectedActive);
        // A restore always empties the live slot, and fills the other slot only when the record
        // brings a snapshot.
        EXPECT_FALSE (ab.holdsSnapshot (c.expectedActive));
        EXPECT_EQ (ab.holdsSnapshot (1 - c.expectedActive), c.expectOtherSlot);
    }
}

TEST_F (ABCompareTest, ARestoreDuringASwitchDecidesTheLiveSlot)
{
    // The host restores a state while the switch is applying its values: the restored record wins.
    struct RestoreOnFirstChange : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            // std::exchange disarms on the first call, so the restore runs once, in the middle of
            // the switch applying A's values.
            if (std::exchange (armed, false))
                ab->restoreFromState (record);
        }
        void parameterGestureChanged (int, bool) override {}

        zell::ABCompare* ab = nullptr;
        juce::ValueTree record;
        bool armed = true;
    } restorer;

    press (1);
    // A keeps the earlier settings and B gets gain 6.
    processor.setReal ("gain", 6.0f);

    restorer.ab = &ab;
    restorer.record = juce::ValueTree{ zell::ids::abCompare, { { zell::ids::active, 1 } } };
    restorer.record.appendChild (snapshotWith (-18.0f), nullptr);
    auto* gain = processor.apvts.getParameter ("gain");
    gain->addListener (&restorer);
    press (0);
    gain->removeListener (&restorer);

    EXPECT_EQ (ab.active.load(), 1) << "B stays live as the restored record says";
    ASSERT_TRUE (ab.holdsSnapshot (0));
    press (0);
    EXPECT_FLOAT_EQ (processor.real ("gain"), -18.0f) << "slot A holds the restored gain, in dB";
}

// Run this one under ThreadSanitizer: a switch must never read a slot that a host thread is
// replacing in a state restore.
TEST_F (ABCompareTest, SwitchesAndHostRestoresOnTwoThreadsDoNotRace)
{
    // The host thread alternates the active slot between 0 and 1 and puts gains from 0 to 23 into
    // each record.
    std::atomic<bool> stop{ false };
    std::thread host (
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                juce::ValueTree record{ zell::ids::abCompare, { { zell::ids::active, i % 2 } } };
                record.appendChild (snapshotWith ((float) (i % 24)), nullptr);
                ab.restoreFromState (record);
            }
        });

    // No messages are delivered during the loop; they pile up and are dispatched once, after the
    // host thread stops.
    for (int i = 0; i < 300; ++i)
        ab.setActive (i % 2);

    stop = true;
    host.join();
    ab.dispatchPendingMessages();

    const auto live = ab.active.load();
    // These checks only show a consistent end state; a race itself is reported by the sanitizer.
    ASSERT_TRUE (live == 0 || live == 1);
    const auto gain = processor.real ("gain");
    EXPECT_TRUE (gain >= -24.0f && gain <= 24.0f) << "gain " << gain << " dB";
}
