/*
 * Holds the knob's gesture arithmetic as free functions over plain numbers and the parameter's
 * range. The knob's drag uses dragTravel, dragValue and reanchoredValue; its wheel handling uses
 * takeWheelNotches and then wheelTarget; its text and paste paths use typedTextAccepted. Only
 * takeWheelNotches keeps state, through the remainder the caller owns.
 */
#include "framework/editor/controls/KnobGestures.h"

#include <cmath>

namespace zell::gesture
{
namespace
{
float fineFactor (bool fine)
{
    return fine ? 0.1f : 1.0f;
}
} // namespace

float dragTravel (juce::Point<int> offset, juce::Point<int> anchorOffset)
{
    // Offset (40, -20) from an anchor at (0, 0) gives 0.25 * 40 + 20 = 30 px, since screen y grows
    // downwards.
    return 0.25f * (float) (offset.x - anchorOffset.x) - (float) (offset.y - anchorOffset.y);
}

float dragValue (float anchorValue, float travel, bool fine)
{
    // From 0.5 with 30 px of travel this gives 0.5 + 30 / 220 = about 0.636, or about 0.514 with
    // Shift; the caller clamps.
    return anchorValue + travel / dragPixelsForFullRange * fineFactor (fine);
}

float reanchoredValue (float currentValue, float travel, bool fine)
{
    return currentValue - travel / dragPixelsForFullRange * fineFactor (fine);
}

int takeWheelNotches (float delta, float& remainder)
{
    // A delta against the carried fraction discards it, so reversing never spends leftover
    // movement in the old direction.
    if ((remainder > 0.0f && delta < 0.0f) || (remainder < 0.0f && delta > 0.0f))
        remainder = 0.0f;

    const auto notches = delta / wheelNotchDelta + remainder;
    // Truncation rounds towards zero both ways: 1.5 notches gives 1 with 0.5 carried, and -1.5
    // gives -1 with -0.5 carried.
    const auto whole = (int) std::trunc (notches);
    remainder = notches - (float) whole;
    return whole;
}

float wheelTarget (const juce::RangedAudioParameter& parameter, float normalised, int notches, bool fine,
                   const WheelStep& step, float fallbackStep)
{
    // A step that lands between two legal values of a stepped parameter is retried until the
    // normalised value really moves, at most this often.
    constexpr int maxTries = 64;
    constexpr float minimumMove = 1.0e-6f;

    const auto direction = notches > 0 ? 1 : -1;
    const auto& range = parameter.getNormalisableRange();
    auto n = normalised;

    for (int i = 0; i < std::abs (notches); ++i)
    {
        if (step)
        {
            auto real = parameter.convertFrom0to1 (n);
            auto probe = n;
            // Retrying stops once the normalised value has moved at least 1e-6, after 64 tries, or
            // when the step stops changing the value at the range's end.
            for (int tries = 0; tries < maxTries && std::abs (probe - n) < minimumMove; ++tries)
            {
                const auto next = juce::jlimit (range.start, range.end, step (real, direction, fine));
                if (next == real)
                    break;
                real = next;
                probe = parameter.convertTo0to1 (real);
            }
            // If no try moved it, probe still equals n, so this notch leaves the value unchanged.
            n = probe;
        }
        else
        {
            // With the knob's fallback of 0.04, three fine notches move 3 * 0.005 = 0.015.
            n += (float) direction * fallbackStep * (fine ? 0.125f : 1.0f);
        }
        n = juce::jlimit (0.0f, 1.0f, n);
    }
    return n;
}

bool typedTextAccepted (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return false;
    // Only float parameters are filtered here; any non-empty text for other parameter types goes
    // on to the parser.
    if (dynamic_cast<const juce::AudioParameterFloat*> (&parameter) == nullptr)
        return true;
    return t.containsAnyOf ("0123456789") || t.containsIgnoreCase ("inf") ||
           t.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
}
} // namespace zell::gesture
