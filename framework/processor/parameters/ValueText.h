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

// Readers of what a user types or pastes: the whole text must be one number, in the parameter's
// own unit or one it converts, or nothing else; any other text has no value, and the parameter keeps
// the one it has. Letter case and blanks around the number and the unit do not matter; the number may
// carry "+", "-" or the typographic minus (U+2212), "." or "," before its fraction, and an exponent of
// at most five digits (leading zeros aside). "--5", "1/2", "abc", "5 ms" for a level and an empty
// text name no value. Nor does a number too large for a finite 32-bit float, so a parameter never
// takes infinity.

// A bare number: "-6.5", "+3,5", "1e3".
std::optional<float> parseNumber (const juce::String& text);
// A number with or without "dB"; minus infinity ("-inf", "-INF dB", "−∞") is the lowest float, which
// a decibel range snaps to its bottom.
std::optional<float> parseDecibels (const juce::String& text);
// Hz, or kHz after "k" or "kHz": "5.5k", "5,5 kHz" and "5500 Hz" all give 5500.
std::optional<float> parseFrequency (const juce::String& text);
// Milliseconds ("150", "150 ms"), or seconds ("1.5 s", "2 sec", "2 seconds").
std::optional<float> parseTime (const juce::String& text);
// A number with or without "%".
std::optional<float> parsePercent (const juce::String& text);
} // namespace zell::params
