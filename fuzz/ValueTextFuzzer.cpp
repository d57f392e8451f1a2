// Text a user or a host types into a parameter: reading it never crashes, never gives a value that
// is not a finite float, refuses every text that is not one number in a unit the reader takes, and
// where the number is short enough to be read exactly gives that number, read here independently
// with std::from_chars. The parameters the makers build turn every text into a legal normalised
// value, their current one for a refused text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/parameters/ParameterMakers.h"
#include "framework/processor/parameters/ValueText.h"
#include "framework/processor/state/StrictUtf8.h"

namespace
{
void check (bool condition, const char* what, const juce::String& text)
{
    if (!condition)
    {
        std::fprintf (stderr, "value text fuzz check failed: %s\ntext: \"%s\"\n", what, text.toRawUTF8());
        std::abort();
    }
}

// Valid UTF-8 as it is; anything else byte for byte as Latin-1, so every input is some text.
juce::String textFrom (const std::uint8_t* data, std::size_t size)
{
    if (const auto length = zell::strictUtf8Length (data, size))
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) *length);

    std::u32string wide;
    for (std::size_t i = 0; i < size && data[i] != 0; ++i)
        wide.push_back ((char32_t) data[i]);
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (wide.c_str())));
}

// A typed value as the value-text rules describe it, read here independently over the UTF-8 bytes:
// blanks, a sign, a mantissa with "." or "," before its fraction, an exponent, blanks, one word (the
// unit), blanks. A text of any other shape names no value.
struct Typed
{
    std::string number; // for from_chars: no "+", "." for the decimal mark
    std::string unit;   // ASCII letters lower-cased
    int mantissaDigits = 0;
    int exponentDigits = 0; // leading zeros aside
    bool zero = true;
};

// The length of the blank at the start of text + at, or 0.
std::size_t blankAt (const std::string& text, std::size_t at)
{
    for (const auto* b : { " ", "\t", "\n", "\r", "\v", "\f", "\xc2\xa0", "\xe2\x80\x89", "\xe2\x80\xaf" })
        if (text.compare (at, std::strlen (b), b) == 0)
            return std::strlen (b);
    return 0;
}

std::string withoutBlanksAround (const std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size() && blankAt (text, begin) > 0)
        begin += blankAt (text, begin);
    auto end = text.size();
    for (auto found = true; found && end > begin;)
    {
        found = false;
        for (std::size_t length = 1; length <= 3 && length <= end - begin; ++length)
            if (blankAt (text, end - length) == length)
            {
                end -= length;
                found = true;
                break;
            }
    }
    return text.substr (begin, end - begin);
}

std::string asciiLower (std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return text;
}

bool digitAt (const std::string& text, std::size_t at)
{
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// The sign and the blanks after it; i is left on what follows.
bool minusAt (const std::string& text, std::size_t& i)
{
    auto negative = false;
    if (text.compare (i, 1, "-") == 0 || text.compare (i, 3, "\xe2\x88\x92") == 0)
    {
        negative = true;
        i += text[i] == '-' ? 1 : 3;
    }
    else if (text.compare (i, 1, "+") == 0)
        ++i;
    while (blankAt (text, i) > 0)
        i += blankAt (text, i);
    return negative;
}

std::optional<Typed> typedFrom (const std::string& raw)
{
    const auto text = withoutBlanksAround (raw);
    std::size_t i = 0;
    Typed typed;
    if (minusAt (text, i))
        typed.number = "-";

    const auto digits = [&]
    {
        for (; digitAt (text, i); ++i, ++typed.mantissaDigits)
        {
            typed.number += text[i];
            typed.zero = typed.zero && text[i] == '0';
        }
    };
    typed.number += "0";
    digits();
    if (i < text.size() && (text[i] == '.' || text[i] == ','))
    {
        typed.number += '.';
        ++i;
        digits();
    }
    if (typed.mantissaDigits == 0)
        return std::nullopt;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        std::string exponent = "e";
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            exponent += text[i++];
        if (!digitAt (text, i))
            return std::nullopt;
        for (; i < text.size() && text[i] == '0'; ++i)
            ;
        for (; digitAt (text, i); ++i, ++typed.exponentDigits)
            if (typed.exponentDigits < 8)
                exponent += text[i];
        typed.number += typed.exponentDigits == 0 ? exponent + "0" : exponent;
    }

    typed.unit = asciiLower (withoutBlanksAround (text.substr (i)));
    return typed;
}

struct Unit
{
    const char* name;
    double factor;
};

// What a parse must give: nothing for a text of another shape or unit, or for a number that is no
// finite float; else the float.
void expectReading (const std::optional<float>& got, const std::optional<Typed>& typed,
                    std::initializer_list<Unit> units, const juce::String& text)
{
    check (!got.has_value() || std::isfinite (*got), "a value is finite", text);

    const Unit* unit = nullptr;
    if (typed.has_value())
        for (const auto& u : units)
            if (typed->unit == u.name)
                unit = &u;

    if (unit == nullptr)
    {
        check (!got.has_value(), "a text of another shape or unit is refused", text);
        return;
    }
    if (typed->exponentDigits > 5)
    {
        check (!got.has_value(), "an exponent of more than five digits is rejected", text);
        return;
    }
    if (typed->zero)
    {
        check (got == 0.0f, "zero is zero whatever its exponent", text);
        return;
    }

    // Up to 17 digits the reader is exact; longer mantissas it may round.
    if (typed->mantissaDigits > 17)
        return;

    double reference = 0.0;
    const auto& n = typed->number;
    const auto result = std::from_chars (n.data(), n.data() + n.size(), reference);
    if (result.ec == std::errc::result_out_of_range)
        return; // under- or overflow: the reader may give 0 or reject; finiteness is checked above
    check (result.ec == std::errc() && result.ptr == n.data() + n.size(), "the reference reads the number", text);

    reference *= unit->factor;
    if (!std::isfinite (reference) || std::abs (reference) > (double) std::numeric_limits<float>::max())
    {
        check (!got.has_value(), "a number beyond a float is rejected", text);
        return;
    }

    check (got.has_value(), "a float-sized number is read", text);
    check (*got == (float) reference, "the number is read exactly", text);
}

struct Parameters
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> all;

    Parameters()
    {
        using namespace zell::params;
        all.push_back (decibels ("threshold", "Threshold", -60.0f, 0.0f, -30.0f, 0.0f));
        all.push_back (decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.1f));
        all.push_back (decibelAmount ("range", "Range", 0.0f, 24.0f, 10.0f));
        all.push_back (frequency ("from", "From", 20.0f, 20000.0f, 5500.0f));
        all.push_back (timeMs ("release", "Release", 1.0f, 1000.0f, 60.0f));
        all.push_back (percent ("mix", "Mix", 0.0f, 100.0f, 100.0f));
        all.push_back (choice ("mode", "Mode", { "Split Band", "Wide Band" }, 1));
        all.push_back (toggle ("listen", "Listen", true));
    }
};
} // namespace

// Minus infinity, alone or before "dB", is the lowest decibel value; no other reader takes it.
bool namesMinusInfinity (const std::string& raw)
{
    const auto text = withoutBlanksAround (raw);
    std::size_t i = 0;
    if (!minusAt (text, i))
        return false;
    auto word = asciiLower (text.substr (i));
    if (word.size() >= 2 && word.compare (word.size() - 2, 2, "db") == 0)
        word = withoutBlanksAround (word.substr (0, word.size() - 2));
    return word == "inf" || word == "infinity" || word == "\xe2\x88\x9e";
}

void expectReadings (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto typed = typedFrom (utf8);

    if (namesMinusInfinity (utf8))
        check (zell::params::parseDecibels (text) == std::numeric_limits<float>::lowest(),
               "minus infinity is the lowest decibel value", text);
    else
        expectReading (zell::params::parseDecibels (text), typed, { { "", 1.0 }, { "db", 1.0 } }, text);

    expectReading (zell::params::parseNumber (text), typed, { { "", 1.0 } }, text);
    expectReading (zell::params::parsePercent (text), typed, { { "", 1.0 }, { "%", 1.0 } }, text);
    expectReading (zell::params::parseFrequency (text), typed,
                   { { "", 1.0 }, { "hz", 1.0 }, { "k", 1000.0 }, { "khz", 1000.0 } }, text);
    expectReading (zell::params::parseTime (text), typed,
                   { { "", 1.0 },
                     { "ms", 1.0 },
                     { "msec", 1.0 },
                     { "millisecond", 1.0 },
                     { "milliseconds", 1.0 },
                     { "s", 1000.0 },
                     { "sec", 1000.0 },
                     { "secs", 1000.0 },
                     { "second", 1000.0 },
                     { "seconds", 1000.0 } },
                   text);
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Parameters parameters;

    const auto text = textFrom (data, size);
    expectReadings (text);

    // A text without a value leaves each parameter where it is, for a host; a knob sees no value.
    for (auto& parameter : parameters.all)
    {
        const auto normalised = parameter->getValueForText (text);
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
               "a typed text gives a legal normalised value", text);
        const auto read = zell::params::normalisedValueForText (*parameter, text);
        check (read.value_or (parameter->getValue()) == normalised, "host and knob read a text alike", text);
    }

    return 0;
}
