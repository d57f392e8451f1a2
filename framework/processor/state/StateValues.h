#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace zell
{
// Numbers read back from a host state, an A/B record, a snapshot or a preset file. XML gives every
// property back as text, and all of these can be outside input: only a plain decimal number (sign,
// digits, fraction, exponent) or a numeric var counts, and only while it is finite. JUCE's own
// conversions would read "12abc" as 12, "nan" as NaN and overflow on long digit strings.
std::optional<double> finiteNumberIn (const juce::var& value);

// The same, also requiring the number to fit a 32-bit float, as parameter values are stored.
std::optional<float> finiteFloatIn (const juce::var& value);
} // namespace zell
