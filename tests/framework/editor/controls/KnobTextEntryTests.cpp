/*
 * Drives a knob's typed-value entry through the fixture's knob, synthetic input and host window,
 * checking how the entry opens, which texts it accepts, and how it closes. Most tests open the
 * entry with a double-click on the dial. They type through whatever holds the focus, then leave
 * with Return, Escape or a click elsewhere. They wait with entryClosed because the knob closes the
 * entry from the message queue, not inside its callbacks. Results are read from the parameter's
 * normalised and real values, the gesture begin and end counts and the undo step count: an applied
 * text shows as one gesture and one undo step, a refused one as none.
 */
#include "framework/editor/controls/KnobLayout.h"
#include "tests/framework/editor/controls/KnobTestFixture.h"

namespace zell::test
{
namespace
{
class KnobTextEntryTest : public KnobFixture
{
protected:
    juce::TextEditor* openByDoubleClick()
    {
        input->setStepMilliseconds (40);
        input->doubleClick (dialCentre());
        // Waits until the entry exists and also holds the focus, because the tests then type
        // through the focused component. If it never opens this returns null, which callers catch
        // with ASSERT_NE.
        pumpUntil ([this]
                   { return knob->getTextEntry() != nullptr && knob->getTextEntry()->hasKeyboardFocus (false); });
        return knob->getTextEntry();
    }

    // Types into whatever has the keyboard focus, as a user would.
    void type (const juce::String& text)
    {
        // Each character becomes a key press with no modifiers, and the character serves as both
        // its key code and its text.
        for (auto c : text)
            input->key (juce::KeyPress ((int) c, 0, c));
    }

    bool entryClosed()
    {
        // The close is queued, so the message loop has to be pumped before the knob drops its
        // entry; this is false if that never happens.
        return pumpUntil ([this] { return knob->getTextEntry() == nullptr; });
    }
};

TEST_F (KnobTextEntryTest, DoubleClickOpensTheEntryOverTheValueBoxWithTheTextSelected)
{
    // -6 dB is turned into the parameter's 0-to-1 position, so the opened text can be compared
    // with the parameter's own text at that position.
    setNormalised (parameter().convertTo0to1 (-6.0f));
    auto* entry = openByDoubleClick();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getText(), parameter().getText (normalised(), 32));
    EXPECT_EQ (entry->getHighlightedRegion(), juce::Range<int> (0, entry->getText().length()));
    EXPECT_TRUE (entry->hasKeyboardFocus (false));
    // The entry must cover exactly the rectangle the layout helper derives from the knob's width
    // and its value box.
    EXPECT_EQ (entry->getBounds(), knobTextEntryBounds (knob->getWidth(), knob->getValueBounds()));
    EXPECT_EQ (entry->getTitle(), "Gain");
    EXPECT_EQ (gestures->begins.load(), 0) << "opening the entry changes nothing";

    knob->showTextEntry();
    EXPECT_EQ (knob->getTextEntry(), entry) << "a second request keeps the open entry";
}

TEST_F (KnobTextEntryTest, ReturnAppliesAcceptedTextAndClosesFromTheMessageQueue)
{
    struct Case
    {
        const char* name;
        const char* typed;
        bool applied;
    };
    // Each case starts from 0.75, types its text and presses Return. Applied cases must land on
    // -12 with one gesture begin, one end and one undo step; refused ones must leave 0.75 with
    // none of these.
    const Case cases[] = {
        { "a number", "-12", true },
        { "a number with the typographic minus",
          "\xe2\x88\x92"
          "12",
          true },
        { "a number with its unit", "-12 dB", true },
        { "a number with its unit in capitals, no blank", "-12DB", true },
        { "letters only keep the value", "abc", false },
        { "blanks keep the value", "   ", false },
        // Text with digits that is no number, or a number in another unit, keeps the value too.
        { "two minus signs", "--5", false },
        { "a fraction", "1/2", false },
        { "a time", "-12 ms", false },
        { "trailing text", "-12 dB or so", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (0.75f);
        auto* entry = openByDoubleClick();
        ASSERT_NE (entry, nullptr);
        // The typed strings are UTF-8 bytes, so the typographic minus is decoded to one character
        // before it is typed.
        type (juce::CharPointer_UTF8 (c.typed));
        input->key (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (entryClosed());
        // After closing, neither the knob nor any of its children may keep the keyboard focus.
        EXPECT_FALSE (knob->hasKeyboardFocus (true));
        if (c.applied)
            EXPECT_NEAR (real(), -12.0f, 1.0e-3f);
        else
            EXPECT_FLOAT_EQ (normalised(), 0.75f);
        EXPECT_EQ (gestures->begins.load(), c.applied ? 1 : 0);
        EXPECT_EQ (gestures->ends.load(), c.applied ? 1 : 0);
        EXPECT_EQ (undoSteps(), c.applied ? 1 : 0);
    }
}

TEST_F (KnobTextEntryTest, TextWithInfGoesToTheParametersParser)
{
    setNormalised (0.75f);
    // applyTypedText is called directly, with no entry open. Text containing "inf" is handed to
    // the parameter's own parser, so the expected value is whatever getValueForText returns for
    // it.
    EXPECT_TRUE (knob->applyTypedText ("-INF dB"));
    EXPECT_FLOAT_EQ (normalised(), parameter().getValueForText ("-INF dB"));
    EXPECT_EQ (gestures->ends.load(), 1) << "passed on, whatever the parser makes of it";

    EXPECT_FALSE (knob->applyTypedText ("minus twelve"));
    EXPECT_FALSE (knob->applyTypedText ("inf")) << "the parser refuses the top as a bottom";
    // Neither refused text opened a gesture, so the count of ends is still the one from the
    // accepted text.
    EXPECT_EQ (gestures->ends.load(), 1);
}

TEST_F (KnobTextEntryTest, ChoiceParametersTakeAnyTextAndLetTheirParserDecide)
{
    // A separate knob over the choice parameter "mode", sharing the processor's undo manager, with
    // its own counter watching that parameter's gestures.
    Knob modeKnob (processor.parameter ("mode"), &processor.undoManager, "Mode");
    GestureCounter modeGestures (processor.parameter ("mode"));
    EXPECT_TRUE (modeKnob.applyTypedText ("Wide Band"));
    EXPECT_EQ (processor.parameter ("mode").getCurrentValueAsText(), "Wide Band");
    EXPECT_EQ (modeGestures.ends.load(), 1);
    EXPECT_FALSE (modeKnob.applyTypedText ("Narrow"));
    EXPECT_EQ (processor.parameter ("mode").getCurrentValueAsText(), "Wide Band");
    EXPECT_EQ (modeGestures.ends.load(), 1) << "a text that names no choice opens no gesture";
}

class KnobTextEntryOnReleaseTest : public KnobTextEntryTest
{
protected:
    // Reruns the fixture on the "release" parameter, whose values the cases below give in
    // milliseconds.
    juce::String parameterId() const override { return "release"; }
};

// Seconds are converted, in any of the words users write them in; a level is no time.
TEST_F (KnobTextEntryOnReleaseTest, ReturnReadsSecondsAndRefusesOtherUnits)
{
    // "2 sec" is two seconds, past the top.
    const TextCase cases[] = {
        { "2 sec", 500.0f },  { "0.2 s", 200.0f },        { "0,15 seconds", 150.0f },
        { "150 ms", 150.0f }, { "5.0 dB", std::nullopt }, { "2 min", std::nullopt },
    };

    // Each case starts at 60 ms. A case with no expected value must keep 60, and "2 sec" is
    // expected at 500, where two seconds end up.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setNormalised (parameter().convertTo0to1 (60.0f));
        ASSERT_NE (openByDoubleClick(), nullptr);
        type (c.text);
        input->key (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (entryClosed());
        expectTextResult (c, 60.0f);
    }
}

TEST_F (KnobTextEntryTest, EscapeAndClicksElsewhereCloseWithoutApplying)
{
    struct Case
    {
        const char* name;
        std::function<void()> leave;
    };
    // Three ways out after typing -12: the Escape key, a click on the centre of the neighbour
    // knob's dial, and a click on the host at (105, 150).
    const Case cases[] = {
        { "Escape", [this] { input->key (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "a click on another knob",
          [this] { SyntheticInput (*neighbour).click (neighbour->getDialBounds().getCentre()); } },
        { "a click on the editor around the knobs",
          [this] {
              SyntheticInput (host).click ({ 105, 150 });
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (0.75f);
        ASSERT_NE (openByDoubleClick(), nullptr);
        type ("-12");
        c.leave();
        ASSERT_TRUE (entryClosed());
        EXPECT_FLOAT_EQ (normalised(), 0.75f);
        EXPECT_EQ (gestures->begins.load(), 0);
        EXPECT_EQ (processor.parameter ("mix").getValue(), 1.0f) << "the click that closes the entry is only that";
    }
}

// The entry's own callbacks only queue its closing: deleting it inside them would pull the editor
// out from under JUCE's code that called them.
TEST_F (KnobTextEntryTest, TheEntryIsNeverDeletedInsideItsOwnCallbacks)
{
    // Each pass opens the entry directly, sets "-6" and calls one callback by hand. Right after
    // the call the same entry must still be there, and only pumping the queue may close it.
    for (const auto* which : { "return", "escape", "focus lost" })
    {
        SCOPED_TRACE (which);
        knob->showTextEntry();
        auto* entry = knob->getTextEntry();
        ASSERT_NE (entry, nullptr);
        entry->setText ("-6", false);
        const juce::String name (which);
        if (name == "return")
            entry->onReturnKey();
        else if (name == "escape")
            entry->onEscapeKey();
        else
            entry->onFocusLost();
        EXPECT_EQ (knob->getTextEntry(), entry);
        ASSERT_TRUE (entryClosed());
    }
    // Only the Return pass applied -6, so across all three passes there is a single gesture end.
    EXPECT_NEAR (real(), -6.0f, 1.0e-3f) << "only Return applied the text";
    EXPECT_EQ (gestures->ends.load(), 1);
}

TEST_F (KnobTextEntryTest, AClickInsideTheEntryKeepsItOpen)
{
    auto* entry = openByDoubleClick();
    ASSERT_NE (entry, nullptr);
    // A click at the entry's centre. settle then pumps the queue, so any close it had queued would
    // already have run.
    SyntheticInput (*entry).click (entry->getLocalBounds().getCentre().toFloat());
    settle (host);
    EXPECT_EQ (knob->getTextEntry(), entry);
}

TEST_F (KnobTextEntryTest, AStaleCloseRequestLeavesANewerEntryOpen)
{
    knob->showTextEntry();
    // The close queued here belongs to the first entry. Closing at once and reopening makes a
    // second entry, which that queued close, run by settle, must leave open.
    knob->closeTextEntryLater(); // queued for the first entry
    knob->closeTextEntry();
    knob->showTextEntry();
    auto* newer = knob->getTextEntry();
    ASSERT_NE (newer, nullptr);
    settle (host);
    EXPECT_EQ (knob->getTextEntry(), newer);
}

TEST_F (KnobTextEntryTest, ReturnOnTheKnobOpensTheEntryAndDisablingClosesItAtOnce)
{
    knob->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([this] { return knob->hasKeyboardFocus (false); }));
    // Return on the focused knob itself opens the entry, and key reports the press as used.
    EXPECT_TRUE (input->key (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_NE (knob->getTextEntry(), nullptr);

    // Disabling closes the entry without pumping the queue. After that, neither showTextEntry nor
    // applyTypedText does anything.
    knob->setEnabled (false);
    EXPECT_EQ (knob->getTextEntry(), nullptr) << "closed at once, not from the queue";
    knob->showTextEntry();
    EXPECT_EQ (knob->getTextEntry(), nullptr) << "a disabled knob opens no entry";
    EXPECT_FALSE (knob->applyTypedText ("-3"));
}

TEST_F (KnobTextEntryTest, DestroyingTheKnobWithAnEntryAndAQueuedCloseIsSafe)
{
    ASSERT_NE (openByDoubleClick(), nullptr);
    type ("-3");
    EXPECT_EQ (knob->getTextEntry()->getText(), "-3");
    // Return is called by hand so that a close is queued. The input and the knob are then
    // destroyed before dispatchPending runs that close, which must not reach the destroyed knob.
    knob->getTextEntry()->onReturnKey(); // applies, and queues the close
    input.reset();
    knob.reset();
    dispatchPending();
    // The value applied before the knob was destroyed stays on the parameter.
    EXPECT_NEAR (real(), -3.0f, 1.0e-3f);

    // A click anywhere after the knob is gone reaches no stale watcher.
    SyntheticInput (host).click ({ 150, 150 });
    dispatchPending();
}
} // namespace
} // namespace zell::test
