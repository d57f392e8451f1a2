#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// Where a knob of a given size puts its name, its dial and its value box: the name strip on top, the
// 19 px value box at the bottom, the dial (at most 64 px) centred in what is left after a 4 px gap.
struct KnobLayout
{
    juce::Rectangle<int> labelBounds;
    juce::Rectangle<int> valueBounds;
    juce::Rectangle<float> dialBounds;
};

KnobLayout knobLayout (juce::Rectangle<int> bounds);

// The in-place text entry: at most 84 px wide (it may overhang the value box), 20 px high, centred on
// the value box.
juce::Rectangle<int> knobTextEntryBounds (int knobWidth, juce::Rectangle<int> valueBounds);

// A value text split for drawing: the number large, the unit (the last word, when it holds no digit)
// smaller beside it. "5.50 kHz" -> "5.50" + "kHz"; "100%" and "1:4 2" stay whole. A negative number
// is drawn with the typographic minus, like every number on the editor's screens and meters; the
// parameter's own text (clipboard, typing, hosts) keeps its hyphen.
struct ValueTextParts
{
    juce::String number;
    juce::String unit;
};

ValueTextParts splitKnobValueText (const juce::String& text);
} // namespace zell
