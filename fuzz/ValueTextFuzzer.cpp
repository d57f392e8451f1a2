// Text a user or a host types into a parameter: reading it never crashes, never gives a value that
// is not a finite float, and where the number it starts with is short enough to be read exactly it
// gives that number, read here independently with std::from_chars. The parameters the makers build
// turn every text into a legal normalised value.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// The number at the start of the characters a reader keeps, as the value-text rules describe it.
struct LeadingNumber
{
    std::string text; // without a "+", which from_chars does not take
    int mantissaDigits = 0;
    int exponentDigits = 0; // leading zeros aside
};

LeadingNumber leadingNumber (const juce::String& typed)
{
    const auto kept = typed.trim()
                          .replaceCharacter ((juce::juce_wchar) 0x2212, '-')
                          .retainCharacters ("0123456789.,-+eE")
                          .replaceCharacter (',', '.')
                          .toStdString();
    LeadingNumber n;
    std::size_t i = 0;
    if (i < kept.size() && (kept[i] == '-' || kept[i] == '+'))
    {
        if (kept[i] == '-')
            n.text += '-';
        ++i;
    }
    for (; i < kept.size() && std::isdigit ((unsigned char) kept[i]); ++i, ++n.mantissaDigits)
        n.text += kept[i];
    if (i < kept.size() && kept[i] == '.')
    {
        n.text += kept[i++];
        for (; i < kept.size() && std::isdigit ((unsigned char) kept[i]); ++i, ++n.mantissaDigits)
            n.text += kept[i];
    }
    if (n.mantissaDigits > 0 && i < kept.size() && (kept[i] == 'e' || kept[i] == 'E'))
    {
        auto j = i + 1;
        std::string exponent = "e";
        if (j < kept.size() && (kept[j] == '-' || kept[j] == '+'))
            exponent += kept[j++];
        if (j < kept.size() && std::isdigit ((unsigned char) kept[j]))
        {
            for (; j < kept.size() && kept[j] == '0'; ++j)
                ;
            for (; j < kept.size() && std::isdigit ((unsigned char) kept[j]); ++j, ++n.exponentDigits)
                if (n.exponentDigits < 8)
                    exponent += kept[j];
            if (n.exponentDigits == 0)
                exponent += '0';
            n.text += exponent;
        }
    }
    return n;
}

// What a parse must give for a text whose number reads as number, times factor: nothing when the
// number is no finite float, else the float.
void expectReading (const std::optional<float>& got, const LeadingNumber& n, double factor, const juce::String& text)
{
    check (!got.has_value() || std::isfinite (*got), "a value is finite", text);

    if (n.exponentDigits > 5)
    {
        check (!got.has_value(), "an exponent of more than five digits is rejected", text);
        return;
    }

    // Up to 17 digits the reader is exact; longer mantissas it may round.
    if (n.mantissaDigits == 0 || n.mantissaDigits > 17)
        return;

    double reference = 0.0;
    const auto result = std::from_chars (n.text.data(), n.text.data() + n.text.size(), reference);
    if (result.ec == std::errc::result_out_of_range)
        return; // under- or overflow: the reader may give 0 or reject; finiteness is checked above
    check (result.ec == std::errc(), "the reference reads the number", text);

    reference *= factor;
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
    }
};
} // namespace

// A text naming infinity is refused by every reader; only decibels read minus infinity, as the
// lowest float.
bool namesInfinity (const juce::String& text)
{
    return text.toLowerCase().contains ("inf") || text.containsChar ((juce::juce_wchar) 0x221e);
}

void expectDecibels (const juce::String& text)
{
    const auto compact = text.trim().replaceCharacter ((juce::juce_wchar) 0x2212, '-').removeCharacters (" \t");
    const auto minusInfinity =
        compact.toLowerCase().startsWith ("-inf") || compact.startsWith (juce::String::fromUTF8 ("-\xe2\x88\x9e"));
    const auto got = zell::params::parseDecibels (text);
    if (minusInfinity)
        check (got == std::numeric_limits<float>::lowest(), "minus infinity is the lowest decibel value", text);
    else
        check (got == zell::params::parseNumber (text), "other decibel texts read as numbers", text);
}

void expectNumbers (const juce::String& text)
{
    expectReading (zell::params::parseNumber (text), leadingNumber (text), 1.0, text);

    const auto lower = text.toLowerCase();
    expectReading (zell::params::parseFrequency (text), leadingNumber (lower), lower.containsChar ('k') ? 1000.0 : 1.0,
                   text);

    const auto lowerTrimmed = lower.trim();
    const auto seconds = lowerTrimmed.endsWith ("s") && !lowerTrimmed.endsWith ("ms");
    expectReading (zell::params::parseTime (text), leadingNumber (lowerTrimmed), seconds ? 1000.0 : 1.0, text);
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Parameters parameters;

    const auto text = textFrom (data, size);
    expectDecibels (text);

    if (namesInfinity (text))
        check (!zell::params::parseNumber (text) && !zell::params::parseFrequency (text) &&
                   !zell::params::parseTime (text),
               "a text naming infinity is refused", text);
    else
        expectNumbers (text);

    for (auto& parameter : parameters.all)
    {
        const auto normalised = parameter->getValueForText (text);
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
               "a typed text gives a legal normalised value", text);
    }

    return 0;
}
