#include <gtest/gtest.h>

#include "framework/processor/parameters/ValueText.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace zell::params;

namespace
{
struct TextCase
{
    float value;
    const char* expected;
};

template <typename Format>
void expectTexts (std::initializer_list<TextCase> cases, Format format, const char* unit)
{
    for (const auto& c : cases)
    {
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
        const auto got = parse (juce::String (juce::CharPointer_UTF8 (c.text)));

        if (!c.expected.has_value())
        {
            EXPECT_FALSE (got.has_value()) << "expected the text to be rejected, got " << got.value_or (0.0f);
            continue;
        }

        ASSERT_TRUE (got.has_value()) << "expected " << *c.expected << ", got a rejected text";
        EXPECT_FLOAT_EQ (*got, *c.expected);
    }
}
} // namespace

TEST (ValueText, DecibelTextWithSign)
{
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
    expectTexts (
        { { 10.0f, "10.0 dB" },
          { 0.0f, "0.0 dB" },
          { 0.04f, "0.0 dB" },
          { 24.0f, "24.0 dB" },
          { -3.0f, "-3.0 dB" },
          { 100.0f, "100 dB" } },
        [] (float v) { return decibelText (v, false); }, "dB");
}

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
    for (auto v : { -30.0f, -0.5f, 6.0f, 24.0f })
        EXPECT_FLOAT_EQ (parseNumber (decibelText (v, true)).value_or (NAN), v);
    for (auto v : { 2500.0f, 5500.0f, 16000.0f, 250.0f })
        EXPECT_FLOAT_EQ (parseFrequency (frequencyText (v)).value_or (NAN), v);
    for (auto v : { 1500.0f, 500.0f, 60.0f, 2.5f })
        EXPECT_FLOAT_EQ (parseTime (timeText (v)).value_or (NAN), v);
    EXPECT_FLOAT_EQ (parseNumber (percentText (75.0f)).value_or (NAN), 75.0f);
}

TEST (ValueText, ParseNumber)
{
    expectParses ({ { "-12 dB", -12.0f },
                    { "+3,5", 3.5f },
                    { "abc", 0.0f },
                    { "", 0.0f },
                    { "1e3", 1000.0f },
                    { "  -6.5  ", -6.5f },
                    { "gain: 4.25", 4.25f }, // letters anywhere are dropped
                    { "\xe2\x88\x92"
                      "12 dB",
                      -12.0f }, // typographic minus, as the screens write it
                    { "\xe2\x88\x92"
                      "0.5",
                      -0.5f },
                    { "1e39", std::nullopt }, // beyond a float: rejected, not infinity
                    { "-1e39", std::nullopt },
                    { "1e400", std::nullopt },
                    { "nan", 0.0f }, // letters dropped: no number
                    // Infinity is an end of a range, never the 0 its letters would leave: refused.
                    { "inf", std::nullopt },
                    { "-inf", std::nullopt },
                    { "+Infinity", std::nullopt },
                    { "\xe2\x88\x92\xe2\x88\x9e", std::nullopt },
                    // Exponents too long for any float: rejected, never wrapped round to a small one.
                    { "1e4294967297", std::nullopt },
                    { "5e4294967295", std::nullopt },
                    { "1e-4294967297", std::nullopt },
                    { "2e+000004294967296 dB", std::nullopt },
                    { "1e100000", std::nullopt },
                    // Leading zeros do not count, and an "e" without digits is no exponent.
                    { "1e0000000000003", 1000.0f },
                    { "1e-99999", 0.0f },
                    { "2.5e", 2.5f },
                    { "e4294967297", 0.0f },
                    { "7e-", 7.0f },
                    // Zero stays zero whatever power of ten follows it.
                    { "0e400", 0.0f },
                    { "\xe2\x88\x92"
                      "0e494 dB",
                      0.0f },
                    { "-0.000e99999", 0.0f } },
                  parseNumber);
}

// Decibels read like any number, and minus infinity is the bottom of every decibel range.
TEST (ValueText, ParseDecibels)
{
    constexpr auto lowest = std::numeric_limits<float>::lowest();
    expectParses ({ { "-inf", lowest },
                    { "-INF dB", lowest },
                    { "  - inf ", lowest },
                    { "\xe2\x88\x92"
                      "inf dB",
                      lowest },
                    { "-\xe2\x88\x9e", lowest },
                    { "inf", std::nullopt }, // the top is no bottom: refused
                    { "+inf dB", std::nullopt },
                    { "-12.5 dB", -12.5f },
                    { "1e39", std::nullopt } },
                  parseDecibels);
}

TEST (ValueText, ParseFrequency)
{
    expectParses ({ { "5.5k", 5500.0f },
                    { "5,5 kHz", 5500.0f },
                    { "5500 Hz", 5500.0f },
                    { "8 KHZ", 8000.0f },
                    { "k", 0.0f },
                    { "250", 250.0f },
                    { "\xe2\x88\x92"
                      "3k",
                      -3000.0f },
                    { "3e38k", std::nullopt }, // finite until the kHz factor
                    { "1e39 Hz", std::nullopt },
                    { "1e4294967297 kHz", std::nullopt },
                    { "-inf kHz", std::nullopt } },
                  parseFrequency);
}

TEST (ValueText, ParseTime)
{
    expectParses ({ { "1.5 s", 1500.0f },
                    { "1.5s", 1500.0f },
                    { "0.5 S", 500.0f },
                    { "150 ms", 150.0f },
                    { "150", 150.0f },
                    { "150 MS ", 150.0f },
                    { "2 sec", 2.0f }, // does not end in "s"
                    { " 2 s ", 2000.0f },
                    { "1e36 s", std::nullopt },
                    { "1e39", std::nullopt },
                    { "5e4294967295 s", std::nullopt } },
                  parseTime);
}
