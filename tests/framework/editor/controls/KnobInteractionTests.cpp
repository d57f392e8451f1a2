/*
 * Drives a real Knob, built by the shared fixture, with synthetic mouse, wheel and key input. The
 * fixture supplies the knob, a neighbour, a host component, gesture counters and the undo manager.
 * Each group checks drag arithmetic, wheel notches, keys, clicks and the menu, that every action
 * is exactly one host gesture and one undo step, and how the drawn value follows or glides toward
 * the parameter. Ending a drag by disabling or destroying the knob must still close the gesture
 * and give back the mouse.
 */
#include <thread>
#include <vector>

#include "tests/framework/editor/controls/KnobTestFixture.h"
#include "tests/support/PopupMenuTestSupport.h"

namespace zell::test
{
namespace
{
// Tolerance for normalised values.
constexpr float tolerance = 1.0e-4f;
// The wheel delta of one notch, so the wheel tests line up with the notch counting.
const float notch = wheelNotchDelta;

using KnobDragTest = KnobFixture;

// One drag: press at the dial's centre, move through the steps (offsets from the press, with Shift or
// not), release. The value is checked after each step.
struct DragStep
{
    // Offset from the press point, in pixels.
    juce::Point<float> offset;
    bool shift;
    float expected; // normalised
};

struct DragCase
{
    const char* name;
    float start;
    std::vector<DragStep> steps;
    // The number of begin and end pairs the host is expected to see for the whole drag.
    int expectedGestures;
};

TEST_F (KnobDragTest, DragMathsFromThresholdToFineMode)
{
    // Worked numbers for the drag cases. The drag starts at the first event 3 px or more from the
    // press, and distances count from that event. Vertically, 220 px covers the whole range;
    // horizontally, 880 px does; with Shift, both are ten times finer. So (0, 3) then (−88, 47)
    // moves 44 px down and 88 px left: −0.2 − 0.1 from 0.5 leaves 0.2. In the clamp case, 110 px
    // up from 0.9 asks for 1.4, which shows as 1.0; 19 px down is 22 px below the anchor, which
    // gives 0.8.
    const DragCase cases[] = {
        { "2 px changes nothing and opens no gesture", 0.5f, { { { 0, -2 }, false, 0.5f } }, 0 },
        { "3 px starts the drag from the value at the press, without a jump",
          0.5f,
          { { { 0, -3 }, false, 0.5f }, { { 0, -25 }, false, 0.6f } },
          1 },
        { "220 px up from the minimum reaches the maximum",
          0.0f,
          { { { 0, -3 }, false, 0.0f }, { { 0, -223 }, false, 1.0f } },
          1 },
        { "220 px right moves a quarter", 0.25f, { { { 3, 0 }, false, 0.25f }, { { 223, 0 }, false, 0.5f } }, 1 },
        { "down and left go the other way", 0.5f, { { { 0, 3 }, false, 0.5f }, { { -88, 47 }, false, 0.2f } }, 1 },
        { "with Shift 220 px up moves a tenth", 0.5f, { { { 0, -3 }, true, 0.5f }, { { 0, -223 }, true, 0.6f } }, 1 },
        { "pressing and releasing Shift mid-drag never jumps",
          0.2f,
          { { { 0, -3 }, false, 0.2f },
            { { 0, -47 }, false, 0.4f },
            { { 0, -48 }, true, 0.4f },   // Shift pressed: stays where it is
            { { 0, -268 }, true, 0.5f },  // 220 px fine: a tenth
            { { 0, -269 }, false, 0.5f }, // Shift released: stays
            { { 0, -291 }, false, 0.6f } },
          1 },
        { "past the end the value is clamped, and each step counts from the anchor, not the clamped value",
          0.9f,
          { { { 0, -3 }, false, 0.9f }, { { 0, -113 }, false, 1.0f }, { { 0, 19 }, false, 0.8f } },
          1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (c.start);
        const auto press = dialCentre();
        input->move (press);
        input->down (press);
        for (const auto& step : c.steps)
        {
            // Shift is taken from each drag event's modifiers, so it can change in the middle of a
            // drag.
            input->drag (press + step.offset, SyntheticInput::left (step.shift ? shift() : juce::ModifierKeys()));
            EXPECT_NEAR (normalised(), step.expected, tolerance) << "after moving to " << step.offset.toString();
        }
        input->up (press + c.steps.back().offset);
        input->advanceTime (600);
        settle (host); // the cursor's return to the dial arrives from the X server

        EXPECT_EQ (gestures->begins.load(), c.expectedGestures);
        EXPECT_EQ (gestures->ends.load(), c.expectedGestures);
        // A drag is expected to leave an undo step only if it began a gesture and the value
        // actually changed.
        EXPECT_EQ (undoSteps(), c.expectedGestures > 0 && normalised() != c.start ? 1 : 0);
    }
}

TEST_F (KnobDragTest, HidesTheCursorWhileDraggingAndPutsItBackOnTheDial)
{
    const auto press = dialCentre();
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    input->move (press);
    input->down (press);
    input->drag (press + juce::Point<float> (0, -10));
    EXPECT_TRUE (knob->isDragging());
    // While dragging, the mouse moves without bounds, with the cursor hidden.
    EXPECT_TRUE (mouse.isUnboundedMouseMovementEnabled());

    input->drag (press + juce::Point<float> (30, -60));
    input->up (press + juce::Point<float> (30, -60));
    EXPECT_FALSE (mouse.isUnboundedMouseMovementEnabled());

    // After the release, the cursor is moved back to the centre of the dial, within 1.5 px.
    const auto expected = knob->localPointToGlobal (knob->getDialBounds().getCentre());
    EXPECT_LT (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().getDistanceFrom (expected), 1.5f)
        << "cursor at " << juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toString()
        << ", dial centre at " << expected.toString();
}

TEST_F (KnobDragTest, SecondPressOfADoubleClickNeverDrags)
{
    const auto press = dialCentre();
    // Events 30 ms apart make the second press part of a double-click.
    input->setStepMilliseconds (30);
    input->move (press);
    input->down (press);
    input->up (press);
    input->down (press);
    input->drag (press + juce::Point<float> (0, -40));
    EXPECT_FALSE (knob->isDragging());
    input->up (press + juce::Point<float> (0, -40));
    EXPECT_EQ (gestures->begins.load(), 0);
    // Closes any text entry left by the double-click, so it does not outlast the test.
    knob->closeTextEntry();
}

TEST_F (KnobDragTest, DisablingMidDragEndsTheGestureAsOneTransaction)
{
    const auto press = dialCentre();
    input->move (press);
    input->down (press);
    input->drag (press + juce::Point<float> (0, -30));
    input->drag (press + juce::Point<float> (0, -60));
    ASSERT_EQ (gestures->begins.load(), 1);
    ASSERT_EQ (gestures->ends.load(), 0);

    // Disabling the knob must end the open gesture immediately and give back the mouse, rather
    // than waiting for the release.
    knob->setEnabled (false);
    EXPECT_EQ (gestures->ends.load(), 1) << "the host sees the gesture end";
    EXPECT_FALSE (knob->isDragging());
    EXPECT_FALSE (juce::Desktop::getInstance().getMainMouseSource().isUnboundedMouseMovementEnabled());

    const auto reached = normalised();
    input->drag (press + juce::Point<float> (0, -90));
    input->up (press + juce::Point<float> (0, -90));
    EXPECT_FLOAT_EQ (normalised(), reached) << "a disabled knob ignores the rest of the drag";
    EXPECT_EQ (gestures->begins.load(), 1);
    EXPECT_EQ (gestures->ends.load(), 1);
    EXPECT_EQ (undoSteps(), 1);
    ASSERT_TRUE (processor.undoManager.undo());
    // One undo returns the whole drag to the fixture's starting value of 0.5.
    EXPECT_NEAR (normalised(), 0.5f, tolerance);
}

TEST_F (KnobDragTest, DestroyingTheKnobMidDragEndsTheGestureAndFreesTheMouse)
{
    const auto press = dialCentre();
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    input->move (press);
    input->down (press);
    input->drag (press + juce::Point<float> (0, -30));
    // The event at −30 crosses the threshold and becomes the anchor; 22 px more is 0.1, so the
    // value reaches 0.6.
    input->drag (press + juce::Point<float> (0, -52));
    ASSERT_TRUE (mouse.isUnboundedMouseMovementEnabled());
    ASSERT_EQ (gestures->ends.load(), 0);
    const auto reached = normalised();

    // The editor closes with the mouse button still down.
    input.reset();
    knob.reset();

    EXPECT_EQ (gestures->begins.load(), 1);
    EXPECT_EQ (gestures->ends.load(), 1) << "the host would otherwise wait for the end of the gesture for ever";
    EXPECT_FALSE (mouse.isUnboundedMouseMovementEnabled()) << "the cursor would stay hidden and unbounded";
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_NEAR (reached, 0.6f, tolerance);

    // The next gesture is a transaction of its own, not part of the dragged one.
    neighbour->setValueFromGesture (0.2f, false);
    EXPECT_EQ (undoSteps(), 2);
    ASSERT_TRUE (processor.undoManager.undo());
    // Two undos: first the neighbour's change, then the knob's drag, which brings the knob's value
    // back to 0.5.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (normalised(), 0.5f, tolerance);

    // Releases the button that is still held, on the host, so no pressed state is left behind.
    SyntheticInput (host).up ({ 60, 60 });
}

//==============================================================================
using KnobWheelTest = KnobFixture;

struct WheelEvent
{
    // Vertical delta; the other fields add Shift, a reversed wheel and a sideways delta.
    float deltaY;
    bool shift = false;
    bool reversed = false;
    float deltaX = 0.0f;
};

TEST_F (KnobWheelTest, NotchesPartialNotchesAndReversalOnADecibelKnob)
{
    struct Case
    {
        const char* name;
        std::vector<WheelEvent> events;
        float expectedDb;
        int expectedGestures;
    };
    // On this decibel knob one notch is 1 dB and with Shift 0.2 dB. Four deltas of 0.06 add up to
    // 0.24, which is past one notch of about 0.195, while three add up to only 0.18.
    const Case cases[] = {
        { "one notch is one decibel", { { notch } }, 1.0f, 1 },
        { "down", { { -notch } }, -1.0f, 1 },
        { "with Shift a fifth", { { notch, true } }, 0.2f, 1 },
        { "four events of 0.06 make one step together", { { 0.06f }, { 0.06f }, { 0.06f }, { 0.06f } }, 1.0f, 1 },
        { "three of them are not enough yet", { { 0.06f }, { 0.06f }, { 0.06f } }, 0.0f, 0 },
        { "reversing after half a notch starts again from 0",
          { { 0.5f * notch }, { -0.5f * notch }, { -0.5f * notch } },
          -1.0f,
          1 },
        { "a reversed wheel goes the other way", { { notch, false, true } }, -1.0f, 1 },
        { "a sideways wheel counts when there is no vertical delta", { { 0.0f, false, false, notch } }, 1.0f, 1 },
        { "three notches in one event are one gesture", { { 3.0f * notch } }, 3.0f, 1 },
        { "no delta, nothing", { { 0.0f } }, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh knob: the carried part of a notch belongs to one knob's history.
        knob = std::make_unique<Knob> (parameter(), &processor.undoManager, "Gain");
        knob->setBounds (20, 20, 68, 118);
        host.addAndMakeVisible (*knob);
        input = std::make_unique<SyntheticInput> (*knob);
        setNormalised (0.5f);

        for (const auto& e : c.events)
            input->wheel (dialCentre(), e.deltaY, e.shift ? shift() : juce::ModifierKeys(), e.reversed, e.deltaX);

        // Every case starts at 0.5, which the expected values treat as 0 dB.
        EXPECT_NEAR (real(), c.expectedDb, 1.0e-3f);
        EXPECT_EQ (gestures->begins.load(), c.expectedGestures);
        EXPECT_EQ (gestures->ends.load(), c.expectedGestures);
        EXPECT_EQ (undoSteps(), c.expectedGestures);
    }
}

TEST_F (KnobWheelTest, ADisabledKnobScrollsItsParent)
{
    knob->setEnabled (false);
    input->wheel (dialCentre(), notch);
    EXPECT_NEAR (real(), 0.0f, 1.0e-4f);
    EXPECT_EQ (gestures->begins.load(), 0);
    // A disabled knob passes the wheel to its parent; host.wheelY records the delta it was given.
    EXPECT_FLOAT_EQ (host.wheelY, notch);

    knob->setEnabled (true);
    input->wheel (dialCentre(), notch);
    // wheelY is unchanged, so the enabled knob did not pass the second event on.
    EXPECT_FLOAT_EQ (host.wheelY, notch) << "an enabled knob keeps the wheel";
}

struct FrequencyKnobTest : KnobFixture
{
    // Runs the same fixture on the frequency parameter, which has no wheel step function, so each
    // notch moves a fixed 0.04 of the range.
    juce::String parameterId() const override { return "frequency"; }
};

TEST_F (FrequencyKnobTest, WithoutAStepFunction25NotchesCrossTheRangeOr200WithShift)
{
    setNormalised (0.0f);
    for (int i = 0; i < 24; ++i)
        input->wheel (dialCentre(), notch);
    EXPECT_NEAR (normalised(), 0.96f, tolerance);
    input->wheel (dialCentre(), notch);
    EXPECT_NEAR (normalised(), 1.0f, tolerance);
    EXPECT_EQ (gestures->begins.load(), 25) << "one gesture per wheel event";

    setNormalised (0.0f);
    // One event carrying 199 Shift notches moves 199 × 0.005 = 0.995 and counts as a single
    // gesture.
    input->wheel (dialCentre(), 199.0f * notch, shift());
    EXPECT_NEAR (normalised(), 0.995f, 1.0e-3f);
    input->wheel (dialCentre(), notch, shift());
    EXPECT_NEAR (normalised(), 1.0f, tolerance);
    EXPECT_EQ (gestures->begins.load(), 2);
    EXPECT_EQ (undoSteps(), 2);
}

//==============================================================================
using KnobKeyTest = KnobFixture;

TEST_F (KnobKeyTest, KeysStepJumpAndReset)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        float start, expected;
        bool used;
    };
    using K = juce::KeyPress;
    // Arrows move 0.02 and 0.005 with Shift, page keys move 0.1, home and end go to the ends, and
    // backspace and delete go back to the default at 0.5. Any other key is reported unused so it
    // can pass on to the parent.
    const Case cases[] = {
        { "up arrow", K (K::upKey), 0.5f, 0.52f, true },
        { "right arrow", K (K::rightKey), 0.5f, 0.52f, true },
        { "down arrow", K (K::downKey), 0.5f, 0.48f, true },
        { "left arrow", K (K::leftKey), 0.5f, 0.48f, true },
        { "up with Shift is half a percent", K (K::upKey, juce::ModifierKeys::shiftModifier, 0), 0.5f, 0.505f, true },
        { "page up", K (K::pageUpKey), 0.5f, 0.6f, true },
        { "page down", K (K::pageDownKey), 0.5f, 0.4f, true },
        { "page up near the top is clamped", K (K::pageUpKey), 0.95f, 1.0f, true },
        { "home", K (K::homeKey), 0.7f, 0.0f, true },
        { "end", K (K::endKey), 0.3f, 1.0f, true },
        { "backspace resets", K (K::backspaceKey), 0.8f, 0.5f, true },
        { "delete resets", K (K::deleteKey), 0.1f, 0.5f, true },
        { "other keys pass", K ('a', 0, 'a'), 0.3f, 0.3f, false },
    };

    knob->grabKeyboardFocus();
    // Keys only reach the knob once the focus has really arrived.
    ASSERT_TRUE (pumpUntil ([this] { return knob->hasKeyboardFocus (false); }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (c.start);
        EXPECT_EQ (input->key (c.key), c.used);
        EXPECT_NEAR (normalised(), c.expected, tolerance);
        EXPECT_EQ (gestures->begins.load(), c.used ? 1 : 0);
        EXPECT_EQ (gestures->ends.load(), c.used ? 1 : 0);
        EXPECT_EQ (undoSteps(), c.used ? 1 : 0);
    }
}

TEST_F (KnobKeyTest, ADisabledKnobHandlesNoKey)
{
    knob->grabKeyboardFocus();
    pumpUntil ([this] { return knob->hasKeyboardFocus (false); });
    knob->setEnabled (false);
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (knob->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Return would otherwise open text entry; a disabled knob opens none.
    EXPECT_EQ (knob->getTextEntry(), nullptr);
    EXPECT_NEAR (normalised(), 0.5f, tolerance);
}

TEST_F (KnobKeyTest, AClickDoesNotTakeTheKeyboardFocus)
{
    neighbour->grabKeyboardFocus();
    pumpUntil ([this] { return neighbour->hasKeyboardFocus (false); });
    // The click lands on the knob, but the focus must stay with the neighbour.
    input->click (dialCentre());
    EXPECT_FALSE (knob->hasKeyboardFocus (false));
    EXPECT_TRUE (neighbour->hasKeyboardFocus (false));
}

//==============================================================================
using KnobClickTest = KnobFixture;

TEST_F (KnobClickTest, CtrlOrAltClickResetsInOneUndoStep)
{
    for (const auto& [name, mods] : { std::pair{ "Ctrl", ctrl() }, std::pair{ "Alt", alt() } })
    {
        SCOPED_TRACE (name);
        setNormalised (0.85f);
        input->click (dialCentre(), SyntheticInput::left (mods));
        // Both Ctrl-click and Alt-click reset the value to the default as one gesture and one undo
        // step, and open neither text entry nor the menu.
        EXPECT_NEAR (real(), 0.0f, 1.0e-4f) << "back to the default, 0 dB";
        EXPECT_EQ (gestures->begins.load(), 1);
        EXPECT_EQ (gestures->ends.load(), 1);
        EXPECT_EQ (undoSteps(), 1);
        EXPECT_EQ (knob->getTextEntry(), nullptr);
        EXPECT_EQ (findOpenMenuWindow(), nullptr);
    }
}

TEST_F (KnobClickTest, RightClickOpensTheMenuEvenWithCtrl)
{
    setNormalised (0.85f);
    input->click (dialCentre(), SyntheticInput::right (ctrl()));
    auto* menu = waitForOpenMenuWindow();
    ASSERT_NE (menu, nullptr);
    // The right button opens the menu even with Ctrl held, so the value is not reset.
    EXPECT_NEAR (normalised(), 0.85f, tolerance) << "the right button never resets";
    EXPECT_EQ (gestures->begins.load(), 0);

    const auto items = menuItems (*menu);
    ASSERT_GE (items.size(), 5u);
    // The first entry is the parameter's name, disabled, serving as a heading.
    EXPECT_EQ (items[0].title, "Gain") << "the parameter's name heads the menu";
    EXPECT_FALSE (items[0].enabled);
    EXPECT_EQ (items[1].title, "Reset to default");
    EXPECT_EQ (items[2].title, "Enter value...");
    EXPECT_EQ (items[3].title, "Copy value");
    EXPECT_EQ (items[4].title, "Paste value");

    ASSERT_TRUE (chooseMenuItem (*menu, "Reset to default"));
    // A menu choice takes effect only after the menu closes, so the test waits for the gesture to
    // end.
    ASSERT_TRUE (pumpUntil ([this] { return gestures->ends.load() == 1; }));
    EXPECT_NEAR (real(), 0.0f, 1.0e-4f);
    EXPECT_EQ (undoSteps(), 1);
    dismissMenus();
}

TEST_F (KnobClickTest, AMenuResultAfterTheKnobIsGoneDoesNothing)
{
    setNormalised (0.8f);
    input->click (dialCentre(), SyntheticInput::right());
    auto* menu = waitForOpenMenuWindow();
    ASSERT_NE (menu, nullptr);
    // The item list, with its accessibility handlers, is copied before the knob is destroyed, so a
    // choice can still be pressed afterwards.
    auto items = menuItems (*menu);
    input.reset();
    knob.reset();
    for (auto& item : items)
        if (item.title == "Reset to default")
            item.handler->getActions().invoke (juce::AccessibilityActionType::press);
    dispatchPending();
    dismissMenus();
    EXPECT_EQ (gestures->begins.load(), 0);
    // A choice made after the knob is gone must change nothing and start no gesture.
    EXPECT_NEAR (normalised(), 0.8f, tolerance);
}

//==============================================================================
using KnobGestureTest = KnobFixture;

// Whatever the action, the host sees exactly one begin and one end, and undo takes it back in one step.
TEST_F (KnobGestureTest, EveryActionIsOneCompleteGestureAndOneUndoStep)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const auto centre = dialCentre();
    // The actions go through different paths: drag, wheel, key, modified click, typed text and
    // both accessibility setters. Each one must move the value away from 0.7.
    const Case cases[] = {
        { "drag", [&] { input->dragFromTo (centre, centre + juce::Point<float> (0, -60), 12); } },
        { "wheel", [&] { input->wheel (centre, 2.0f * notch); } },
        { "key", [&] { knob->keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)); } },
        { "Ctrl-click", [&] { input->click (centre, SyntheticInput::left (ctrl())); } },
        { "typed value", [&] { knob->applyTypedText ("-9"); } },
        { "accessibility value", [&] { knob->getAccessibilityHandler()->getValueInterface()->setValue (0.1); } },
        { "accessibility text", [&] { knob->getAccessibilityHandler()->getValueInterface()->setValueAsString ("7"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (0.7f);
        c.act();
        // Runs any queued work before counting, so every action has had its full effect.
        dispatchPending();
        EXPECT_NE (normalised(), 0.7f) << "the action changed the value";
        EXPECT_EQ (gestures->begins.load(), 1);
        EXPECT_EQ (gestures->ends.load(), 1);
        EXPECT_EQ (undoSteps(), 1);
        ASSERT_TRUE (processor.undoManager.undo());
        // One undo must take each action back completely.
        EXPECT_NEAR (normalised(), 0.7f, tolerance);
    }
}

//==============================================================================
using KnobFeedbackTest = KnobFixture;

TEST_F (KnobFeedbackTest, FollowsTheParameterAndGlidesUnlessDragging)
{
    parameter().setValueNotifyingHost (0.9f);
    EXPECT_FLOAT_EQ (knob->getValue(), 0.9f);
    // A change from the host sets the value at once, while the drawn value is still 0.5 and glides
    // toward it.
    EXPECT_FLOAT_EQ (knob->getDisplayValue(), 0.5f) << "a host change glides";
    // The first frame counts as 1/60 s; the second frame comes 45 ms later.
    knob->updateFrame (10.0);         // first frame: 1/60 s
    knob->updateFrame (10.0 + 0.045); // one time constant later
    EXPECT_GT (knob->getDisplayValue(), 0.6f);
    EXPECT_LT (knob->getDisplayValue(), 0.9f);
    ASSERT_TRUE (pumpUntil ([this] { return knob->getDisplayValue() == knob->getValue(); }));

    // From another thread, as host automation arrives: the knob hears it on the message thread.
    std::thread automation ([this] { parameter().setValueNotifyingHost (0.25f); });
    // The change comes from another thread, so the knob's value is checked on the message thread
    // by pumping until it arrives.
    automation.join();
    ASSERT_TRUE (pumpUntil ([this] { return knob->getValue() == 0.25f; }));

    const auto press = dialCentre();
    input->move (press);
    input->down (press);
    input->drag (press + juce::Point<float> (0, -3));
    input->drag (press + juce::Point<float> (0, -47));
    // During a drag, the drawn value equals the value with no glide.
    EXPECT_FLOAT_EQ (knob->getDisplayValue(), knob->getValue()) << "a drag shows its value at once";
    input->up (press + juce::Point<float> (0, -47));
}

TEST_F (KnobFeedbackTest, ANewKnobShowsItsValueWithoutGliding)
{
    setNormalised (0.8f);
    Knob fresh (parameter(), &processor.undoManager, "Gain");
    EXPECT_FLOAT_EQ (fresh.getValue(), 0.8f);
    // A new knob shows the current value at once, with no glide from an older value.
    EXPECT_FLOAT_EQ (fresh.getDisplayValue(), 0.8f);
}

TEST_F (KnobFeedbackTest, HoverRaisesTheRimOnlyOnAnEnabledKnob)
{
    input->move (dialCentre());
    // Hovering over an enabled knob moves its hover amount up to 1, and leaving moves it back to
    // 0.
    ASSERT_TRUE (pumpUntil ([this] { return knob->getHoverAmount() == 1.0f; }));
    input->move ({ -10, -10 });
    ASSERT_TRUE (pumpUntil ([this] { return knob->getHoverAmount() == 0.0f; }));

    knob->setEnabled (false);
    input->move (dialCentre());
    // Twelve frames give a disabled knob's hover amount time to rise if it were going to.
    pumpFrames (host, 12);
    EXPECT_EQ (knob->getHoverAmount(), 0.0f);
}

// A knob at rest draws nothing per frame: its frame callback only repaints while a smoother moves.
// A window may still paint a repaint asked for earlier a frame or two late (a loaded X server
// acknowledges blits late, and JUCE holds the next paint until it has), so once at rest at most
// that one paint may land; a knob that repainted at rest would paint on every frame.
TEST_F (KnobFeedbackTest, ARestingKnobPaintsNothing)
{
    // Counts every paint, and the paints made while the drawn value still differs from the value.
    struct CountingKnob : Knob
    {
        using Knob::Knob;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            gliding += getDisplayValue() != getValue() ? 1 : 0;
            Knob::paint (g);
        }
        int paints = 0, gliding = 0;
    };
    CountingKnob counting (parameter(), &processor.undoManager, "Gain");
    counting.setBounds (120, 20, 68, 118);
    neighbour->setVisible (false);
    host.addAndMakeVisible (counting);
    ASSERT_TRUE (pumpUntil ([&] { return counting.paints > 0; }));
    // Lets the first paints settle before counting starts.
    pumpFrames (host, 6);

    counting.paints = 0;
    pumpFrames (host, 18);
    // At rest, at most one late paint is allowed in 18 frames.
    EXPECT_LE (counting.paints, 1);

    // A gesture from code starts a glide, which must be painted on its way and then stop painting
    // once it arrives.
    counting.setValueFromGesture (0.9f, false);
    ASSERT_TRUE (pumpUntil ([&] { return counting.getDisplayValue() == counting.getValue(); }));
    EXPECT_GT (counting.gliding, 0) << "the glide is animated: a paint shows it on its way";
    counting.paints = 0;
    pumpFrames (host, 22);
    EXPECT_LE (counting.paints, 1) << "and stops once it has arrived";
}
} // namespace
} // namespace zell::test
