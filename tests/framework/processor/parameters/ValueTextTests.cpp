/*
 * Tests the value-to-text formatters and the text-to-value parsers from ValueText. Each case runs
 * through one of two table-driven helpers. expectTexts formats a float and compares the exact
 * string. expectParses reads a UTF-8 string and expects either a rejection or a float within
 * EXPECT_FLOAT_EQ's four-ULP tolerance. The formatting tests pin down rounding, sign and unit-band
 * choice, and one round-trip test ties each formatter to its parser. The parse tables list
 * accepted and refused inputs covering units, signs, exponents, overflow and infinity.
 */
#include <gtest/gtest.h>

#include "framework/processor/parameters/ValueText.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace zell::params;

namespace
{
// One formatting row: the input value and the exact text the formatter must return, spacing and
// sign included.
struct TextCase
{
    float value;
    const char* expected;
};

// Format can be any callable taking a float and returning something with toStdString(). The unit
// argument only labels the failure trace.
template <typename Format>
void expectTexts (std::initializer_list<TextCase> cases, Format format, const char* unit)
{
    for (const auto& c : cases)
    {
        // The loop runs many cases in one test, so the trace names the failing value.
        // std::to_string prints six decimals, for example "0.049000 dB".
        SCOPED_TRACE (std::to_string (c.value) + " " + unit);
        EXPECT_EQ (format (c.value).toStdString(), std::string (c.expected));
    }
}

struct ParseCase
{
    const char* text;
    std::optional<float> expected; // no value: the text is rejected
};

template <typename Parse>
void expectParses (std::initializer_list<ParseCase> cases, Parse parse)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("typed \"") + c.text + "\"");
        // CharPointer_UTF8 makes juce::String read the tables' multi-byte sequences, such as the
        // no-break space and the typographic minus, as UTF-8.
        const auto got = parse (juce::String (juce::CharPointer_UTF8 (c.text)));

        if (!c.expected.has_value())
        {
            // value_or only supplies a number for the message when a rejected text was wrongly
            // accepted.
            EXPECT_FALSE (got.has_value()) << "expected the text to be rejected, got " << got.value_or (0.0f);
            continue;
        }

        // ASSERT returns from expectParses, so a wrongly rejected text ends the remaining cases
        // instead of dereferencing an empty optional below.
        ASSERT_TRUE (got.has_value()) << "expected " << *c.expected << ", got a rejected text";
        // Float tolerance lets parsed decimals such as "1E-2" pass without matching 0.01f bit for
        // bit.
        EXPECT_FLOAT_EQ (*got, *c.expected);
    }
}
} // namespace

TEST (ValueText, DecibelTextWithSign)
{
    // Values round to one decimal below 100. For example, 0.049 becomes "0.0" and -0.049 rounds to
    // minus zero but prints without the minus. Zero gets no plus sign. The float 0.05f lies just
    // above 0.05, so it rounds away from zero to "+0.1", and -0.05f likewise to "-0.1". From 100
    // up the text uses six significant digits, so 1234567 becomes "+1.23457e+06".
    expectTexts (
        { { -30.0f, "-30.0 dB" },
          { 6.0f, "+6.0 dB" },
          { 0.04f, "0.0 dB" },
          { 0.049f, "0.0 dB" },
          { -0.049f, "0.0 dB" }, // never "-0.0"
          { -0.0f, "0.0 dB" },
          { 0.05f, "+0.1 dB" },
          { -0.05f, "-0.1 dB" },
          { 24.0f, "+24.0 dB" },
          { 99.94f, "+99.9 dB" },
          { 100.0f, "+100 dB" }, // from 100 on, six significant digits and no fixed decimals
          { 123.456f, "+123.456 dB" },
          { -150.0f, "-150 dB" },
          { 1234567.0f, "+1.23457e+06 dB" } },
        [] (float v) { return decibelText (v, true); }, "dB");
}

TEST (ValueText, DecibelTextWithoutSign)
{
    // With the sign flag off only positive values lose their "+"; negatives keep "-".
    expectTexts (
        { { 10.0f, "10.0 dB" },
          { 0.0f, "0.0 dB" },
          { 0.04f, "0.0 dB" },
          { 24.0f, "24.0 dB" },
          { -3.0f, "-3.0 dB" },
          { 100.0f, "100 dB" } },
        [] (float v) { return decibelText (v, false); }, "dB");
}

// The band is picked from the unrounded value and the expected texts imply five bands. From 10000
// Hz the text is kHz with one decimal, from 1000 kHz with two, from 100 whole Hz, from 10 one
// decimal, and below that two decimals. So 9999.9 stays in the two-decimal kHz band and reads
// "10.00 kHz", and 999.6 stays in whole Hz as "1000 Hz".
TEST (ValueText, FrequencyTextChoosesTheBandBeforeRounding)
{
    expectTexts ({ { 20000.0f, "20.0 kHz" },
                   { 10000.0f, "10.0 kHz" },
                   { 9999.9f, "10.00 kHz" },
                   { 5500.0f, "5.50 kHz" },
                   { 1000.0f, "1.00 kHz" },
                   { 999.6f, "1000 Hz" },
                   { 250.5f, "250 Hz" }, // halves go to the even neighbour
                   { 251.5f, "252 Hz" },
                   { 100.0f, "100 Hz" },
                   { 99.96f, "100.0 Hz" },
                   { 47.5f, "47.5 Hz" },
                   { 10.0f, "10.0 Hz" },
                   { 5.0f, "5.00 Hz" } },
                 frequencyText, "Hz");
}

// Times follow the same rule in milliseconds. From 1000 ms the text is seconds with two decimals,
// from 100 whole ms, from 10 one decimal, and below that two decimals. So 999.7 gives "1000 ms"
// and 9.999 gives "10.00 ms". 100.5 rounds half to even, down to "100 ms".
TEST (ValueText, TimeTextChoosesTheBandBeforeRounding)
{
    expectTexts ({ { 1500.0f, "1.50 s" },
                   { 1000.0f, "1.00 s" },
                   { 999.7f, "1000 ms" },
                   { 500.0f, "500 ms" },
                   { 100.5f, "100 ms" },
                   { 60.0f, "60.0 ms" },
                   { 10.0f, "10.0 ms" },
                   { 9.999f, "10.00 ms" },
                   { 2.0f, "2.00 ms" },
                   { 0.0f, "0.00 ms" } },
                 timeText, "ms");
}

// Whole percent, halves to even: 99.5 rounds up to 100, while 98.5 and 0.5 round down to 98 and 0.
// 98.51 is past the half and gives 99.
TEST (ValueText, PercentTextRoundsHalvesToEven)
{
    expectTexts ({ { 100.0f, "100%" },
                   { 99.5f, "100%" },
                   { 98.5f, "98%" },
                   { 98.51f, "99%" },
                   { 0.5f, "0%" },
                   { -0.4f, "0%" }, // never "-0%"
                   { 0.0f, "0%" } },
                 percentText, "%");
}

// Every value text must read back (through its parser) as the value it shows.
TEST (ValueText, TextsReadBackThroughTheirParsers)
{
    // The values are chosen so the shown text is exact, for example "-0.5 dB", "47.5 Hz" and "2.50
    // ms". value_or(NAN) turns a rejection into a failure, since NaN never compares equal.
    for (auto v : { -30.0f, -0.5f, 6.0f, 24.0f })
        EXPECT_FLOAT_EQ (parseDecibels (decibelText (v, true)).value_or (NAN), v);
    for (auto v : { 2500.0f, 5500.0f, 16000.0f, 250.0f, 47.5f, 5.0f })
        EXPECT_FLOAT_EQ (parseFrequency (frequencyText (v)).value_or (NAN), v);
    for (auto v : { 1500.0f, 500.0f, 60.0f, 2.5f })
        EXPECT_FLOAT_EQ (parseTime (timeText (v)).value_or (NAN), v);
    EXPECT_FLOAT_EQ (parsePercent (percentText (75.0f)).value_or (NAN), 75.0f);
}

// A bare number, and nothing else: no unit, no letters, no second sign, no text around it.
TEST (ValueText, ParseNumber)
{
    // Accepted forms include a comma as the decimal mark, an exponent, surrounding blanks, a blank
    // between sign and digits, and a bare leading or trailing dot. Because a comma is a decimal
    // mark, "1,000.5" holds two marks and is refused. An exponent of 39 or more leaves float
    // range, whose top is about 3.4e38. 4294967297 is 2^32 + 1 and 4294967295 is 2^32 − 1, sizes
    // chosen so a wrapped exponent would read as a small one. Underflow and a zero mantissa still
    // give 0.
    expectParses (
        { // Accepted.
          { "-12", -12.0f },
          { "+3,5", 3.5f },
          { "1e3", 1000.0f },
          { "1E-2", 0.01f },
          { "  -6.5  ", -6.5f },
          { "\t7\xc2\xa0", 7.0f }, // a tab and a no-break space
          { "- 5", -5.0f },
          { ".5", 0.5f },
          { "5.", 5.0f },
          { "\xe2\x88\x92"
            "0.5",
            -0.5f }, // typographic minus, as the screens write it
                     // Leading zeros of an exponent do not count; zero stays zero whatever power follows.
          { "1e0000000000003", 1000.0f },
          { "1e-99999", 0.0f },
          { "0e400", 0.0f },
          { "\xe2\x88\x92"
            "0e494",
            0.0f },
          { "-0.000e99999", 0.0f },
          // Refused: not a number.
          { "", std::nullopt },
          { "   ", std::nullopt },
          { "abc", std::nullopt },
          { "--5", std::nullopt },
          { "+-5", std::nullopt },
          { "1/2", std::nullopt },
          { "1.2.3", std::nullopt },
          { "1,000.5", std::nullopt },
          { "12 34", std::nullopt },
          { "0x10", std::nullopt },
          { ".", std::nullopt },
          { "-", std::nullopt },
          { "gain: 4.25", std::nullopt },
          { "4.25!", std::nullopt },
          { "nan", std::nullopt },
          { "2.5e", std::nullopt },
          { "7e-", std::nullopt },
          { "e4294967297", std::nullopt },
          // Refused: a unit, which a bare number has none of.
          { "-12 dB", std::nullopt },
          { "5%", std::nullopt },
          // Refused: infinity is an end of a range, never the 0 its letters would leave.
          { "inf", std::nullopt },
          { "-inf", std::nullopt },
          { "+Infinity", std::nullopt },
          { "\xe2\x88\x92\xe2\x88\x9e", std::nullopt },
          // Refused: beyond a float, or an exponent too long to read without wrapping round.
          { "1e39", std::nullopt },
          { "-1e39", std::nullopt },
          { "1e400", std::nullopt },
          { "1e4294967297", std::nullopt },
          { "5e4294967295", std::nullopt },
          { "1e-4294967297", std::nullopt },
          { "1e100000", std::nullopt } },
        parseNumber);
}

// Decibels with or without their unit, and minus infinity as the bottom of every decibel range.
TEST (ValueText, ParseDecibels)
{
    // The most negative finite float is what "-inf" in any spelling parses to, so it stays inside
    // a parameter range.
    constexpr auto lowest = std::numeric_limits<float>::lowest();
    // The dB unit is matched without letter case and may follow the number with or without a
    // blank. The unit alone, a doubled or split unit, "dBFS", other units, a positive infinity and
    // "-inf" followed by anything else are refused.
    expectParses (
        { // Accepted.
          { "-12 dB", -12.0f },
          { "-12dB", -12.0f },
          { " \xe2\x88\x92"
            "12 DB ",
            -12.0f },
          { "+6.0 dB", 6.0f },
          { "6", 6.0f },
          { "0.0 dB", 0.0f },
          { "-inf", lowest },
          { "-INF dB", lowest },
          { "  - inf ", lowest },
          { "-Infinity dB", lowest },
          { "\xe2\x88\x92"
            "inf dB",
            lowest },
          { "-\xe2\x88\x9e", lowest },
          { "- \xe2\x88\x9e dB", lowest },
          // Refused.
          { "inf", std::nullopt }, // the top is no bottom
          { "+inf dB", std::nullopt },
          { "-inferno", std::nullopt },
          { "-inf 12", std::nullopt },
          { "--5", std::nullopt },
          { "1/2", std::nullopt },
          { "dB", std::nullopt },
          { "5 ms", std::nullopt }, // a time
          { "5 Hz", std::nullopt },
          { "50%", std::nullopt },
          { "-12 dB dB", std::nullopt },
          { "-12 d B", std::nullopt },
          { "-12 dBFS", std::nullopt },
          { "1e39", std::nullopt },
          { "2e+000004294967296 dB", std::nullopt } },
        parseDecibels);
}

// "k" and "kHz" multiply by 1000, so "5,5 kHz" reads 5.5 × 1000 = 5500. Units ignore letter case,
// negatives are kept, and unlike decibels an infinity is refused. 3e38 fits a float but 3e38 ×
// 1000 does not, so "3e38k" is rejected after scaling.
TEST (ValueText, ParseFrequency)
{
    expectParses (
        { // Accepted.
          { "5.5k", 5500.0f },
          { "5,5 kHz", 5500.0f },
          { "5500 Hz", 5500.0f },
          { "5500hz", 5500.0f },
          { "8 KHZ", 8000.0f },
          { " 2 K ", 2000.0f },
          { "250", 250.0f },
          { "\xe2\x88\x92"
            "3k",
            -3000.0f },
          // Refused.
          { "k", std::nullopt },
          { "kHz", std::nullopt },
          { "1/2 kHz", std::nullopt },
          { "5.0 dB", std::nullopt },
          { "5 ms", std::nullopt },
          { "5 MHz", std::nullopt },
          { "5 k Hz", std::nullopt },
          { "5 Hzk", std::nullopt },
          { "5 kilo", std::nullopt },
          { "3e38k", std::nullopt }, // finite until the kHz factor
          { "1e39 Hz", std::nullopt },
          { "1e4294967297 kHz", std::nullopt },
          { "-inf kHz", std::nullopt } },
        parseFrequency);
}

// A bare number or any millisecond word gives milliseconds, and every seconds word multiplies by
// 1000, so "0,2 s" is 0.2 × 1000 = 200. "1e36 s" would be 1e39 ms, beyond a float, so it is
// refused after scaling. A trailing dot as in "sec." is refused.
TEST (ValueText, ParseTime)
{
    expectParses (
        { // Accepted: milliseconds, bare or named.
          { "150 ms", 150.0f },
          { "150", 150.0f },
          { "150 MS ", 150.0f },
          { "150msec", 150.0f },
          { "150 milliseconds", 150.0f },
          // Accepted: seconds, in any of the words a user writes them in.
          { "1.5 s", 1500.0f },
          { "1.5s", 1500.0f },
          { "0.5 S", 500.0f },
          { " 2 s ", 2000.0f },
          { "0,2 s", 200.0f },
          { "2 sec", 2000.0f },
          { "2 Sec", 2000.0f },
          { "2 secs", 2000.0f },
          { "1 second", 1000.0f },
          { "2 seconds", 2000.0f },
          // Refused.
          { "5.0 dB", std::nullopt },
          { "5 Hz", std::nullopt },
          { "2 min", std::nullopt },
          { "2 ss", std::nullopt },
          { "2 m s", std::nullopt },
          { "2 sec.", std::nullopt },
          { "ms", std::nullopt },
          { "s", std::nullopt },
          { "--5 ms", std::nullopt },
          { "1e36 s", std::nullopt }, // finite until the seconds factor
          { "1e39", std::nullopt },
          { "5e4294967295 s", std::nullopt },
          { "-inf ms", std::nullopt } },
        parseTime);
}

// The percent sign is optional and may stand after the number with blanks around it. It is refused
// in front of the number, doubled, or spelled as a word.
TEST (ValueText, ParsePercent)
{
    expectParses (
        { // Accepted.
          { "75%", 75.0f },
          { " 75 % ", 75.0f },
          { "75", 75.0f },
          { "+0,5%", 0.5f },
          // Refused.
          { "%", std::nullopt },
          { "% 75", std::nullopt },
          { "75%%", std::nullopt },
          { "75 percent", std::nullopt },
          { "75 dB", std::nullopt },
          { "1/2", std::nullopt },
          { "1e39%", std::nullopt } },
        parsePercent);
}
