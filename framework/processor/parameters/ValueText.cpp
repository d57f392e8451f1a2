#include "framework/processor/parameters/ValueText.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace zell::params
{
namespace
{
// Streams are imbued with the classic locale so a host that changed the C locale cannot turn
// "5.50" into "5,50".
juce::String withDecimals (double value, int decimals)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (decimals) << value;
    return juce::String (out.str());
}

juce::String generalForm (double value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << value; // default precision: 6 significant digits
    return juce::String (out.str());
}

// Halves go to the even neighbour whatever the floating-point rounding mode is.
juce::String rounded (double value)
{
    auto whole = std::floor (value);
    const auto fraction = value - whole;

    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (whole, 2.0) != 0.0))
        whole += 1.0;

    return withDecimals (whole + 0.0, 0); // + 0.0 turns -0 into 0
}

constexpr juce::juce_wchar typographicMinus = 0x2212;

constexpr juce::juce_wchar infinitySign = 0x221e;

bool namesInfinity (const juce::String& text)
{
    return text.containsIgnoreCase ("inf") || text.containsChar (infinitySign);
}

bool namesMinusInfinity (const juce::String& text)
{
    const auto compact = text.replaceCharacter (typographicMinus, '-').removeCharacters (" \t").toLowerCase();
    const auto p = compact.getCharPointer();
    return compact.startsWith ("-inf") || (p[0] == '-' && p[1] == infinitySign);
}

// JUCE's reader keeps the exponent in an int that wraps ("1e4294967297" would read as 10). An
// exponent with more significant digits than this means 0 or infinity anyway, and is rejected.
constexpr int maxExponentDigits = 5;

// The shape of the number at the start of the kept text: sign, digits, fraction, exponent.
struct NumberShape
{
    int mantissaDigits = 0;
    bool nonZeroMantissa = false;
    int exponentDigits = 0; // leading zeros aside
};

NumberShape shapeOf (juce::String::CharPointerType p)
{
    NumberShape shape;

    if (*p == '-' || *p == '+')
        ++p;

    const auto mantissaDigit = [&shape] (juce::juce_wchar c)
    {
        ++shape.mantissaDigits;
        shape.nonZeroMantissa = shape.nonZeroMantissa || c != '0';
    };
    for (; p.isDigit(); ++p)
        mantissaDigit (*p);
    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            mantissaDigit (*p);

    // Without a mantissa there is no number, and an "e" is not an exponent.
    if (shape.mantissaDigits == 0 || (*p != 'e' && *p != 'E'))
        return shape;

    ++p;
    if (*p == '-' || *p == '+')
        ++p;
    while (*p == '0')
        ++p;
    for (; p.isDigit() && shape.exponentDigits <= maxExponentDigits; ++p)
        ++shape.exponentDigits;

    return shape;
}

std::optional<double> readNumber (const juce::String& text)
{
    if (namesInfinity (text))
        return std::nullopt;

    const auto kept = text.trim()
                          .replaceCharacter (typographicMinus, '-')
                          .retainCharacters ("0123456789.,-+eE")
                          .replaceCharacter (',', '.');

    const auto shape = shapeOf (kept.getCharPointer());

    if (shape.exponentDigits > maxExponentDigits)
        return std::nullopt;

    // JUCE's reader makes "0e400" infinite; zero times any power of ten is zero.
    if (!shape.nonZeroMantissa)
        return 0.0;

    const auto number = kept.getDoubleValue();

    if (!std::isfinite (number))
        return std::nullopt;

    return number;
}

std::optional<float> toFiniteFloat (std::optional<double> number)
{
    if (!number.has_value() || std::abs (*number) > (double) std::numeric_limits<float>::max())
        return std::nullopt;

    return (float) *number;
}
} // namespace

juce::String decibelText (float valueDb, bool withSign)
{
    auto v = (double) valueDb;

    if (std::abs (v) < 0.05)
        v = 0.0;

    auto text = std::abs (v) < 100.0 ? withDecimals (v, 1) : generalForm (v);

    if (withSign && v > 0.0)
        text = "+" + text;

    return text + " dB";
}

juce::String frequencyText (float valueHz)
{
    const auto v = (double) valueHz;

    if (v >= 10000.0)
        return withDecimals (v / 1000.0, 1) + " kHz";
    if (v >= 1000.0)
        return withDecimals (v / 1000.0, 2) + " kHz";
    if (v >= 100.0)
        return rounded (v) + " Hz";
    if (v >= 10.0)
        return withDecimals (v, 1) + " Hz";
    return withDecimals (v, 2) + " Hz";
}

juce::String timeText (float valueMs)
{
    const auto v = (double) valueMs;

    if (v >= 1000.0)
        return withDecimals (v / 1000.0, 2) + " s";
    if (v >= 100.0)
        return rounded (v) + " ms";
    if (v >= 10.0)
        return withDecimals (v, 1) + " ms";
    return withDecimals (v, 2) + " ms";
}

juce::String percentText (float valuePercent)
{
    return rounded ((double) valuePercent) + "%";
}

std::optional<float> parseNumber (const juce::String& text)
{
    return toFiniteFloat (readNumber (text));
}

std::optional<float> parseDecibels (const juce::String& text)
{
    if (namesMinusInfinity (text.trim()))
        return std::numeric_limits<float>::lowest();
    return parseNumber (text);
}

std::optional<float> parseFrequency (const juce::String& text)
{
    const auto lower = text.toLowerCase();
    auto number = readNumber (lower);

    if (number.has_value() && lower.containsChar ('k'))
        *number *= 1000.0;

    return toFiniteFloat (number);
}

std::optional<float> parseTime (const juce::String& text)
{
    const auto lower = text.toLowerCase().trim();
    auto number = readNumber (lower);

    if (number.has_value() && lower.endsWith ("s") && !lower.endsWith ("ms"))
        *number *= 1000.0;

    return toFiniteFloat (number);
}
} // namespace zell::params
