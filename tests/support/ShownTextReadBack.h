#pragma once

#include <optional>
#include <string>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/parameters/ParameterMakers.h"

namespace zell::test
{
// The number and the unit of a text a parameter shows ("-12.0 dB", "250 Hz", "75%"); a text without
// a number ("Wide Band", "On") is all unit.
inline std::pair<std::optional<double>, juce::String> numberAndUnit (const juce::String& text)
{
    const auto number = text.initialSectionContainingOnly ("+-0123456789.e");
    if (number.isEmpty())
        return { std::nullopt, text };
    return { number.getDoubleValue(), text.substring (number.length()).trim() };
}

// Two texts that name one value: the same text, the same number in the same unit with another count
// of decimals ("10.00 kHz" and "10.0 kHz"), or the top of the milliseconds or hertz band and the
// bottom of the next unit's.
inline bool nameOneValue (const juce::String& a, const juce::String& b)
{
    const auto sameOrSwapped = [&] (const char* x, const char* y) { return (a == x && b == y) || (a == y && b == x); };
    return a == b || numberAndUnit (a) == numberAndUnit (b) || sameOrSwapped ("1000 ms", "1.00 s") ||
           sameOrSwapped ("1000 Hz", "1.00 kHz");
}

// The texts, one a line, that a parameter shows across its travel (steps + 1 points, both ends
// included) and that do not read back as the value they show, typed as shown or with the
// typographic minus a knob's value box draws: refused, or read as a value whose own text names
// another value. The top of a band shows the value of the next band's bottom in that band's form
// ("10.00 kHz" reads back as 10 kHz, shown "10.0 kHz"; "1000 ms" as 1 s).
inline std::string textsThatDoNotReadBack (const juce::RangedAudioParameter& parameter, int steps)
{
    std::string faults;
    auto count = 0;
    const auto note = [&] (const juce::String& typed, const juce::String& what)
    {
        faults += "\"" + typed.toStdString() + "\" " + what.toStdString() + "\n";
        ++count;
    };

    for (int i = 0; i <= steps; ++i)
    {
        const auto shown = parameter.getText ((float) i / (float) steps, 32);
        const auto typographic = shown.replaceCharacter ('-', (juce::juce_wchar) 0x2212);

        for (const auto& typed : { shown, typographic })
        {
            const auto read = zell::params::normalisedValueForText (parameter, typed);
            if (!read.has_value())
            {
                note (typed, "is refused");
                continue;
            }
            const auto again = parameter.getText (*read, 32);
            if (!nameOneValue (shown, again))
                note (typed, "reads back as \"" + again + "\"");
        }
        if (count > 20)
            break; // enough to see what is wrong
    }
    return faults;
}
} // namespace zell::test
