/*
 * Checks the knob's accessibility interface using the shared knob fixture, which shows a gain knob
 * in decibels. The tests cover the slider role, the title taken from the help text, and a
 * normalised 0 to 1 value interface with a 0.01 step whose text matches the parameter's own. Each
 * set through that interface is one clamped gesture and one undo step, unreadable text is refused
 * with no gesture, and the show-menu action opens the knob's popup menu.
 */
#include "framework/editor/common/HelpText.h"
#include "tests/framework/editor/controls/KnobTestFixture.h"
#include "tests/support/PopupMenuTestSupport.h"

namespace zell::test
{
namespace
{
using KnobAccessibilityTest = KnobFixture;

TEST_F (KnobAccessibilityTest, IsASliderWithTitleDescriptionRangeAndStep)
{
    // As with IconButton, the title is the help text before the colon.
    zell::setHelpText (*knob, "Gain: level after the band");
    auto* handler = knob->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getTitle(), "Gain");
    EXPECT_EQ (handler->getDescription(), "Gain: level after the band");

    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_FALSE (value->isReadOnly());
    const auto range = value->getRange();
    EXPECT_TRUE (range.isValid());
    EXPECT_EQ (range.getMinimumValue(), 0.0);
    EXPECT_EQ (range.getMaximumValue(), 1.0);
    EXPECT_EQ (range.getInterval(), 0.01);

    setNormalised (parameter().convertTo0to1 (-6.0f));
    EXPECT_NEAR (value->getCurrentValue(), normalised(), 1.0e-6);
    // The value text is the parameter's getText with a 32-character limit, the same text the copy
    // action puts on the clipboard.
    EXPECT_EQ (value->getCurrentValueAsString(), parameter().getText (normalised(), 32));
}

TEST_F (KnobAccessibilityTest, SettingTheValueIsOneGestureAndClamped)
{
    auto* value = knob->getAccessibilityHandler()->getValueInterface();
    // Values outside 0 to 1 are clamped to the ends, not refused.
    value->setValue (1.7);
    EXPECT_FLOAT_EQ (normalised(), 1.0f);
    value->setValue (-0.3);
    EXPECT_FLOAT_EQ (normalised(), 0.0f);
    value->setValueAsString ("-6 dB");
    EXPECT_NEAR (real(), -6.0f, 1.0e-3f);
    // Three sets through the interface, each counted as its own begin, end and undo step.
    EXPECT_EQ (gestures->begins.load(), 3);
    EXPECT_EQ (gestures->ends.load(), 3);
    EXPECT_EQ (undoSteps(), 3);

    // A text that names no value is refused as typing refuses it: no gesture at all.
    for (const auto* text : { "--5", "-6 ms", "abc" })
    {
        // These texts fail the same check as typed text, so the value stays at −6 dB and no
        // gesture begins.
        value->setValueAsString (text);
        EXPECT_NEAR (real(), -6.0f, 1.0e-3f) << text;
    }
    EXPECT_EQ (gestures->begins.load(), 3);
}

TEST_F (KnobAccessibilityTest, ItsActionOpensTheMenu)
{
    auto* handler = knob->getAccessibilityHandler();
    // invoke returns true only when the knob supplies a show-menu action.
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::showMenu));
    auto* menu = waitForOpenMenuWindow();
    ASSERT_NE (menu, nullptr);
    // The first menu entry is the parameter's name.
    EXPECT_EQ (menuItems (*menu).front().title, "Gain");
    dismissMenus();
}
} // namespace
} // namespace zell::test
