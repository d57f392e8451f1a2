#include <gtest/gtest.h>

#include "framework/editor/controls/KnobLayout.h"

namespace
{
struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> label, value;
    juce::Rectangle<float> dial;
};

TEST (KnobLayout, PlacesNameDialAndValueBoxForTheStripAndPlateSizes)
{
    const LayoutCase cases[] = {
        // the output strip's knobs
        { 60, 86, { 0, 0, 60, 16 }, { 2, 67, 56, 19 }, { 6.5f, 16.0f, 47.0f, 47.0f } },
        // the control plate's knobs: the dial stops growing at 64
        { 68, 118, { 0, 0, 68, 16 }, { 5, 99, 58, 19 }, { 2.0f, 23.5f, 64.0f, 64.0f } },
        // 39 px or less: 16 for the name, 19 for the box, 4 for the gap, nothing left for the dial
        { 60, 39, { 0, 0, 60, 16 }, { 2, 20, 56, 19 }, { 30.0f, 16.0f, 0.0f, 0.0f } },
        // less than 19 px left for the box: it is centred on what remains and overflows it
        { 60, 26, { 0, 0, 60, 16 }, { 2, 12, 56, 19 }, { 30.0f, 16.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto layout = zell::knobLayout ({ 0, 0, c.width, c.height });
        EXPECT_EQ (layout.labelBounds, c.label);
        EXPECT_EQ (layout.valueBounds, c.value);
        EXPECT_EQ (layout.dialBounds, c.dial);
    }
}

TEST (KnobLayout, FollowsTheKnobsPosition)
{
    const auto layout = zell::knobLayout ({ 8, 238, 60, 86 });
    EXPECT_EQ (layout.labelBounds, juce::Rectangle<int> (8, 238, 60, 16));
    EXPECT_EQ (layout.valueBounds, juce::Rectangle<int> (10, 305, 56, 19));
    EXPECT_EQ (layout.dialBounds, juce::Rectangle<float> (14.5f, 254.0f, 47.0f, 47.0f));
}

TEST (KnobLayout, TextEntryIsCentredOnTheValueBoxAndMayOverhangIt)
{
    EXPECT_EQ (zell::knobTextEntryBounds (60, { 2, 67, 56, 19 }), juce::Rectangle<int> (0, 67, 60, 20));
    EXPECT_EQ (zell::knobTextEntryBounds (68, { 5, 99, 58, 19 }), juce::Rectangle<int> (0, 99, 68, 20));
    // Never wider than 84, even on a wide knob; divisions round toward zero.
    EXPECT_EQ (zell::knobTextEntryBounds (120, { 31, 99, 58, 19 }), juce::Rectangle<int> (18, 99, 84, 20));
}

TEST (KnobLayout, ValueTextSplitsANumberFromItsUnitWord)
{
    struct Case
    {
        const char* text;
        const char* number;
        const char* unit;
    };
    const Case cases[] = {
        { "5.50 kHz", "5.50", "kHz" },
        { "-30.0 dB",
          "\xe2\x88\x92"
          "30.0",
          "dB" }, // drawn with the typographic minus
        { "-inf dB",
          "\xe2\x88\x92"
          "inf",
          "dB" },
        { "-4",
          "\xe2\x88\x92"
          "4",
          "" },
        { "Pre-Post", "Pre-Post", "" }, // a hyphen in a word stays
        { "- dB", "-", "dB" },          // a lone dash is no number
        { "  12 ms  ", "12", "ms" },    // trimmed first
        { "100%", "100%", "" },         // no blank: drawn whole
        { "1:4 2", "1:4 2", "" },       // the last word holds a digit: drawn whole
        { " dB", "dB", "" },            // after trimming the blank is gone
        { "Split Band", "Split", "Band" },
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto parts = zell::splitKnobValueText (c.text);
        EXPECT_EQ (parts.number, juce::String::fromUTF8 (c.number));
        EXPECT_EQ (parts.unit, juce::String (c.unit));
    }
}
} // namespace
