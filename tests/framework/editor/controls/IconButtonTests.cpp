/*
 * Drives IconButton through a real desktop window with synthetic mouse and key input and its
 * accessibility handler. The tests check when a click runs onClick, which is only on a release
 * inside while the button is both active and enabled. They check that Return is always reported as
 * used, how the accessible title is split from the help text, and how the hover fill and icon
 * colour follow the state.
 */
#include <gtest/gtest.h>

#include "framework/editor/controls/IconButton.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/Theme.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// Puts the button at (10, 10) in a 28 × 28 box inside a parent component, so it has a parent and a
// place in the window.
struct ButtonHolder : juce::Component
{
    explicit ButtonHolder (IconButton& b)
        : button (b)
    {
        addAndMakeVisible (button);
        button.setBounds (10, 10, 28, 28);
    }
    IconButton& button;
};

// Both points are in the button's own coordinates, since the input is aimed at the button: inside
// is near its middle, and outside is 80 px across, past its 28 px width.
const juce::Point<float> inside{ 14.0f, 14.0f };
const juce::Point<float> outside{ 80.0f, 14.0f };
} // namespace

TEST (IconButton, ClicksOnReleaseInsideWhenActiveAndEnabled)
{
    IconButton button (powerIconPath(), "Undo: take back the last change");
    ButtonHolder holder (button);
    test::DesktopWindow window (holder, 120, 50);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    test::SyntheticInput input (button);

    input.click (inside);
    EXPECT_EQ (clicks, 1);
    // Clicking must leave the keyboard focus where it was.
    EXPECT_FALSE (button.hasKeyboardFocus (false)) << "a click does not take the focus";

    // Pressed, dragged off and released outside: no click.
    input.move (inside);
    input.down (inside);
    EXPECT_TRUE (button.isPressed());
    input.drag (outside);
    // Releasing outside after dragging off clears the pressed state without running onClick.
    input.up (outside);
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (clicks, 1);
    input.advanceTime (600);

    // Inactive (nothing to undo): nothing happens.
    button.active = false;
    // active is a separate flag from setEnabled; when it is false, clicks are ignored even though
    // the component stays enabled.
    input.click (inside);
    EXPECT_EQ (clicks, 1);
    button.active = true;

    button.setEnabled (false);
    input.click (inside);
    EXPECT_EQ (clicks, 1);
    // A disabled button also drops its hover and pressed states.
    EXPECT_FALSE (button.isHovered());
    EXPECT_FALSE (button.isPressed());
    button.setEnabled (true);
    input.click (inside);
    EXPECT_EQ (clicks, 2);
}

TEST (IconButton, ReturnPressesAndIsAlwaysReportedAsUsed)
{
    IconButton button (powerIconPath(), "Save");
    ButtonHolder holder (button);
    test::DesktopWindow window (holder, 120, 50);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.grabKeyboardFocus();
    EXPECT_TRUE (test::pumpUntil ([&] { return button.hasKeyboardFocus (false); }));
    test::SyntheticInput input (button);
    // Return on a focused, active, enabled button runs onClick once, and input.key reports the key
    // as used.
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (clicks, 1);
    // Other keys are not used, so they can pass on to the parent.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress ('a')));

    button.active = false;
    // Return is still reported as used when the button is inactive, disabled or has no onClick, so
    // it never reaches another handler.
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    button.active = true;
    button.setEnabled (false);
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (clicks, 1) << "used but nothing done";

    button.onClick = nullptr;
    button.setEnabled (true);
    // A null onClick must not be called; the key is still reported as used.
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "no action set";
}

TEST (IconButton, AccessibilityNamesAndPresses)
{
    IconButton button (powerIconPath(), "Next preset: load the one after this");
    ButtonHolder holder (button);
    test::DesktopWindow window (holder, 120, 50);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    auto* handler = button.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    // The accessible title is the help text up to the colon, while the description and the
    // zellHelp property keep the whole text.
    EXPECT_EQ (handler->getTitle(), juce::String ("Next preset"));
    EXPECT_EQ (handler->getDescription(), juce::String ("Next preset: load the one after this"));
    EXPECT_EQ (button.getProperties()["zellHelp"].toString(), juce::String ("Next preset: load the one after this"));

    // The accessibility press follows the same rule as a mouse click: it works only when the
    // button is active and enabled.
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (clicks, 1);
    button.active = false;
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (clicks, 1) << "inactive";
    button.active = true;
    button.setEnabled (false);
    handler->getActions().invoke (juce::AccessibilityActionType::press);
    EXPECT_EQ (clicks, 1) << "disabled";

    IconButton untitled (powerIconPath(), "Settings");
    // With no colon, the whole help text becomes the title.
    EXPECT_EQ (untitled.getTitle(), juce::String ("Settings")) << "no colon: the whole text";
}

TEST (IconButton, HoverFillAndIconColourFollowTheState)
{
    applySkin (Skin::opal);
    const auto& theme = currentTheme();
    juce::Path bar;
    bar.startNewSubPath (2.0f, 12.0f);
    bar.lineTo (22.0f, 12.0f);
    IconButton button (bar, "Undo");
    ButtonHolder holder (button);
    button.setSize (60, 60); // the line covers rows 29 and 30 fully
    test::DesktopWindow window (holder, 120, 80);
    test::SyntheticInput input (button);
    input.move (outside);

    // Each sample renders the button afresh, so it reflects the state at that moment.
    auto pixel = [&] (int x, int y) { return test::renderComponent (button).getPixelAt (x, y); };
    const juce::Point<int> corner (3, 3), iconCentre (30, 30);

    // At rest the corner is fully transparent and the icon is drawn in the theme's dim text
    // colour.
    EXPECT_EQ (pixel (corner.x, corner.y).getAlpha(), 0) << "no fill at rest";
    EXPECT_EQ (pixel (iconCentre.x, iconCentre.y), theme.textDim);

    input.move (inside);
    EXPECT_TRUE (button.isHovered());
    // The hover fill is expected at 70 % opacity, about 178 out of 255, allowing for rounding.
    EXPECT_NEAR (pixel (corner.x, corner.y).getAlpha(), 0.7f * 255, 2) << "hover fill";
    EXPECT_EQ (pixel (iconCentre.x, iconCentre.y), theme.text);

    input.down (inside);
    EXPECT_EQ (pixel (corner.x, corner.y).getAlpha(), 255) << "pressed fill";
    input.up (inside);

    button.active = false;
    // The pointer is still over the button after the release, yet an inactive button shows no
    // hover fill and draws its icon in the disabled text colour.
    EXPECT_EQ (pixel (corner.x, corner.y).getAlpha(), 0) << "inactive: no hover fill";
    EXPECT_EQ (pixel (iconCentre.x, iconCentre.y), theme.textDisabled);
}
} // namespace zell
