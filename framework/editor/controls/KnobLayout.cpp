/*
 * Places a knob's label strip, value box and dial within its bounds, and the text entry over the
 * value box, using fixed pixel sizes. It also splits a value text into a number and a trailing
 * unit. The label takes up to 16 px at the top and the 19 px value box sits at the bottom. The
 * dial is a square of at most 64 px centred in what is left after a 4 px gap.
 */
#include "framework/editor/controls/KnobLayout.h"

namespace zell
{
KnobLayout knobLayout (juce::Rectangle<int> bounds)
{
    constexpr int labelStrip = 16;
    constexpr int valueBoxHeight = 19;
    constexpr int valueBoxMaxWidth = 58;
    constexpr int dialGap = 4;
    constexpr int dialMaxSide = 64;

    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    KnobLayout layout;

    const auto labelHeight = juce::jmin (h, labelStrip);
    // For bounds 0, 0, 70, 110: the label is 70 x 16, leaving 94.
    layout.labelBounds = { x, y, w, labelHeight };
    auto rest = h - labelHeight;

    const auto valueHeight = juce::jmin (rest, valueBoxHeight);
    rest -= valueHeight;
    // Continuing, the box is min(70 - 4, 58) = 58 wide at x 6 and y 91, leaving 75 px.
    const auto valueWidth = juce::jmax (0, juce::jmin (w - 4, valueBoxMaxWidth));
    // With less than 19 px left the box is centred on what remains and overflows it.
    layout.valueBounds = { x + (w - valueWidth) / 2, y + labelHeight + rest + (valueHeight - valueBoxHeight) / 2,
                           valueWidth, valueBoxHeight };

    rest -= juce::jmin (rest, dialGap);
    // After the gap, 71 px are left, so the side is min(71, 70, 64) = 64, placing the dial at x 3
    // and y 19.5.
    const auto side = juce::jmax (0, juce::jmin (rest, w, dialMaxSide));
    layout.dialBounds = { (float) x + (float) (w - side) * 0.5f,
                          (float) (y + labelHeight) + (float) (rest - side) * 0.5f, (float) side, (float) side };
    return layout;
}

juce::Rectangle<int> knobTextEntryBounds (int knobWidth, juce::Rectangle<int> valueBounds)
{
    constexpr int maxWidth = 84;
    constexpr int height = 20;
    // A 58 x 19 value box at (6, 91) in a 70 px knob gives a 70 x 20 entry at (0, 91), wider than
    // the box and centred on it.
    const auto w = juce::jmin (knobWidth, maxWidth);
    return { valueBounds.getX() + (valueBounds.getWidth() - w) / 2,
             valueBounds.getY() + (valueBounds.getHeight() - height) / 2, w, height };
}

namespace
{
// Only a leading sign becomes a minus: a hyphen inside a word is left alone.
juce::String withMinusSign (const juce::String& number)
{
    // A lone "-" is too short to be a number and stays as it is.
    if (number.length() < 2 || number[0] != '-')
        return number;
    const auto next = number[1];
    // "-12.5", "-.5" and "-inf" get the minus character, while "-x" keeps its hyphen.
    if (!(juce::CharacterFunctions::isDigit (next) || next == '.' || next == 'i'))
        return number;
    return juce::String::charToString ((juce::juce_wchar) 0x2212) + number.substring (1);
}
} // namespace

ValueTextParts splitKnobValueText (const juce::String& text)
{
    const auto t = text.trim();
    const auto blank = t.lastIndexOfChar (' ');
    // Only the last blank is considered, and it must come after the first character.
    if (blank >= 1)
    {
        const auto unit = t.substring (blank + 1);
        // "12.5 dB" splits into "12.5" and "dB", while "1 000" stays one number because the last
        // part has digits.
        if (!unit.containsAnyOf ("0123456789"))
            return { withMinusSign (t.substring (0, blank)), unit };
    }
    return { withMinusSign (t), {} };
}
} // namespace zell
