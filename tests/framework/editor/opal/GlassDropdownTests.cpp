/*
 * Exercises GlassDropdown bound to the test processor's "mode" choice parameter through
 * ChoiceAttachment, inside a focused desktop window. The dropdown, attachment and gesture counter
 * are members, so all exist before the constructor body places and shows the dropdown. The tests
 * check that text, help and accessibility follow the parameter, even when it is set from another
 * thread. They check that arrow keys and popup choices each make exactly one gesture and one undo
 * step, and that a disabled, destroyed or unbound dropdown changes nothing.
 */
#include <thread>

#include <gtest/gtest.h>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/opal/ChoiceAttachment.h"
#include "framework/editor/opal/GlassDropdown.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PopupMenuTestSupport.h"

namespace zell::test
{
namespace
{
using zell::opal::ChoiceAttachment;
using zell::opal::GlassDropdown;

// A "mode" drop-down in a window, bound to the test processor's choice parameter.
class GlassDropdownTest : public ::testing::Test
{
protected:
    // Clearing the undo history last drops anything recorded while the attachment was set up, so
    // undoSteps() starts at zero in every test.
    GlassDropdownTest()
    {
        dropdown->setBounds (20, 20, 150, 26);
        host.addAndMakeVisible (*dropdown);
        window = std::make_unique<DesktopWindow> (host, 200, 80);
        host.setTopLeftPosition (700, 420);
        focusWindow (host);
        processor.undoManager.clearUndoHistory();
    }

    // Open menus are dismissed before the window goes, so no popup stays open into the next test.
    ~GlassDropdownTest() override
    {
        dismissMenus();
        window.reset();
    }

    // The dynamic_cast result is dereferenced unchecked, so this requires "mode" to be an
    // AudioParameterChoice in EditorTestProcessor.
    juce::AudioParameterChoice& mode() const
    {
        return *dynamic_cast<juce::AudioParameterChoice*> (&processor.parameter ("mode"));
    }

    // Counts the undo manager's descriptions; with the history cleared in the constructor, each
    // committed change the dropdown makes adds one.
    int undoSteps() const { return processor.undoManager.getUndoDescriptions().size(); }

    // Calls keyPressed directly instead of sending a key event, so the result is whether the
    // dropdown claimed the key; the text character is 0.
    bool key (int code, juce::ModifierKeys mods = {}) { return dropdown->keyPressed (juce::KeyPress (code, mods, 0)); }

    EditorTestProcessor processor;
    juce::Component host;
    // Held by unique_ptr so a test can destroy the dropdown while the attachment lives on, as one
    // test does.
    std::unique_ptr<GlassDropdown> dropdown = std::make_unique<GlassDropdown>();
    // The help strings go by choice index: the first for index 0 (Split Band), the second for
    // index 1 (Wide Band).
    std::unique_ptr<ChoiceAttachment> attachment =
        std::make_unique<ChoiceAttachment> (*dropdown, mode(), &processor.undoManager,
                                            juce::StringArray{ "Mode: split band help", "Mode: wide band help" });
    // Built after the attachment, so it sees only gestures begun from this point on.
    GestureCounter gestures{ processor.parameter ("mode") };
    std::unique_ptr<DesktopWindow> window;
};

TEST_F (GlassDropdownTest, ShowsTheChoiceAndItsHelpAndFollowsTheParameter)
{
    EXPECT_EQ (dropdown->getText(), "Split Band");
    EXPECT_EQ (getHelpText (*dropdown), "Mode: split band help");
    EXPECT_EQ (dropdown->getTitle(), "Mode");

    // Host automation from another thread: the drop-down hears it on the message thread.
    std::thread automation ([this] { mode().setValueNotifyingHost (1.0f); });
    // Joining only ends the parameter change; the dropdown's update arrives later on the message
    // thread, so pumpUntil runs the message loop until the help text matches.
    automation.join();
    ASSERT_TRUE (pumpUntil ([this] { return getHelpText (*dropdown) == "Mode: wide band help"; }));
    EXPECT_EQ (dropdown->getText(), "Wide Band");
    EXPECT_EQ (dropdown->getAccessibilityHandler()->getDescription(), "Mode: wide band help");
    EXPECT_EQ (gestures.begins.load(), 0) << "a parameter change never echoes back as a gesture";
}

TEST_F (GlassDropdownTest, AnIndexBeyondTheHelpTextsKeepsThePreviousHelp)
{
    auto shortHelp = std::make_unique<GlassDropdown>();
    ChoiceAttachment onlyFirst (*shortHelp, mode(), &processor.undoManager, { "only the first has help" });
    // With one help string, index 1 has none, and the help shown for index 0 must stay instead of
    // being cleared.
    shortHelp->setIndex (1);
    EXPECT_EQ (getHelpText (*shortHelp), "only the first has help");
}

TEST_F (GlassDropdownTest, ArrowKeysStepOneChoiceAsOneUndoStepAndStopAtTheEnds)
{
    struct Case
    {
        const char* name;
        int key;
        int expectedIndex;
        int expectedUndoSteps;
    };
    using K = juce::KeyPress;
    // Each case runs on the state the previous one left, so the counts are cumulative; presses at
    // either end return true but add no step, gesture or index change.
    const Case cases[] = {
        { "up at the first choice: handled, nothing changes", K::upKey, 0, 0 },
        { "left at the first choice", K::leftKey, 0, 0 },
        { "down selects the second", K::downKey, 1, 1 },
        { "right at the last choice", K::rightKey, 1, 1 },
        { "up goes back", K::upKey, 0, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (key (c.key, juce::ModifierKeys::shiftModifier)) << "modifiers are ignored";
        EXPECT_EQ (mode().getIndex(), c.expectedIndex);
        EXPECT_EQ (undoSteps(), c.expectedUndoSteps);
        // Each step is one whole begin/end gesture pair, so begins and ends both equal the undo
        // count.
        EXPECT_EQ (gestures.begins.load(), c.expectedUndoSteps);
        EXPECT_EQ (gestures.ends.load(), c.expectedUndoSteps);
    }
    EXPECT_FALSE (key ('a')) << "other keys are passed on";
    EXPECT_FALSE (key (K::tabKey));
}

TEST_F (GlassDropdownTest, ReturnOpensThePopupAtLeastAsWideAsTheDropdownWithTheCurrentChoiceTicked)
{
    // Selecting index 1 first and dispatching pending messages makes the tick follow the parameter
    // rather than the default first choice.
    mode().setValueNotifyingHost (1.0f);
    dispatchPending();
    EXPECT_TRUE (key (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier));
    // waitForOpenMenuWindow gives null when no popup appears, hence the ASSERT before the menu is
    // used.
    auto* menu = waitForOpenMenuWindow();
    ASSERT_NE (menu, nullptr);
    EXPECT_GE (menu->getWidth(), dropdown->getWidth());

    const auto items = menuItems (*menu);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].title, "Split Band");
    EXPECT_FALSE (items[0].ticked);
    EXPECT_EQ (items[1].title, "Wide Band");
    EXPECT_TRUE (items[1].ticked);
}

TEST_F (GlassDropdownTest, ClickOpensThePopupAndAChoiceIsOneUndoStep)
{
    // (40, 13) lies inside the 150 x 26 dropdown, at its vertical centre.
    SyntheticInput (*dropdown).click ({ 40, 13 });
    auto* menu = waitForOpenMenuWindow();
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (chooseMenuItem (*menu, "Wide Band"));
    // The chosen item takes effect on the message thread, so the loop is pumped until the
    // parameter reaches index 1.
    ASSERT_TRUE (pumpUntil ([this] { return mode().getIndex() == 1; }));
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (gestures.begins.load(), 1);
    EXPECT_EQ (gestures.ends.load(), 1);
    EXPECT_EQ (getHelpText (*dropdown), "Mode: wide band help");

    // Undoing the one step restores index 0, so the choice was recorded as a single transaction.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (mode().getIndex(), 0);
}

TEST_F (GlassDropdownTest, AChoiceAfterTheDropdownIsGoneDoesNothing)
{
    dropdown->showPopup();
    auto* menu = waitForOpenMenuWindow();
    ASSERT_NE (menu, nullptr);
    auto items = menuItems (*menu);
    dropdown.reset(); // the attachment stays, as while an editor tears down
    for (auto& item : items)
        if (item.title == "Wide Band")
            item.handler->getActions().invoke (juce::AccessibilityActionType::press);
    // The press goes to a handler taken from the menu before the dropdown was destroyed; once
    // deferred callbacks have run, the parameter must still be at index 0 and no gesture may have
    // begun.
    settle (host);
    EXPECT_EQ (mode().getIndex(), 0);
    EXPECT_EQ (gestures.begins.load(), 0);
    attachment.reset();
}

TEST_F (GlassDropdownTest, DisabledItIgnoresKeysAndOpensNothing)
{
    dropdown->setEnabled (false);
    EXPECT_FALSE (key (juce::KeyPress::returnKey));
    EXPECT_FALSE (key (juce::KeyPress::downKey));
    SyntheticInput (*dropdown).click ({ 40, 13 });
    // showPopup is called directly as well as through the click, so both routes are shown to open
    // nothing while disabled.
    dropdown->showPopup();
    settle (host);
    EXPECT_EQ (findOpenMenuWindow(), nullptr);
    EXPECT_EQ (mode().getIndex(), 0);
}

TEST_F (GlassDropdownTest, WithoutCallbacksItDoesNothing)
{
    GlassDropdown bare;
    // An unbound dropdown still claims Return, though no menu opens, but declines arrows, since
    // stepping needs the index callbacks.
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (bare.keyPressed (juce::KeyPress (juce::KeyPress::downKey))) << "no index callbacks, no step";
    settle (host);
    EXPECT_EQ (findOpenMenuWindow(), nullptr);
    // A fresh handler is made because the bare dropdown is never added to a window; its value is
    // the empty text.
    EXPECT_EQ (bare.createAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "");
}

TEST_F (GlassDropdownTest, IsAComboBoxWithItsTextAsValueAndPressOpensThePopup)
{
    // Help set by hand becomes the accessibility description, replacing the attachment's
    // per-choice text.
    zell::setHelpText (*dropdown, "Mode: how the band is turned down");
    auto* handler = dropdown->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::comboBox);
    EXPECT_EQ (handler->getTitle(), "Mode");
    EXPECT_EQ (handler->getDescription(), "Mode: how the band is turned down");
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Split Band");
    handler->getValueInterface()->setValueAsString ("Wide Band");
    EXPECT_EQ (mode().getIndex(), 0) << "the text value is read-only";

    // The press action opens the popup, just as Return and a click do.
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_NE (waitForOpenMenuWindow(), nullptr);
}
} // namespace
} // namespace zell::test
