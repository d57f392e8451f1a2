/*
 * Renders every state of the ToggleChip and IconButton controls side by side in a real desktop
 * window and saves the images as snapshots. Most states are set directly on the controls'
 * smoothers and flags. Hover, press and focus come from synthetic input and real keyboard focus.
 * It then samples fill pixels from the 2× render to check the accent tint, the danger tint, the
 * resting and hover fills, and the faded disabled fill against the current theme.
 */
#include <gtest/gtest.h>

#include "framework/editor/controls/IconButton.h"
#include "framework/editor/controls/ToggleChip.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/Theme.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// An open left-pointing chevron made of two strokes, used as the icon of several buttons.
juce::Path chevronLeft()
{
    juce::Path p;
    p.startNewSubPath (15.0f, 5.0f);
    p.lineTo (8.0f, 12.0f);
    p.lineTo (15.0f, 19.0f);
    return p;
}

// Every state of both controls side by side on the editor's background.
struct Board : juce::Component
{
    // Lays out a test board with two rows of controls. The top row holds six 96 px chips on a 104
    // px pitch (x = 10, 114, … 530) and then the 18 px narrow chip at x = 634, ending at 652
    // inside the 660 px board. The bottom row holds five 28 px buttons on a 40 px pitch at y = 44.
    Board()
    {
        for (auto* chip : { &matchOff, &matchOn, &bypassOff, &bypassOn, &deltaHovered, &deltaDisabled, &narrow })
            addAndMakeVisible (chip);
        for (auto* button : { &resting, &hovered, &pressed, &inactive, &focused })
            addAndMakeVisible (button);

        setOn (matchOn);
        for (auto* bypass : { &bypassOff, &bypassOn, &narrow })
        {
            // The three bypass chips show the power icon and the danger styling; only bypassOn is
            // also switched on.
            bypass->icon = powerIconPath();
            bypass->showIcon = true;
            bypass->danger = true;
        }
        setOn (bypassOn);
        // Setting both current and target to 1 puts the hover smoother at rest already, so the
        // chip renders fully hovered without a pointer or any frames.
        deltaHovered.hoverAmount.current = deltaHovered.hoverAmount.target = 1.0f;
        deltaDisabled.setEnabled (false);
        inactive.active = false;

        int x = 10;
        for (auto* chip : { &matchOff, &matchOn, &bypassOff, &bypassOn, &deltaHovered, &deltaDisabled })
        {
            chip->setBounds (x, 10, 96, 22);
            x += 104;
        }
        // Too narrow for its label, this chip shows how the text and icon fit in 18 px.
        narrow.setBounds (x, 10, 18, 22);
        x = 10;
        for (auto* button : { &resting, &hovered, &pressed, &inactive, &focused })
        {
            button->setBounds (x, 44, 28, 28);
            x += 40;
        }
        setSize (660, 84);
    }

    // Sets the on flag and pins the onAmount smoother at 1, so the chip draws its final on state
    // at once instead of fading in.
    static void setOn (ToggleChip& chip)
    {
        chip.on = true;
        chip.onAmount.current = chip.onAmount.target = 1.0f;
    }

    void paint (juce::Graphics& g) override { g.fillAll (palette::ink); }

    ToggleChip matchOff{ "Match", nullptr, nullptr }, matchOn{ "Match +1.5", nullptr, nullptr },
        bypassOff{ "Bypass", nullptr, nullptr }, bypassOn{ "Bypass", nullptr, nullptr },
        deltaHovered{ "Delta", nullptr, nullptr }, deltaDisabled{ "Delta", nullptr, nullptr },
        narrow{ "Bypass", nullptr, nullptr };
    // The buttons named hovered, pressed and focused get those states only from the input in the
    // test; the names alone set nothing.
    IconButton resting{ chevronLeft(), "Previous preset" }, hovered{ chevronLeft(), "Previous preset" },
        pressed{ powerIconPath(), "Undo" }, inactive{ powerIconPath(), "Undo" }, focused{ chevronLeft(), "Next" };
};
} // namespace

TEST (ControlSnapshots, ChipsAndIconButtonsInEveryState)
{
    applySkin (Skin::opal);
    Board board;
    test::DesktopWindow window (board);
    test::SyntheticInput input (board);

    // Hover and press come from real input; the focus ring from real focus.
    input.move (board.getLocalPoint (&board.hovered, juce::Point<float> (14.0f, 14.0f)));
    EXPECT_TRUE (board.hovered.isHovered());
    board.focused.grabKeyboardFocus();
    // Focus arrives through the window system asynchronously, so the test pumps messages until it
    // holds.
    EXPECT_TRUE (test::pumpUntil ([&] { return board.focused.hasKeyboardFocus (false); }));
    test::settle (board);
    // The first snapshot is rendered at scale 2 before anything is pressed, so it shows the
    // resting, hovered and focused buttons, and the chip fill samples below come from it.
    const auto snapshot = test::renderComponent (board, 2.0f);
    test::saveSnapshot (snapshot, "controls-chips-and-icon-buttons");

    input.move (board.getLocalPoint (&board.pressed, juce::Point<float> (14.0f, 14.0f)));
    // The pressed button gets its own snapshot, and the button is released afterwards so no mouse
    // button stays down.
    input.down (board.getLocalPoint (&board.pressed, juce::Point<float> (14.0f, 14.0f)));
    EXPECT_TRUE (board.pressed.isPressed());
    test::saveSnapshot (test::renderComponent (board, 2.0f), "controls-icon-button-pressed");
    input.up (board.getLocalPoint (&board.pressed, juce::Point<float> (14.0f, 14.0f)));

    // The on state is tinted in the accent, a danger chip in red, a disabled chip is faded.
    const auto& theme = currentTheme();
    // Samples 6 px in from a chip's left edge at half its 22 px height, doubled for the 2× render.
    // For matchOff at (10, 10) that is pixel (32, 42).
    auto fillOf = [&] (ToggleChip& chip)
    { return snapshot.getPixelAt ((chip.getX() + 6) * 2, (chip.getY() + 11) * 2); };
    EXPECT_GT (fillOf (board.matchOn).getBlue(), fillOf (board.matchOff).getBlue());
    EXPECT_GT (fillOf (board.bypassOn).getRed(), fillOf (board.bypassOff).getRed() + 10);
    EXPECT_EQ (fillOf (board.matchOff), theme.control);
    EXPECT_EQ (fillOf (board.deltaHovered), theme.controlHover);
    // A disabled chip is expected to be the background ink blended 40 % toward the normal control
    // fill.
    EXPECT_EQ (fillOf (board.deltaDisabled), palette::ink.interpolatedWith (theme.control, 0.4f));
}
} // namespace zell
