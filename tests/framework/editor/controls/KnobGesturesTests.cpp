/*
 * Unit-tests the knob's pure gesture helpers, with no window involved. takeWheelNotches turns
 * wheel deltas into whole notches and carries the leftover fraction in a caller-held remainder.
 * wheelTarget turns a number of notches into a new normalised value, either by a fixed share of
 * the range or through a step function in real units. typedTextAccepted decides whether a typed
 * text is worth trying for a given parameter.
 */
#include <gtest/gtest.h>

#include "framework/editor/controls/KnobGestures.h"
#include "framework/processor/parameters/ParameterMakers.h"

namespace kg = zell::gesture;

namespace
{
TEST (KnobGestures, WheelDeltasAddUpToWholeNotchesAndAReversalDropsTheCarriedPart)
{
    struct Step
    {
        float delta;
        int expectedNotches;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // One click of a standard wheel as the X11 layer reports it.
    const auto notch = 50.0f / 256.0f;
    // Builds a case from one step repeated a number of times.
    const auto repeated = [] (Step step, int times) { return std::vector<Step> ((size_t) times, step); };
    // Six notches up followed by six notches down; each event, including the first one after the
    // reversal, is expected to count as a whole notch.
    auto upThenDown = repeated ({ notch, 1 }, 6);
    for (int i = 0; i < 6; ++i)
        upThenDown.push_back ({ -notch, -1 });
    // How some cases work out: 1.5 notches gives 1 and carries 0.5, so the next 0.5 completes a
    // notch. In "half up, then half down", the reversal drops the 0.5 carried upward, so it takes
    // two half-notches down before a notch counts.
    const Case cases[] = {
        { "one standard notch", { { notch, 1 } } },
        { "every one of twelve notches in a row is one notch", repeated ({ notch, 1 }, 12) },
        { "the first notch after reversing counts at once", upThenDown },
        { "four quarter deltas make one notch", repeated ({ 0.25f * notch, 0 }, 3) },
        { "the fourth quarter completes it",
          { { 0.25f * notch, 0 }, { 0.25f * notch, 0 }, { 0.25f * notch, 0 }, { 0.25f * notch, 1 } } },
        { "three notches in one event", { { 3.0f * notch, 3 } } },
        { "down", { { -notch, -1 } } },
        { "half up, then half down starts again from 0",
          { { 0.5f * notch, 0 }, { -0.5f * notch, 0 }, { -0.5f * notch, -1 } } },
        { "the carried part of a notch counts toward the next one", { { 1.5f * notch, 1 }, { 0.5f * notch, 1 } } },
        { "no delta, no notch", { { 0.0f, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a zero remainder, as a new knob would.
        float remainder = 0.0f;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ (kg::takeWheelNotches (c.steps[i].delta, remainder), c.steps[i].expectedNotches) << "event " << i;
    }
}

TEST (KnobGestures, WheelWithoutAStepFunctionCrossesTheRangeIn25NotchesOr200WithShift)
{
    const auto parameter = zell::params::frequency ("f", "F", 2000.0f, 16000.0f, 5500.0f);
    // With no step function, each notch moves 0.04 of the range: 24 notches give 0.96 and 25 reach
    // 1.
    EXPECT_FLOAT_EQ (kg::wheelTarget (*parameter, 0.0f, 24, false, {}, 0.04f), 0.96f);
    EXPECT_FLOAT_EQ (kg::wheelTarget (*parameter, 0.0f, 25, false, {}, 0.04f), 1.0f);
    // With Shift, each notch moves 0.005, so 199 notches give 0.995 and 200 reach the top.
    EXPECT_NEAR (kg::wheelTarget (*parameter, 0.0f, 199, true, {}, 0.04f), 0.995f, 1.0e-5f);
    EXPECT_NEAR (kg::wheelTarget (*parameter, 0.0f, 200, true, {}, 0.04f), 1.0f, 1.0e-5f);
    // Starting at 0.5, 40 notches down would reach −1.1, so the result is clamped to 0.
    EXPECT_FLOAT_EQ (kg::wheelTarget (*parameter, 0.5f, -40, false, {}, 0.04f), 0.0f) << "clamped at the bottom";
}

TEST (KnobGestures, WheelStepsInRealUnitsAreClampedToTheRangeAndRetriedOnAStepParameter)
{
    // One decibel a notch, in the parameter's own units.
    const auto gain = zell::params::decibels ("g", "G", -24.0f, 24.0f, 0.0f, 0.0f);
    const kg::WheelStep oneDb = [] (float v, int direction, bool) { return v + (float) direction; };
    // The step function works in decibels: 0 dB and three notches of +1 dB give 3 dB, converted
    // back to normalised.
    EXPECT_NEAR (gain->convertFrom0to1 (kg::wheelTarget (*gain, gain->convertTo0to1 (0.0f), 3, false, oneDb, 0.04f)),
                 3.0f, 1.0e-4f);
    // 23.5 dB plus 2 dB would be 25.5 dB, past the 24 dB maximum, so the result is exactly
    // normalised 1.
    EXPECT_FLOAT_EQ (kg::wheelTarget (*gain, gain->convertTo0to1 (23.5f), 2, false, oneDb, 0.04f), 1.0f)
        << "a step past the end stops at the end";

    // A parameter on a 1 dB grid reached by 0.25 dB steps: each notch retries until the value moves.
    const auto stepped = zell::params::decibels ("s", "S", -12.0f, 12.0f, 0.0f, 1.0f);
    const kg::WheelStep quarterDb = [] (float v, int direction, bool) { return v + 0.25f * (float) direction; };
    // A single quarter-dB step from 0 dB would snap back to 0 on the 1 dB grid, so steps are
    // retried until the value moves, which lands on 1 dB.
    EXPECT_NEAR (stepped->convertFrom0to1 (
                     kg::wheelTarget (*stepped, stepped->convertTo0to1 (0.0f), 1, false, quarterDb, 0.04f)),
                 1.0f, 1.0e-4f);

    // A step function that never moves gives up instead of looping.
    const kg::WheelStep stuck = [] (float v, int, bool) { return v; };
    // A step function that returns its input unchanged leaves the start value where it was.
    EXPECT_FLOAT_EQ (kg::wheelTarget (*gain, 0.5f, 5, false, stuck, 0.04f), 0.5f);
}

TEST (KnobGestures, TypedTextNeedsADigitOrAnInfinityForAFloatParameter)
{
    // A float parameter needs a digit or an infinity in the text. A choice parameter takes any
    // text with something other than spaces, which is why "abc" is refused for the gain but
    // accepted for the mode.
    const auto gain = zell::params::decibels ("g", "G", -24.0f, 24.0f, 0.0f, 0.0f);
    const auto mode = zell::params::choice ("m", "M", { "Split Band", "Wide Band" }, 0);
    struct Case
    {
        const char* text;
        bool forFloat, forChoice;
    };
    const Case cases[] = {
        { "-12", true, true },
        { "  3.5 dB ", true, true },
        { "\xe2\x88\x92"
          "12",
          true, true }, // typographic minus
        { "abc", false, true },
        { "INF", true, true },
        { "-inf dB", true, true },
        { "\xe2\x88\x9e", true, true }, // the infinity sign
        { "   ", false, false },
        { "", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (kg::typedTextAccepted (*gain, juce::CharPointer_UTF8 (c.text)), c.forFloat);
        EXPECT_EQ (kg::typedTextAccepted (*mode, juce::CharPointer_UTF8 (c.text)), c.forChoice);
    }
}
} // namespace
