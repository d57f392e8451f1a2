#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The texts a parameter shows for its value and the readers for what a user types. Free functions
// of their inputs: they may run on any thread that asks a parameter for its text.
namespace zell::params
{
// Values within 0.05 of zero show as "0.0 dB" (never "-0.0"); withSign puts "+" before positive values.
juce::String decibelText (float valueDb, bool withSign);
juce::String frequencyText (float valueHz);
juce::String timeText (float valueMs);
juce::String percentText (float valuePercent);

// Read the number at the start of what a user typed, ignoring units and other letters; a text with
// no number gives 0. A typographic minus (U+2212) reads as "-". No value (a rejected text) when the
// number is too large to be a finite 32-bit float, so a parameter never takes infinity, when its
// exponent has more than five digits (leading zeros aside), or when the text names infinity
// ("inf" in any letter case, or the infinity sign): reading its letters away would give 0, the wrong end.
std::optional<float> parseNumber (const juce::String& text);
// As parseNumber; minus infinity ("-inf", "-INF dB", a minus before the infinity sign) is the lowest float, which a
// decibel range snaps to its bottom.
std::optional<float> parseDecibels (const juce::String& text);
// As parseNumber; a "k" anywhere means kHz ("5.5k", "5,5 kHz" and "5500 Hz" all give 5500).
std::optional<float> parseFrequency (const juce::String& text);
// As parseNumber; a text ending in "s" but not "ms" means seconds ("1.5 s" gives 1500).
std::optional<float> parseTime (const juce::String& text);
} // namespace zell::params
