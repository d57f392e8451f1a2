/*
 * Tests SegmentSwitch and PearlKey in a window. A two-label switch is bound by SwitchAttachment to
 * the "listen" parameter; one-label and three-label switches report through onChange, and a key
 * counts presses through onClick. Clicks, keys and accessibility presses select alike, and each
 * user change on the bound switch is one gesture and one undo step, while host automation only
 * moves the switch. The accessibility role depends on the label count (toggle button for one or
 * two labels, combo box for three) and, for the key, on whether isOn is set.
 */
#include <thread>

#include <gtest/gtest.h>

#include "framework/editor/opal/PearlKey.h"
#include "framework/editor/opal/SegmentSwitch.h"
#include "framework/editor/opal/SwitchAttachment.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::test
{
namespace
{
using zell::opal::PearlKey;
using zell::opal::SegmentSwitch;
using zell::opal::SwitchAttachment;

// Switches and a key in a window; the "OFF"/"ON" switch is bound to the "listen" parameter.
class SwitchAndKeyTest : public ::testing::Test
{
protected:
    // Callbacks are set before the window opens, and the undo history is cleared last, so counts
    // start at zero.
    SwitchAndKeyTest()
    {
        offOn.setBounds (10, 10, 90, 24);
        single.setBounds (10, 40, 90, 24);
        three.setBounds (10, 70, 120, 24);
        key.setBounds (140, 10, 34, 34);
        for (auto* c : std::initializer_list<juce::Component*>{ &offOn, &single, &three, &key })
            host.addAndMakeVisible (c);
        // Each onChange records the index it receives, so tests compare the whole sequence of
        // reported selections.
        three.onChange = [this] (int index) { threeChanges.add (index); };
        single.onChange = [this] (int index) { singleChanges.add (index); };
        key.onClick = [this] { ++keyPresses; };
        window = std::make_unique<DesktopWindow> (host, 200, 110);
        host.setTopLeftPosition (700, 420);
        settle (host);
        processor.undoManager.clearUndoHistory();
    }

    juce::RangedAudioParameter& listen() const { return processor.parameter ("listen"); }
    int undoSteps() const { return processor.undoManager.getUndoDescriptions().size(); }

    static juce::KeyPress press (int code, juce::ModifierKeys mods = {}) { return juce::KeyPress (code, mods, 0); }

    EditorTestProcessor processor;
    juce::Component host;
    // Declared after the processor and before the attachment, which binds it; the gesture counter
    // comes later still, so no set-up gesture is counted.
    SegmentSwitch offOn{ { "OFF", "ON" }, "External sidechain" };
    SegmentSwitch single{ { "SC" }, "Sidechain" };
    SegmentSwitch three{ { "A", "B", "C" }, "Slot" };
    // An empty path gives the key no icon; the string becomes its title.
    PearlKey key{ juce::Path(), "Listen" };
    SwitchAttachment attachment{ offOn, processor.parameter ("listen"), &processor.undoManager };
    GestureCounter gestures{ processor.parameter ("listen") };
    juce::Array<int> threeChanges, singleChanges;
    int keyPresses = 0;
    std::unique_ptr<DesktopWindow> window;
};

TEST_F (SwitchAndKeyTest, AnOffOnSwitchTogglesWhereverItIsClickedEachTimeOneUndoStep)
{
    SyntheticInput input (offOn);
    EXPECT_EQ (offOn.getSelected(), 0);
    // Clicks on the right (80) and the left (10) of the 90 px switch alternate its value whichever
    // half is hit: a two-label switch toggles instead of selecting under the mouse.
    const juce::Point<float> places[] = { { 80, 12 }, { 10, 12 }, { 10, 12 }, { 80, 12 } };
    const int expected[] = { 1, 0, 1, 0 };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (places[i].toString());
        input.click (places[i]);
        EXPECT_EQ (offOn.getSelected(), expected[i]);
        EXPECT_EQ (listen().getValue(), (float) expected[i]);
        EXPECT_EQ (undoSteps(), i + 1);
        EXPECT_EQ (gestures.begins.load(), i + 1);
        EXPECT_EQ (gestures.ends.load(), i + 1);
    }
    // Undo takes back the fourth click, so the parameter returns to 1 and the switch follows it.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (listen().getValue(), 1.0f);
    EXPECT_EQ (offOn.getSelected(), 1) << "undo moves the switch";
}

TEST_F (SwitchAndKeyTest, AutomationMovesTheSwitchWithoutSettingTheParameterAgain)
{
    // The change is made off the message thread; the switch follows once messages are pumped.
    std::thread automation ([this] { listen().setValueNotifyingHost (1.0f); });
    automation.join();
    ASSERT_TRUE (pumpUntil ([this] { return offOn.getSelected() == 1; }));
    EXPECT_EQ (gestures.begins.load(), 0);
    // Exactly one value change shows the attachment did not write the parameter again when it
    // moved the switch.
    EXPECT_EQ (gestures.changes.load(), 1) << "only the host's own change";
}

TEST_F (SwitchAndKeyTest, AOneLabelSwitchTogglesBetweenNothingAndItsSegment)
{
    // -1 means no segment selected, so a one-label switch starts off.
    EXPECT_EQ (single.getSelected(), -1);
    auto* handler = single.getAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());

    SyntheticInput (single).click ({ 45, 12 });
    EXPECT_EQ (single.getSelected(), 0);
    EXPECT_TRUE (handler->getCurrentState().isChecked());
    // Return on a one-label switch toggles back to no selection.
    EXPECT_TRUE (single.keyPressed (press (juce::KeyPress::returnKey)));
    EXPECT_EQ (single.getSelected(), -1);
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (single.getSelected(), 0);
    // Each route reports through onChange in turn: click 0, Return -1, press 0.
    EXPECT_EQ (singleChanges, (juce::Array<int>{ 0, -1, 0 }));
}

TEST_F (SwitchAndKeyTest, AOneLabelSwitchDrivesItsParameter)
{
    // Bound, a one-label switch writes 1 when its segment is selected and 0 when none is.
    SegmentSwitch sidechain ({ "SC" }, "Sidechain");
    SwitchAttachment bound (sidechain, listen(), &processor.undoManager);
    EXPECT_EQ (sidechain.getSelected(), -1) << "off";
    sidechain.select (0);
    EXPECT_EQ (listen().getValue(), 1.0f);
    sidechain.select (-1);
    EXPECT_EQ (listen().getValue(), 0.0f);
    // Selecting from code still runs a whole gesture each time: two selections, two ends.
    EXPECT_EQ (gestures.ends.load(), 2);
}

TEST_F (SwitchAndKeyTest, AThreeLabelSwitchSelectsUnderTheMouseAndClampsKeys)
{
    // 108 of 120 px falls in the last of three 40 px segments, so index 2.
    SyntheticInput (three).click ({ 108, 12 }); // 90 % of the width
    EXPECT_EQ (three.getSelected(), 2);
    // Right at the last segment stays at 2, yet it is handled and still fires onChange.
    EXPECT_TRUE (three.keyPressed (press (juce::KeyPress::rightKey)));
    EXPECT_EQ (three.getSelected(), 2);
    EXPECT_EQ (threeChanges, (juce::Array<int>{ 2, 2 })) << "a clamped step still reports the selection";

    EXPECT_TRUE (three.keyPressed (press (juce::KeyPress::leftKey)));
    EXPECT_EQ (three.getSelected(), 1);
    // Return advances one segment with wrap, with or without Shift: 1 to 2, then 2 back to 0.
    EXPECT_TRUE (three.keyPressed (press (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (three.getSelected(), 2);
    EXPECT_TRUE (three.keyPressed (press (juce::KeyPress::returnKey)));
    EXPECT_EQ (three.getSelected(), 0) << "Return wraps around";
    // Up is not one of the switch's keys, so it is passed on.
    EXPECT_FALSE (three.keyPressed (press (juce::KeyPress::upKey)));

    auto* handler = three.getAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
    EXPECT_EQ (handler->getTitle(), "Slot");
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "A");
    // The press action advances like Return: A to B.
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "B");
}

TEST_F (SwitchAndKeyTest, ADisabledSwitchIgnoresClicksAndKeysButStillReportsItsKeysHandled)
{
    offOn.setEnabled (false);
    SyntheticInput (offOn).click ({ 80, 12 });
    // While disabled, Return, left and right still return true, so they are consumed, yet they
    // change nothing.
    EXPECT_TRUE (offOn.keyPressed (press (juce::KeyPress::returnKey)));
    EXPECT_TRUE (offOn.keyPressed (press (juce::KeyPress::rightKey)));
    EXPECT_TRUE (offOn.keyPressed (press (juce::KeyPress::leftKey)));
    EXPECT_FALSE (offOn.keyPressed (press (juce::KeyPress::upKey)));
    offOn.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (offOn.getSelected(), 0);
    EXPECT_EQ (gestures.begins.load(), 0);

    single.setEnabled (false);
    EXPECT_TRUE (single.keyPressed (press (juce::KeyPress::returnKey)));
    // A one-label switch has no left or right, so those keys are passed on even while disabled.
    EXPECT_FALSE (single.keyPressed (press (juce::KeyPress::leftKey))) << "one label has no left";
    EXPECT_FALSE (single.keyPressed (press (juce::KeyPress::rightKey)));
}

TEST_F (SwitchAndKeyTest, TwoLabelSwitchIsAToggleButtonCheckedOnItsLastSegment)
{
    auto* handler = offOn.getAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (handler->getTitle(), "External sidechain");
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (offOn.getSelected(), 1);
    EXPECT_TRUE (handler->getCurrentState().isChecked());
    EXPECT_EQ (listen().getValue(), 1.0f);
    EXPECT_EQ (undoSteps(), 1);
}

TEST_F (SwitchAndKeyTest, ASwitchWithoutLabelsDoesNothing)
{
    // With no labels, every route to a change is ignored and onChange never fires.
    SegmentSwitch empty ({}, "Empty");
    empty.setSize (40, 20);
    int changes = 0;
    empty.onChange = [&] (int) { ++changes; };
    empty.select (0);
    empty.keyPressed (press (juce::KeyPress::returnKey));
    empty.createAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (changes, 0);
    // Painting into an image only has to complete with an empty label list.
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    empty.paintEntireComponent (g, false); // well and focus ring only
}

TEST_F (SwitchAndKeyTest, TheKeyActsOnPressAndOnReturnWithoutModifiers)
{
    SyntheticInput input (key);
    // Moving in first makes the key hovered, as the last check expects.
    input.move ({ 17, 17 });
    input.down ({ 17, 17 });
    EXPECT_EQ (keyPresses, 1) << "on press, not on release";
    input.up ({ 17, 17 });
    EXPECT_EQ (keyPresses, 1);

    // Return acts only without modifiers, and Space is not taken at all.
    EXPECT_FALSE (key.keyPressed (press (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (keyPresses, 1);
    EXPECT_TRUE (key.keyPressed (press (juce::KeyPress::returnKey)));
    EXPECT_EQ (keyPresses, 2);
    EXPECT_FALSE (key.keyPressed (press (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (key.isHovered());
}

TEST_F (SwitchAndKeyTest, TheKeyIsAToggleButtonOnlyWhenItHasALitState)
{
    // Without isOn the key is a plain button and cannot be checked.
    auto* plain = key.getAccessibilityHandler();
    EXPECT_EQ (plain->getRole(), juce::AccessibilityRole::button);
    EXPECT_FALSE (plain->getCurrentState().isCheckable());
    plain->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (keyPresses, 1);

    bool lit = false;
    PearlKey listenKey (juce::Path(), "Listen");
    // Setting isOn makes the key a toggle button whose checked state is read from the callback.
    listenKey.isOn = [&] { return lit; };
    listenKey.onClick = [&] { lit = !lit; };
    listenKey.setBounds (140, 60, 34, 34);
    host.addAndMakeVisible (listenKey);
    auto* handler = listenKey.getAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (handler->getTitle(), "Listen");
    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_TRUE (handler->getCurrentState().isChecked());

    // A disabled key does nothing, whoever presses it.
    listenKey.setEnabled (false);
    // The press goes through the same handler after disabling and leaves lit as it was.
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_TRUE (lit);
}
} // namespace
} // namespace zell::test
