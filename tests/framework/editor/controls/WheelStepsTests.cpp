/*
 * Checks the wheel step functions, each of which takes a value, a direction and a fine flag and
 * returns the next value. linear steps to the next multiple of a fixed size, with a fifth of that
 * size when fine. time follows a ladder of millisecond steps that grow with the value. defaultFor
 * picks one of these for a parameter from its kind and the unit in its value text, or returns an
 * empty function when none applies. expectSteps runs a list of probes against one function,
 * checking each result to within 1e-4.
 */
#include <gtest/gtest.h>

#include "framework/editor/controls/WheelSteps.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "framework/processor/parameters/ValueText.h"
#include "tests/support/EditorTestProcessor.h"

namespace zell
{
namespace
{
// One probe: the value, a direction where positive means up and anything else down, whether the
// step is fine, and the expected result.
struct StepCase
{
    float value;
    int direction;
    bool fine;
    float expected;
};

void expectSteps (const wheel::StepFunction& step, std::initializer_list<StepCase> cases)
{
    // defaultFor can return an empty function, so this stops the test before the calls below.
    ASSERT_TRUE (step != nullptr);
    for (const auto& c : cases)
    {
        // Labels each probe, for example "-12.3 up fine", so a failure names the case.
        SCOPED_TRACE (juce::String (c.value) + (c.direction > 0 ? " up" : " down") + (c.fine ? " fine" : ""));
        EXPECT_NEAR (step (c.value, c.direction, c.fine), c.expected, 1.0e-4f);
    }
}

// A float parameter whose value text is fixed, to test the unit rules on their own.
std::unique_ptr<juce::AudioParameterFloat> withText (const char* id, float minValue, float maxValue, juce::String text)
{
    // The parameter's text is always the given string and its parser accepts nothing, so only that
    // string's unit form differs between these parameters; the default is the minimum.
    return params::floatParameter (
        juce::ParameterID{ id, 1 }, id, { minValue, maxValue }, minValue, [text] (float) { return text; },
        [] (const juce::String&) { return std::optional<float>(); });
}
} // namespace

TEST (WheelSteps, LinearMovesToTheNextMultipleInTheDirectionOfTravel)
{
    // A value within 0.001 of a step counts as on it and moves a full step: -11.9996 down counts
    // as on -12 and goes to -13. Fine steps are a fifth of the step, here 0.2, so 0.1 up fine goes
    // to 0.2.
    expectSteps (wheel::linear (1.0f), {
                                           { -12.0004f, 1, false, -11.0f }, // within 0.001 steps of -12: on it
                                           { -12.3f, 1, false, -12.0f },
                                           { -12.3f, -1, false, -13.0f },
                                           { -12.0f, -1, false, -13.0f },
                                           { -11.9996f, -1, false, -13.0f },
                                           { 3.0f, 0, false, 2.0f }, // 0 counts as down
                                           { 0.0f, 1, true, 0.2f },
                                           { 0.1f, 1, true, 0.2f },
                                           { 0.2f, 1, true, 0.4f },
                                           { -0.3f, -1, true, -0.4f },
                                       });
    // Step 5, so the fine step is 1: 52 up fine goes to 53, the next multiple of 1.
    expectSteps (wheel::linear (5.0f), {
                                           { 50.0f, 1, false, 55.0f },
                                           { 52.0f, -1, false, 50.0f },
                                           { 52.0f, 1, true, 53.0f },
                                       });
    // 1.2 up goes to 1.5, the next multiple of 0.5; the fine step is 0.1, so 1.5 down fine goes to
    // 1.4.
    expectSteps (wheel::linear (0.5f), { { 1.2f, 1, false, 1.5f }, { 1.5f, -1, true, 1.4f } });
}

TEST (WheelSteps, TimeFollowsTheMillisecondLadder)
{
    // The rung the value moves to sets the step. 100 up lands above 100, where the step is 10,
    // giving 110; 100 down lands below it, where the step is 5, giving 95. Fine steps are a fifth
    // of the rung's step: 2 just above 100, 0.2 just below 10.
    expectSteps (wheel::time(), {
                                    { 60.0f, 1, false, 65.0f },
                                    { 100.0f, 1, false, 110.0f }, // the side it moves to decides
                                    { 100.0f, -1, false, 95.0f },
                                    { 23.7f, 1, false, 24.0f },
                                    { 20.0f, -1, false, 19.0f },
                                    { 20.0f, 1, false, 22.0f },
                                    { 0.05f, 1, false, 0.06f },
                                    { 0.5f, 1, false, 0.6f },
                                    { 3.0f, 1, false, 3.5f },
                                    { 300.0f, 1, false, 320.0f },
                                    { 700.0f, -1, false, 650.0f },
                                    { 1500.0f, 1, false, 1600.0f },
                                    { 3000.0f, 1, false, 3200.0f },
                                    { 5000.0f, 1, false, 5500.0f },
                                    { 0.0f, -1, false, -0.01f }, // the knob clamps it to the range
                                    { 60.0f, 1, true, 61.0f },   // fine: a fifth of the rung's step
                                    { 100.0f, 1, true, 102.0f },
                                    { 10.0f, -1, true, 9.8f },
                                });
}

TEST (WheelSteps, DefaultForChoosesByKindAndUnit)
{
    test::EditorTestProcessor processor;

    // These parameters add spans, a skew and text forms that the test processor's own gain,
    // release, mix, mode, listen, bypass and frequency parameters lack.
    auto threshold = params::decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f);
    auto range = params::decibelAmount ("range", "Range", 0.0f, 24.0f, 10.0f);
    auto narrowDb = params::decibels ("trim", "Trim", -5.0f, 5.0f, 0.0f, 0.0f);
    auto lookahead = params::floatParameter (
        juce::ParameterID{ "lookahead", 1 }, "Lookahead", juce::NormalisableRange<float> (0.0f, 10.0f, 0.0f, 0.5f),
        2.0f, [] (float v) { return params::timeText (v); },
        [] (const juce::String&) { return std::optional<float>(); });
    auto narrowPercent = params::percent ("amount", "Amount", 0.0f, 40.0f, 10.0f);
    auto frequencyHigh = params::frequency ("frequencyHigh", "Frequency To", 3000.0f, 20000.0f, 20000.0f);
    juce::AudioParameterInt steps (juce::ParameterID{ "steps", 1 }, "Steps", 0, 10, 3);
    auto seconds = withText ("hold", 0.0f, 5000.0f, "2.5 s");
    auto glued = withText ("glued", 0.0f, 100.0f, "12ms");
    auto gluedDb = withText ("gluedDb", -60.0f, 0.0f, "-6dB");
    auto lowerCase = withText ("lower", -60.0f, 0.0f, "-6 db");
    auto percentWithBlank = withText ("spaced", 0.0f, 100.0f, "50 %");

    // Probes that tell the functions apart: from 0.2 up, and from 60 up.
    struct Case
    {
        const char* what;
        juce::RangedAudioParameter& parameter;
        bool hasStep;
        float upFrom02, fineUpFrom02, upFrom60;
    };
    // The three probes tell the functions apart. 1, 0.4, 61 is linear(1); 0.5, 0.3, 60.5 is
    // linear(0.5); 5, 1, 65 is linear(5); 0.3, 0.22, 65 is the time ladder. A decibel span under
    // 12 takes 0.5 and a percent span under 50 takes 1. Hertz, and units written without a blank
    // or in another letter case, get no step.
    const Case cases[] = {
        { "decibels, 60 dB span", *threshold, true, 1.0f, 0.4f, 61.0f },
        { "decibels, 24 dB span", *range, true, 1.0f, 0.4f, 61.0f },
        { "decibels, 48 dB span", processor.parameter ("gain"), true, 1.0f, 0.4f, 61.0f },
        { "decibels, under 12 dB span", *narrowDb, true, 0.5f, 0.3f, 60.5f },
        { "milliseconds", processor.parameter ("release"), true, 0.3f, 0.22f, 65.0f },
        { "milliseconds, skewed", *lookahead, true, 0.3f, 0.22f, 65.0f },
        { "seconds", *seconds, true, 0.3f, 0.22f, 65.0f },
        { "percent, full span", processor.parameter ("mix"), true, 5.0f, 1.0f, 65.0f },
        { "percent, under 50 span", *narrowPercent, true, 1.0f, 0.4f, 61.0f },
        { "percent after a blank", *percentWithBlank, true, 5.0f, 1.0f, 65.0f },
        { "choice", processor.parameter ("mode"), true, 1.0f, 0.4f, 61.0f },
        { "bool", processor.parameter ("listen"), true, 1.0f, 0.4f, 61.0f },
        { "bypass", *processor.bypassParameter, true, 1.0f, 0.4f, 61.0f },
        { "int", steps, true, 1.0f, 0.4f, 61.0f },
        { "hertz", processor.parameter ("frequency"), false, 0, 0, 0 },
        { "kilohertz", *frequencyHigh, false, 0, 0, 0 },
        { "time unit without a blank", *glued, false, 0, 0, 0 },
        { "decibel unit without a blank", *gluedDb, false, 0, 0, 0 },
        { "decibel unit in other letter case", *lowerCase, false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // The trace shows the parameter's text at its middle, so a failure shows the unit form
        // involved.
        SCOPED_TRACE (juce::String (c.what) + ", middle text \"" + c.parameter.getText (0.5f, 32) + "\"");
        const auto step = wheel::defaultFor (c.parameter);
        // An empty function means no step fits; those cases stop here.
        ASSERT_EQ (step != nullptr, c.hasStep);
        if (!c.hasStep)
            continue;
        EXPECT_NEAR (step (0.2f, 1, false), c.upFrom02, 1.0e-4f);
        EXPECT_NEAR (step (0.2f, 1, true), c.fineUpFrom02, 1.0e-4f);
        EXPECT_NEAR (step (60.0f, 1, false), c.upFrom60, 1.0e-4f);
    }
}
} // namespace zell
