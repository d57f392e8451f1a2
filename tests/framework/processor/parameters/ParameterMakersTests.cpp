/*
 * Tests the parameter makers through the real JUCE parameters they return. A table of cases fixes
 * each float maker's range, default and midpoint, the texts it shows and the values typed texts
 * map to. Further tests check that shown texts read back, and that rejected or overflowing texts
 * leave the value unchanged on both the host path (getValueForText) and the knob path
 * (normalisedValueForText). Other tests cover explicit floatParameter and watchedFloatParameter
 * settings, choice and toggle texts, and the logarithmic range that logRange builds.
 */
#include <gtest/gtest.h>

#include "framework/processor/parameters/ParameterMakers.h"
#include "framework/processor/parameters/ValueText.h"
#include "tests/support/ShownTextReadBack.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zell::params;

namespace
{
using Maker = std::function<std::unique_ptr<juce::AudioParameterFloat>()>;

// A value in real units and the exact text the parameter shows for it.
struct Shown
{
    float value;
    const char* text;
};

// A text as a user types it and the real value it must give, after the parameter's clamping and
// snapping.
struct Typed
{
    const char* text;
    float value; // after the parameter's range
};

// One float maker: the factory and the range, default, midpoint and texts expected of what it
// builds.
struct MakerCase
{
    const char* name;
    Maker make;
    float start, end, defaultValue;
    float midValue; // the value at normalised 0.5: shows linear against logarithmic travel
    std::vector<Shown> shown;
    std::vector<Typed> typed;
};

juce::String utf8 (const char* text)
{
    // Reads the bytes as UTF-8 so escaped multibyte sequences in the cases reach the parser as the
    // characters they encode.
    return juce::String (juce::CharPointer_UTF8 (text));
}

float typedValue (const juce::RangedAudioParameter& p, const juce::String& text)
{
    // getValueForText returns a normalised 0..1 value, and convertFrom0to1 maps it back to real
    // units, so range limits and interval snapping show up in the result.
    return p.convertFrom0to1 (p.getValueForText (text));
}

const std::vector<MakerCase>& makerCases()
{
    // Built once and kept static, and each make builds a fresh parameter. Out-of-range typed
    // values clamp: "-99" on -60..0 gives -60 and "+6" gives 0. Mixed units convert: "0.2 s" gives
    // 200 ms, and a bare "2" is read as 2 ms, then clamped to 10. On the 0.5 step, "1.3" snaps to
    // 1.5 and "-1.2" to -1.0. A shown -0.04 prints as "0.0 dB" with no sign.
    static const std::vector<MakerCase> cases{
        { "decibels",
          [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); },
          -60.0f,
          0.0f,
          -30.0f,
          -30.0f,
          { { -30.0f, "-30.0 dB" }, { 0.0f, "0.0 dB" }, { -0.04f, "0.0 dB" } },
          { { "-12 dB", -12.0f },
            { "\xe2\x88\x92"
              "12 dB",
              -12.0f },
            { "-99", -60.0f },
            { "+6", 0.0f },
            { "-inf", -60.0f }, // the bottom, as a user who types it means
            { "\xe2\x88\x92"
              "INF dB",
              -60.0f } } },
        { "decibels with sign",
          [] { return decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f); },
          -24.0f,
          24.0f,
          0.0f,
          0.0f,
          { { 6.0f, "+6.0 dB" }, { 0.5f, "+0.5 dB" }, { -24.0f, "-24.0 dB" } },
          { { "+3,5", 3.5f }, { "-inf dB", -24.0f }, { "+30 dB", 24.0f } } },
        { "decibels on a step",
          [] { return decibels ("trim", "Trim", -12.0f, 12.0f, 0.0f, 0.5f); },
          -12.0f,
          12.0f,
          0.0f,
          0.0f,
          { { 1.5f, "+1.5 dB" } },
          { { "1.3", 1.5f }, { "-1.2", -1.0f } } },
        { "decibelAmount",
          [] { return decibelAmount ("range", "Range", 0.0f, 24.0f, 10.0f); },
          0.0f,
          24.0f,
          10.0f,
          12.0f,
          { { 10.0f, "10.0 dB" }, { 24.0f, "24.0 dB" } },
          { { "6 dB", 6.0f }, { "30", 24.0f }, { "-3", 0.0f }, { "-inf", 0.0f } } },
        { "frequency",
          [] { return frequency ("frequency", "Frequency From", 2000.0f, 16000.0f, 5500.0f); },
          2000.0f,
          16000.0f,
          5500.0f,
          5656.854f, // 2000 × 8^0.5
          { { 5500.0f, "5.50 kHz" }, { 2000.0f, "2.00 kHz" }, { 16000.0f, "16.0 kHz" } },
          { { "5.5k", 5500.0f },
            { "8 KHZ", 8000.0f },
            { "5500 Hz", 5500.0f },
            { "1 kHz", 2000.0f },
            { "100k", 16000.0f } } },
        { "timeMs",
          [] { return timeMs ("release", "Release", 10.0f, 500.0f, 60.0f); },
          10.0f,
          500.0f,
          60.0f,
          70.71068f, // 10 × 50^0.5
          { { 60.0f, "60.0 ms" }, { 500.0f, "500 ms" }, { 10.0f, "10.0 ms" } },
          { { "150 ms", 150.0f }, { "0.2 s", 200.0f }, { "2 sec", 500.0f }, { "5 s", 500.0f }, { "2", 10.0f } } },
        { "percent",
          [] { return percent ("mix", "Mix", 0.0f, 100.0f, 100.0f); },
          0.0f,
          100.0f,
          100.0f,
          50.0f,
          { { 100.0f, "100%" }, { 98.5f, "98%" }, { 0.0f, "0%" } },
          { { "75%", 75.0f }, { "120", 100.0f } } },
    };
    return cases;
}
} // namespace

// Each maker's range, attributes and the texts it installs, all seen through the real parameter.
TEST (ParameterMakers, FloatMakersApplyTheFrameworkConventions)
{
    // Each case builds its own parameter, so values set in one case cannot leak into the next.
    for (const auto& c : makerCases())
    {
        SCOPED_TRACE (c.name);
        const auto made = c.make();
        juce::RangedAudioParameter* p = made.get(); // JUCE makes these calls private on the float type
        const auto& range = p->getNormalisableRange();

        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_TRUE (p->getLabel().isEmpty()) << "the unit belongs in the value text";
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FLOAT_EQ (range.start, c.start);
        EXPECT_FLOAT_EQ (range.end, c.end);
        EXPECT_FLOAT_EQ (made->get(), c.defaultValue);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), c.defaultValue);
        // The tolerance is relative plus a small absolute term, so a midpoint of 0 still has room.
        // Linear ranges give the arithmetic middle (-30 on -60..0, 12 on 0..24), while frequency
        // and time give the geometric one.
        EXPECT_NEAR (p->convertFrom0to1 (0.5f), c.midValue, std::abs (c.midValue) * 1.0e-5f + 1.0e-5f);

        for (const auto& s : c.shown)
            EXPECT_EQ (p->getText (p->convertTo0to1 (s.value), 32).toStdString(), std::string (s.text))
                << "for a value of " << s.value;

        for (const auto& t : c.typed)
        {
            EXPECT_NEAR (typedValue (*p, utf8 (t.text)), t.value, std::abs (t.value) * 1.0e-5f + 1.0e-5f)
                << "for typed \"" << t.text << "\"";
            // The knob path returns an optional. For every accepted text it must equal the
            // normalised value the host path gives.
            EXPECT_EQ (normalisedValueForText (*p, utf8 (t.text)), p->getValueForText (utf8 (t.text)))
                << "the knobs read \"" << t.text << "\" as the host does";
        }
    }
}

// Each maker over ranges that reach every band of its texts: whatever a parameter shows, typed back
// in, is the value it shows.
TEST (ParameterMakers, EveryShownTextReadsBackToItself)
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    // A range past ±100 dB makes the shown text longer. The comment's "six digits" counts
    // characters such as "-150.0".
    parameters.push_back (decibels ("wide", "Wide", -150.0f, 150.0f, 0.0f, 0.0f)); // past 100: six digits
    parameters.push_back (decibels ("trim", "Trim", -12.0f, 12.0f, 0.0f, 0.5f));
    parameters.push_back (decibelAmount ("range", "Range", 0.0f, 24.0f, 10.0f));
    parameters.push_back (frequency ("f", "F", 5.0f, 20000.0f, 1000.0f));
    parameters.push_back (timeMs ("t", "T", 1.0f, 5000.0f, 60.0f));
    // The NormalisableRange arguments are start, end, interval and skew, so this is 0..10 with no
    // step and a skew of 0.5.
    parameters.push_back (
        floatParameter ({ "lookahead", 1 }, "Lookahead", { 0.0f, 10.0f, 0.0f, 0.5f }, 2.0f, timeText, parseTime));
    parameters.push_back (percent ("mix", "Mix", 0.0f, 100.0f, 100.0f));
    parameters.push_back (choice ("mode", "Mode", { "Split Band", "Wide Band" }, 0));
    parameters.push_back (toggle ("listen", "Listen", false));

    for (const auto& p : parameters)
    {
        SCOPED_TRACE (p->getName (32).toStdString());
        // The helper returns a description of each text that fails to read back, so an empty
        // string means every shown text passed.
        EXPECT_EQ (zell::test::textsThatDoNotReadBack (*p, 20000), "");
    }
}

// A typed value that overflows must leave the parameter where it is: never infinity, never a jump
// to the end of the range. Checked through the path a host and the knobs take.
TEST (ParameterMakers, RejectedTextKeepsTheCurrentValue)
{
    struct Case
    {
        const char* name;
        Maker make;
        float current;
        const char* text;
    };
    const Case cases[]{
        { "decibels", [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); }, -42.0f, "1e39" },
        { "decibelAmount", [] { return decibelAmount ("range", "Range", 0.0f, 24.0f, 10.0f); }, 3.0f, "-1e39 dB" },
        { "frequency", [] { return frequency ("f", "F", 2000.0f, 16000.0f, 5500.0f); }, 7000.0f, "3e38 kHz" },
        { "timeMs", [] { return timeMs ("t", "T", 10.0f, 500.0f, 60.0f); }, 123.0f, "1e37 s" },
        { "percent", [] { return percent ("mix", "Mix", 0.0f, 100.0f, 100.0f); }, 40.0f, "1e400" },
        // An exponent that would wrap round in a 32-bit reader: 10 and 0.5 are legal values here.
        { "decibels, long exponent", [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); },
          -42.0f, "1e4294967297" },
        { "percent, long exponent", [] { return percent ("mix", "Mix", 0.0f, 100.0f, 100.0f); }, 40.0f,
          "5e4294967295" },
        // Infinity outside decibels, and plus infinity anywhere, names no value of the range.
        { "decibels, plus infinity", [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); },
          -42.0f, "inf" },
        { "percent, minus infinity", [] { return percent ("mix", "Mix", 0.0f, 100.0f, 100.0f); }, 40.0f, "-inf" },
        { "frequency, minus infinity", [] { return frequency ("f", "F", 2000.0f, 16000.0f, 5500.0f); }, 7000.0f,
          "-INF Hz" },
        { "timeMs, infinity", [] { return timeMs ("t", "T", 10.0f, 500.0f, 60.0f); }, 123.0f, "inf ms" },
        // Text that is no number, or a number in a unit that is not the parameter's, means no value:
        // never the 0 or the number that reading round its letters would leave.
        { "decibels, two minus signs", [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); },
          -42.0f, "--5" },
        { "decibels, a fraction", [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); },
          -42.0f, "1/2" },
        { "decibels, a time", [] { return decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f); }, -42.0f,
          "-12 ms" },
        { "decibels, letters", [] { return decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f); }, 6.0f, "abc" },
        { "decibels, nothing", [] { return decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f); }, 6.0f, "  " },
        { "decibelAmount, a percentage", [] { return decibelAmount ("range", "Range", 0.0f, 24.0f, 10.0f); }, 3.0f,
          "50%" },
        { "frequency, a unit alone", [] { return frequency ("f", "F", 2000.0f, 16000.0f, 5500.0f); }, 7000.0f, "k" },
        { "frequency, a level", [] { return frequency ("f", "F", 2000.0f, 16000.0f, 5500.0f); }, 7000.0f, "5.0 dB" },
        { "timeMs, a level", [] { return timeMs ("t", "T", 10.0f, 500.0f, 60.0f); }, 123.0f, "5.0 dB" },
        { "timeMs, minutes", [] { return timeMs ("t", "T", 10.0f, 500.0f, 60.0f); }, 123.0f, "2 min" },
        { "timeMs, trailing text", [] { return timeMs ("t", "T", 10.0f, 500.0f, 60.0f); }, 123.0f, "150 ms or so" },
        { "percent, a level", [] { return percent ("mix", "Mix", 0.0f, 100.0f, 100.0f); }, 40.0f, "5 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto made = c.make();
        juce::RangedAudioParameter* p = made.get();
        // Sets a known current value first, so a rejected text can be told apart from one that
        // moves the value to a range end or to the default.
        p->setValueNotifyingHost (p->convertTo0to1 (c.current));
        const auto before = p->getValue();

        EXPECT_FALSE (normalisedValueForText (*p, c.text).has_value()) << "the knobs refuse it";
        // On the host path a rejected text cannot return "no value", so it must return the
        // parameter's current normalised value.
        const auto normalised = p->getValueForText (c.text);
        EXPECT_TRUE (std::isfinite (normalised));
        EXPECT_EQ (normalised, before) << "expected the value to stay at " << c.current << ", got "
                                       << p->convertFrom0to1 (normalised);

        // Applying what the host got must leave the real value exactly where it was.
        p->setValueNotifyingHost (normalised);
        EXPECT_FLOAT_EQ (made->get(), c.current);
    }
}

// Lets a parameter with its own range and attributes share the framework's texts.
TEST (ParameterMakers, FloatParameterKeepsGivenAttributesAndRange)
{
    const auto made = floatParameter ({ "lookahead", 1 }, "Lookahead", { 0.0f, 10.0f, 0.0f, 0.5f }, 2.0f, timeText,
                                      parseTime, juce::AudioParameterFloatAttributes().withAutomatable (false));
    juce::RangedAudioParameter* p = made.get();

    EXPECT_FALSE (p->isAutomatable());
    // With a skew of 0.5, JUCE maps 0.5 to 0.5^(1/0.5) = 0.25 of the span, which is 2.5 on 0..10.
    EXPECT_NEAR (p->convertFrom0to1 (0.5f), 2.5f, 1.0e-5f);
    EXPECT_EQ (p->getText (p->convertTo0to1 (2.0f), 32), "2.00 ms");
    // 0.004 s is read as 4 ms, showing that parseTime handles the seconds unit here too.
    EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText ("0.004 s")), 4.0f, 1.0e-5f);
    EXPECT_EQ (p->getValueForText ("1e39"), p->getValue());
}

// The watched parameter tells its owner of every set, announced or not, after the value has changed; it keeps
// the texts and the rejection of a bad text that the plain one has.
TEST (ParameterMakers, WatchedFloatParameterCallsItsOwnerOnEverySet)
{
    const auto made =
        watchedFloatParameter ({ "lookahead", 1 }, "Lookahead", { 0.0f, 10.0f, 0.0f, 0.5f }, 2.0f, timeText, parseTime);
    std::vector<float> seen;
    // The callback reads get(), so each entry shows the value already in place when onSet runs.
    made->onSet = [&] { seen.push_back (made->get()); };
    juce::RangedAudioParameter* p = made.get();

    // setValue does not notify the host, yet it must still trigger onSet, just as the notifying
    // call on the next line does.
    p->setValue (p->convertTo0to1 (5.0f));
    p->setValueNotifyingHost (p->convertTo0to1 (1.0f));
    ASSERT_EQ (seen.size(), 2u) << "one call for each set";
    EXPECT_NEAR (seen[0], 5.0f, 1.0e-5f) << "unannounced";
    EXPECT_NEAR (seen[1], 1.0f, 1.0e-5f) << "announced";

    EXPECT_EQ (p->getText (p->convertTo0to1 (2.0f), 32), "2.00 ms");
    EXPECT_EQ (p->getValueForText ("1e39"), p->getValue()) << "a rejected text keeps the value";
}

TEST (ParameterMakers, ChoiceAndToggleUseJuceTexts)
{
    const auto madeMode = choice ("mode", "Mode", { "Split Band", "Wide Band" }, 0);
    juce::AudioParameterChoice* mode = madeMode.get();
    juce::RangedAudioParameter* modeParameter = mode;
    EXPECT_EQ (mode->getVersionHint(), 1);
    EXPECT_TRUE (mode->isAutomatable());
    EXPECT_EQ (mode->getIndex(), 0);
    EXPECT_EQ (mode->getCurrentValueAsText(), "Split Band");
    // With two choices, normalised 1.0 is the second one.
    EXPECT_EQ (modeParameter->getText (1.0f, 32), "Wide Band");
    EXPECT_EQ (modeParameter->getValueForText ("Wide Band"), 1.0f);

    const auto detection = choice ("detection", "Detection", { "Absolute", "Relative" }, 1);
    EXPECT_EQ (detection->getIndex(), 1);

    const auto listen = toggle ("listen", "Listen", false);
    EXPECT_EQ (listen->getVersionHint(), 1);
    EXPECT_TRUE (listen->isAutomatable());
    EXPECT_FALSE (listen->get());
    EXPECT_EQ (listen->getCurrentValueAsText(), "Off");
    EXPECT_TRUE (toggle ("on", "On", true)->get());
}

// A choice or toggle reads the texts it shows (in any letter case) and leaves its value alone for
// a text that names none of them, instead of jumping to the first choice or to "off".
TEST (ParameterMakers, ChoiceAndToggleKeepTheirValueForTextsTheyDoNotShow)
{
    const auto mode = choice ("mode", "Mode", { "Split Band", "Wide Band" }, 0);
    juce::RangedAudioParameter* modeParameter = mode.get();
    // Starts on "Wide Band", so a text that names no choice shows up as a kept 1.0 rather than the
    // default 0.
    modeParameter->setValueNotifyingHost (1.0f);
    struct Case
    {
        const char* text;
        float expected;
    };
    for (const auto& c : { Case{ "Split Band", 0.0f }, Case{ " split band ", 0.0f }, Case{ "Wide Band", 1.0f },
                           Case{ "-inf", 1.0f }, Case{ "Narrow", 1.0f }, Case{ "", 1.0f } })
    {
        EXPECT_EQ (modeParameter->getValueForText (c.text), c.expected) << c.text;
        // The knob path accepts a text only when, trimmed, it matches the choice's shown text in
        // any letter case. "-inf" shows as "Wide Band" and is refused.
        EXPECT_EQ (normalisedValueForText (*modeParameter, c.text).has_value(),
                   juce::String (c.text).trim().equalsIgnoreCase (modeParameter->getText (c.expected, 32)))
            << "the knobs refuse \"" << c.text << "\" unless it names a choice";
    }

    const auto listen = toggle ("listen", "Listen", false);
    juce::RangedAudioParameter* listenParameter = listen.get();
    // Starts on, so texts the toggle refuses show as a kept 1.0 rather than falling to off.
    listenParameter->setValueNotifyingHost (1.0f);
    for (const auto& c : { Case{ "Off", 0.0f }, Case{ "on", 1.0f }, Case{ "FALSE", 0.0f }, Case{ "0", 0.0f },
                           Case{ "1", 1.0f }, Case{ "-inf", 1.0f }, Case{ "maybe", 1.0f } })
    {
        EXPECT_EQ (listenParameter->getValueForText (c.text), c.expected) << c.text;
        // "FALSE", "0" and "1" are accepted alongside "Off" and "on". Only "-inf" and "maybe" are
        // refused on the knob path.
        const auto named = juce::String (c.text) != "-inf" && juce::String (c.text) != "maybe";
        EXPECT_EQ (normalisedValueForText (*listenParameter, c.text), named ? std::optional (c.expected) : std::nullopt)
            << c.text;
    }
}

TEST (ParameterMakers, LogRangeMapsEqualRatiosToEqualTravel)
{
    const auto range = logRange (2000.0f, 16000.0f);

    EXPECT_FLOAT_EQ (range.interval, 0.0f);
    // Interval 0 and skew 1, yet 0.5 maps to the geometric mean, so the logarithmic travel does
    // not come from the skew.
    EXPECT_FLOAT_EQ (range.skew, 1.0f);

    struct Case
    {
        float normalised, valueHz;
    };
    // Equal ratios take equal travel. On 2000..16000 (ratio 8), each third of travel doubles the
    // value: 2000·8^(1/3) = 4000, and two thirds gives 8000.
    for (const auto& c : { Case{ 0.0f, 2000.0f }, Case{ 1.0f / 3.0f, 4000.0f }, Case{ 0.5f, 5656.854f },
                           Case{ 2.0f / 3.0f, 8000.0f }, Case{ 1.0f, 16000.0f } })
    {
        SCOPED_TRACE ("normalised " + std::to_string (c.normalised));
        EXPECT_NEAR (range.convertFrom0to1 (c.normalised), c.valueHz, c.valueHz * 1.0e-5f);
        EXPECT_NEAR (range.convertTo0to1 (c.valueHz), c.normalised, 1.0e-5f);
    }

    EXPECT_EQ (range.convertFrom0to1 (1.0f), 16000.0f) << "the top end must be exact";
    // Values outside the range clamp to its ends in both normalised conversion and snapping.
    EXPECT_EQ (range.convertTo0to1 (1000.0f), 0.0f) << "below the range reads as its start";
    EXPECT_EQ (range.convertTo0to1 (40000.0f), 1.0f);
    EXPECT_EQ (range.snapToLegalValue (1000.0f), 2000.0f);
    EXPECT_EQ (range.snapToLegalValue (20000.0f), 16000.0f);
    EXPECT_EQ (range.snapToLegalValue (5432.1f), 5432.1f) << "no interval";

    const auto wide = logRange (3000.0f, 20000.0f);
    // Checked exactly, with no tolerance, on a second range, so both ends come out exact rather
    // than as rounded results of the log and exp steps.
    EXPECT_EQ (wide.convertFrom0to1 (1.0f), 20000.0f);
    EXPECT_EQ (wide.convertFrom0to1 (0.0f), 3000.0f);
}
