/*
 * Tests ToggleChip, a two-state control that can be bound to a parameter and an undo manager or
 * left unbound, driven by synthetic mouse, key and accessibility input in a desktop window. A
 * bound chip turns each toggle into one host gesture and one undo step, and it follows changes
 * made to the parameter from elsewhere. An unbound chip just flips its own state. Its look runs
 * two fades, onAmount and hoverAmount, each with a current and a target value, which updateFrame
 * advances from frame times. The tests check the fade arithmetic, that painting stops once the
 * fades rest, and that the focus ring shows on all four sides.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "framework/editor/controls/ToggleChip.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// A chip that counts its paints.
struct CountingChip : ToggleChip
{
    using ToggleChip::ToggleChip;
    // Counts each paint, then draws as the chip normally would.
    void paint (juce::Graphics& g) override
    {
        ++paints;
        ToggleChip::paint (g);
    }
    int paints = 0;
};

struct ChipHolder : juce::Component
{
    explicit ChipHolder (ToggleChip& chipToHold)
        : chip (chipToHold)
    {
        addAndMakeVisible (chip);
        // The shared point "inside" (40, 11) falls within the 96 by 22 chip whether it is read in
        // the chip's own coordinates or the holder's, while x 150 lies past the chip's right edge
        // either way.
        chip.setBounds (20, 10, 96, 22);
    }
    // Only a reference is held, so the chip must outlive the holder; every test declares the chip
    // before its holder.
    ToggleChip& chip;
};

juce::AccessibilityHandler& accessibilityOf (juce::Component& c)
{
    // Throws rather than returning null, so a chip without a handler fails the test with a message
    // instead of a null dereference.
    auto* handler = c.getAccessibilityHandler();
    if (handler == nullptr)
        throw std::runtime_error ("no accessibility handler");
    return *handler;
}

const juce::Point<float> inside{ 40.0f, 11.0f };

// A chip bound to a parameter of a framework processor, in a window, with the host's view of the
// parameter's gestures.
struct BoundChipOnScreen
{
    // "bypass" selects the processor's separate bypass parameter, and any other id is looked up by
    // name. The undo history is cleared so the tests count only their own steps.
    explicit BoundChipOnScreen (const juce::String& parameterId = "bypass")
        : parameter (parameterId == "bypass" ? *processor.bypassParameter : processor.parameter (parameterId))
    {
        processor.undoManager.clearUndoHistory();
    }

    // Members are built in declaration order: processor, parameter, the chip bound to it, holder,
    // window, gesture counter, input. The tests unpack them in that same order with a structured
    // binding.
    test::EditorTestProcessor processor;
    juce::RangedAudioParameter& parameter;
    ToggleChip chip{ "Bypass", &parameter, &processor.undoManager };
    ChipHolder holder{ chip };
    test::DesktopWindow window{ holder, 200, 40 };
    test::GestureCounter gestures{ parameter };
    test::SyntheticInput input{ chip };
};
} // namespace

TEST (ToggleChip, AClickTogglesTheBoundParameterAsOneGestureAndOneUndoStep)
{
    BoundChipOnScreen screen;
    auto& [processor, parameter, chip, holder, window, gestures, input] = screen;
    auto& bypass = *processor.bypassParameter;
    juce::Array<bool> toggles;
    chip.onToggle = [&] (bool state) { toggles.add (state); };

    input.click (inside);
    EXPECT_TRUE (bypass.get());
    EXPECT_TRUE (chip.on);
    // target is set to 1 at once, while current only moves as later frames advance it.
    EXPECT_EQ (chip.onAmount.target, 1.0f);
    EXPECT_EQ (gestures.begins.load(), 1);
    EXPECT_EQ (gestures.ends.load(), 1);
    EXPECT_EQ (toggles, juce::Array<bool> ({ true }));
    EXPECT_FALSE (chip.hasKeyboardFocus (false)) << "a click does not take the focus";

    input.click (inside);
    EXPECT_FALSE (bypass.get());
    EXPECT_EQ (gestures.begins.load(), 2);
    EXPECT_EQ (gestures.ends.load(), 2);
    EXPECT_EQ (toggles, juce::Array<bool> ({ true, false }));

    // Each click is its own undo step.
    ASSERT_TRUE (processor.undoManager.undo());
    test::dispatchPending();
    EXPECT_TRUE (bypass.get());
    EXPECT_TRUE (chip.on) << "the chip follows the parameter";
    ASSERT_TRUE (processor.undoManager.undo());
    test::dispatchPending();
    EXPECT_FALSE (bypass.get());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (ToggleChip, BoundChipStartsInTheParametersStateAndFollowsIt)
{
    test::EditorTestProcessor processor;
    auto& listen = processor.parameter ("listen");
    // The parameter is set before the chip exists, so the chip must read its state when it is
    // built.
    listen.setValueNotifyingHost (1.0f);

    ToggleChip chip ("Listen", &listen, &processor.undoManager);
    EXPECT_TRUE (chip.on);
    EXPECT_EQ (chip.onAmount.current, 1.0f) << "no fade when it opens";

    // A change from elsewhere (automation, undo) moves the chip, which then fades.
    listen.setValueNotifyingHost (0.0f);
    // The change reaches the chip only once pending messages are dispatched. Its target then drops
    // to 0, while current stays at 1 until frames advance it.
    test::dispatchPending();
    EXPECT_FALSE (chip.on);
    EXPECT_EQ (chip.onAmount.target, 0.0f);
    EXPECT_EQ (chip.onAmount.current, 1.0f);
}

TEST (ToggleChip, AltClickRunsOnlyTheAltAction)
{
    BoundChipOnScreen screen;
    auto& [processor, parameter, chip, holder, window, gestures, input] = screen;
    auto& bypass = *processor.bypassParameter;
    int altClicks = 0, toggles = 0;
    chip.onToggle = [&] (bool) { ++toggles; };

    // A left click with Alt held.
    const auto alt = test::SyntheticInput::left (juce::ModifierKeys::altModifier);

    // Without an Alt action an Alt-click is a click.
    input.click (inside, alt);
    EXPECT_TRUE (bypass.get());
    EXPECT_EQ (toggles, 1);

    // Once onAltClick is set, the same Alt-click runs it instead of toggling and opens no gesture,
    // so begins stays at the one from the first click.
    chip.onAltClick = [&] { ++altClicks; };
    input.click (inside, alt);
    EXPECT_EQ (altClicks, 1);
    EXPECT_EQ (toggles, 1);
    EXPECT_TRUE (bypass.get()) << "no toggle";
    EXPECT_EQ (gestures.begins.load(), 1);
}

TEST (ToggleChip, ActsOnReleaseInsideOnly)
{
    // Unbound, with no parameter and no undo manager, so only the chip's own state changes.
    ToggleChip chip ("Delta", nullptr, nullptr);
    ChipHolder holder (chip);
    test::DesktopWindow window (holder, 200, 40);
    test::SyntheticInput input (chip);

    input.move (inside);
    input.down (inside);
    EXPECT_FALSE (chip.on) << "nothing on press";
    input.up (inside);
    EXPECT_TRUE (chip.on);
    // Moves the synthetic clock on 600 ms, keeping the second press apart from the first click.
    input.advanceTime (600);

    input.move (inside);
    input.down (inside);
    // Dragged to x 150, past the chip's right edge, and released there.
    input.drag ({ 150.0f, 11.0f });
    input.up ({ 150.0f, 11.0f });
    EXPECT_TRUE (chip.on) << "released outside: no toggle";
}

TEST (ToggleChip, ReturnAndAccessibilityPressToggle)
{
    ToggleChip chip ("Match", nullptr, nullptr);
    ChipHolder holder (chip);
    test::DesktopWindow window (holder, 200, 40);
    int toggles = 0;
    chip.onToggle = [&] (bool) { ++toggles; };

    chip.grabKeyboardFocus();
    EXPECT_TRUE (test::pumpUntil ([&] { return chip.hasKeyboardFocus (false); }));
    test::SyntheticInput input (chip);
    // Return on the focused chip toggles it and reports the key as used; space is refused and
    // changes nothing.
    EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (chip.on);
    EXPECT_FALSE (chip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "other keys are passed on";
    EXPECT_TRUE (chip.on);

    // The handler reports a checkable toggle button titled with the chip's text and checked while
    // the chip is on. Its press action toggles the chip off, which makes two toggles in all.
    auto& handler = accessibilityOf (chip);
    EXPECT_EQ (handler.getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (handler.getTitle(), juce::String ("Match"));
    EXPECT_TRUE (handler.getCurrentState().isCheckable());
    EXPECT_TRUE (handler.getCurrentState().isChecked());
    EXPECT_TRUE (handler.getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_FALSE (chip.on);
    EXPECT_FALSE (handler.getCurrentState().isChecked());
    EXPECT_TRUE (handler.getCurrentState().isCheckable());
    EXPECT_EQ (toggles, 2);
}

// The ring must show along every side, not only at the corners the pill leaves free inside the bounds.
TEST (ToggleChip, ItsFocusRingShowsAlongEverySide)
{
    ToggleChip chip ("Bypass", nullptr, nullptr);
    ChipHolder holder (chip);
    test::DesktopWindow window (holder, 200, 40);
    // At scale 2 the 96 by 22 chip gives a 192 by 44 image, so the bands below are measured in
    // device pixels.
    const auto unfocused = chip.createComponentSnapshot (chip.getLocalBounds(), true, 2.0f);
    chip.grabKeyboardFocus();
    ASSERT_TRUE (test::pumpUntil ([&] { return chip.hasKeyboardFocus (false); }));
    const auto focused = chip.createComponentSnapshot (chip.getLocalBounds(), true, 2.0f);

    // How far a band of pixels a few device pixels deep at one side changes with the focus.
    const auto changeAlong = [&] (juce::Rectangle<int> band)
    {
        // Counts the pixels in the band whose brightness differs by more than 0.1 between the
        // unfocused and focused snapshots.
        int changed = 0;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
            {
                const auto a = unfocused.getPixelAt (x, y), b = focused.getPixelAt (x, y);
                changed += std::abs (a.getBrightness() - b.getBrightness()) > 0.1f ? 1 : 0;
            }
        return changed;
    };
    const int w = focused.getWidth(), h = focused.getHeight();
    struct Side
    {
        const char* name;
        juce::Rectangle<int> band;
    };
    // Each band is 6 device pixels deep at its side and spans the middle third of that side, away
    // from the corners. With w = 192, the top band runs from x 64 to 127 over rows 0 to 5, which
    // is 384 pixels.
    for (const auto& side : { Side{ "top", { w / 3, 0, w / 3, 6 } }, Side{ "bottom", { w / 3, h - 6, w / 3, 6 } },
                              Side{ "left", { 0, h / 3, 6, h / 3 } }, Side{ "right", { w - 6, h / 3, 6, h / 3 } } })
    {
        SCOPED_TRACE (side.name);
        // More than an eighth of a band must change: over 48 pixels of the top band's 384, and
        // over 10 of a side band's 6 by 14.
        EXPECT_GT (changeAlong (side.band), side.band.getWidth() * side.band.getHeight() / 8)
            << "the focus ring is cut off along this side";
    }
}

TEST (ToggleChip, ADisabledChipIgnoresMouseKeysAndAccessibilityPresses)
{
    BoundChipOnScreen screen ("listen");
    auto& [processor, listen, chip, holder, window, gestures, input] = screen;
    int toggles = 0, altClicks = 0;
    chip.onToggle = [&] (bool) { ++toggles; };
    chip.onAltClick = [&] { ++altClicks; };

    input.move (inside);
    // Hovering sets the hover fade's target to 1, and disabling resets it to 0.
    EXPECT_EQ (chip.hoverAmount.target, 1.0f);
    chip.setEnabled (false);
    EXPECT_EQ (chip.hoverAmount.target, 0.0f) << "disabling drops the hover";

    // Every way to act is tried: click, Alt-click, Return and the accessibility press. None may
    // toggle, call back or open a gesture, and "listen" must still read 0 afterwards.
    input.click (inside);
    input.click (inside, test::SyntheticInput::left (juce::ModifierKeys::altModifier));
    EXPECT_FALSE (chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    accessibilityOf (chip).getActions().invoke (juce::AccessibilityActionType::press);

    EXPECT_FALSE (chip.on);
    EXPECT_EQ (listen.getValue(), 0.0f);
    EXPECT_EQ (toggles, 0);
    EXPECT_EQ (altClicks, 0);
    EXPECT_EQ (gestures.begins.load(), 0);

    // Leaving and re-entering while disabled must not raise the hover again.
    input.move ({ 150.0f, 11.0f });
    input.move (inside);
    EXPECT_EQ (chip.hoverAmount.target, 0.0f) << "no hover while disabled";

    chip.setEnabled (true);
    input.click (inside);
    EXPECT_TRUE (chip.on) << "the probe works once enabled";
}

TEST (ToggleChip, FadesFollowTheFrameTimeRule)
{
    ToggleChip chip ("Delta", nullptr, nullptr);
    // toggle flips the state at once, while the on fade starts from 0.
    chip.toggle();
    EXPECT_TRUE (chip.on) << "the state flips at once";
    EXPECT_EQ (chip.onAmount.current, 0.0f) << "the look fades";

    // The fade closes its gap to the target by a factor of exp(-dt / 70 ms) per frame. The first
    // frame has no earlier time, so it counts 1/60 s, about 16.7 ms: 1 - exp(-0.238) is about
    // 0.212.
    const auto afterFirst = 1.0f - std::exp (-1000.0f / 60.0f / 70.0f);
    chip.updateFrame (500.0);
    EXPECT_NEAR (chip.onAmount.current, afterFirst, 1.0e-5f) << "the first frame counts 1/60 s";

    // Half a second has passed, but only 0.1 s counts. The gap of 0.788 times exp(-100 / 70),
    // about 0.240, leaves about 0.189, so current is about 0.811.
    chip.updateFrame (500.5); // a stall: 0.1 s only
    const auto afterStall = 1.0f - (1.0f - afterFirst) * std::exp (-100.0f / 70.0f);
    EXPECT_NEAR (chip.onAmount.current, afterStall, 1.0e-5f);

    chip.updateFrame (500.2); // earlier than the last frame: no time passes
    EXPECT_NEAR (chip.onAmount.current, afterStall, 1.0e-6f);

    // About 70 ms of further frames and it is nearly there; it then lands exactly.
    double t = 500.2;
    // At most 60 more frames, 1/60 s apart; the loop stops as soon as current is exactly 1.
    for (int i = 0; i < 60 && chip.onAmount.current != 1.0f; ++i)
        chip.updateFrame (t += 1.0 / 60.0);
    EXPECT_EQ (chip.onAmount.current, 1.0f);
}

TEST (ToggleChip, RepaintsOnlyWhileItsFadesMove)
{
    CountingChip chip ("Match", nullptr, nullptr);
    ChipHolder holder (chip);
    test::DesktopWindow window (holder, 200, 40);
    // The window's first exposes may come late on a busy machine: wait until painting has settled.
    for (int previous = -1, i = 0; i < 30 && chip.paints != previous; ++i)
    {
        // Pumps 9 frames at a time until a batch adds no paint, giving up after 30 batches.
        previous = chip.paints;
        test::pumpFrames (holder, 9);
    }

    const auto atRest = chip.paints;
    // 18 frames with nothing moving must add no paint.
    test::pumpFrames (holder, 18);
    EXPECT_EQ (chip.paints, atRest) << "a resting chip repaints nothing";

    chip.toggle();
    // Waits for the on fade to finish; more than 3 new paints show that it was redrawn while it
    // moved.
    ASSERT_TRUE (test::pumpUntil ([&] { return chip.onAmount.current == 1.0f; }));
    EXPECT_GT (chip.paints, atRest + 3) << "the fade is drawn frame by frame";

    // A few frames let any paint still due after the fade landed go through before the count is
    // taken.
    test::pumpFrames (holder, 3);
    const auto settled = chip.paints;
    test::pumpFrames (holder, 18);
    EXPECT_EQ (chip.paints, settled);
}
} // namespace zell
