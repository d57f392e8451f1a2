#include "framework/processor/parameters/ValueText.h"

#include <cmath>
#include <initializer_list>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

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

// Blanks a user may type or paste around a number and its unit: ASCII white space and the
// no-break and thin spaces that texts copied from elsewhere carry.
bool isBlank (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x00a0 || c == 0x2009 ||
           c == 0x202f;
}

void skipBlanks (juce::String::CharPointerType& p)
{
    while (isBlank (*p))
        ++p;
}

juce::String withoutBlanksAround (const juce::String& text)
{
    auto p = text.getCharPointer();
    skipBlanks (p);
    auto end = p.findTerminatingNull();
    while (end > p && isBlank (*(end - 1)))
        --end;
    return juce::String (p, end);
}

// Units are ASCII; folding only ASCII letters keeps a host's locale from turning other letters into them.
juce::String asciiLowerCase (const juce::String& text)
{
    juce::String lower;
    lower.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        lower += (*p >= 'A' && *p <= 'Z') ? (juce::juce_wchar) (*p - 'A' + 'a') : *p;
    return lower;
}

// What follows the number, lower-cased, without the blanks around it.
juce::String unitFrom (juce::String::CharPointerType p)
{
    return asciiLowerCase (withoutBlanksAround (juce::String (p)));
}

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// A sign ("-", "+" or the typographic minus) and the blanks after it; true for a minus.
bool takeSign (juce::String::CharPointerType& p)
{
    skipBlanks (p);
    const auto negative = *p == '-' || *p == typographicMinus;
    if (negative || *p == '+')
        ++p;
    skipBlanks (p);
    return negative;
}

// JUCE's reader keeps the exponent in an int that wraps ("1e4294967297" would read as 10). An
// exponent with more significant digits than this means 0 or infinity anyway, and is rejected.
constexpr int maxExponentDigits = 5;

struct Quantity
{
    double number = 0.0;
    juce::String unit; // lower-case; empty when none was typed
};

// The whole text as one number and at most one word after it, blanks allowed around both: a sign,
// digits with "." or "," before the fraction, an exponent. Anything else ("--5", "1/2", "abc", a
// blank text) names no number. So does an exponent too long to read, or a number beyond a double.
std::optional<Quantity> readQuantity (const juce::String& text)
{
    auto p = text.getCharPointer();
    std::string number (takeSign (p) ? "-" : "");

    auto mantissaDigits = 0;
    auto nonZero = false;
    const auto takeDigits = [&]
    {
        for (; isDigit (*p); ++p, ++mantissaDigits)
        {
            number += (char) *p;
            nonZero = nonZero || *p != '0';
        }
    };
    takeDigits();
    if (*p == '.' || *p == ',')
    {
        ++p;
        number += '.';
        takeDigits();
    }
    if (mantissaDigits == 0)
        return std::nullopt;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        number += 'e';
        if (*p == '-' || *p == '+')
        {
            number += (char) *p;
            ++p;
        }
        if (!isDigit (*p))
            return std::nullopt;
        while (*p == '0')
            ++p;
        auto exponentDigits = 0;
        for (; isDigit (*p); ++p)
        {
            if (++exponentDigits > maxExponentDigits)
                return std::nullopt;
            number += (char) *p;
        }
        if (exponentDigits == 0)
            number += '0';
    }

    Quantity quantity;
    quantity.unit = unitFrom (p);

    // JUCE's reader makes "0e400" infinite; zero times any power of ten is zero.
    if (nonZero)
        quantity.number = juce::String (number).getDoubleValue();

    if (!std::isfinite (quantity.number))
        return std::nullopt;

    return quantity;
}

// A unit a parameter accepts, and what its number is multiplied by.
struct Unit
{
    const char* name;
    double factor;
};

// The number of a text whose unit is one of units, in the parameter's own unit; no value for any
// other text, or for a number a float cannot hold, so a parameter never takes infinity.
std::optional<float> readIn (const juce::String& text, std::initializer_list<Unit> units)
{
    const auto quantity = readQuantity (text);
    if (!quantity.has_value())
        return std::nullopt;

    for (const auto& unit : units)
    {
        if (quantity->unit != unit.name)
            continue;
        const auto value = quantity->number * unit.factor;
        if (std::abs (value) > (double) std::numeric_limits<float>::max())
            return std::nullopt;
        return (float) value;
    }
    return std::nullopt;
}

// "-inf", "- Infinity dB", "−∞": a minus before an infinity, nothing after it but the unit.
bool namesMinusInfinity (const juce::String& text)
{
    auto p = text.getCharPointer();
    if (!takeSign (p))
        return false;

    auto rest = unitFrom (p);
    if (rest.endsWith ("db"))
        rest = withoutBlanksAround (rest.dropLastCharacters (2));
    return rest == "inf" || rest == "infinity" || rest == juce::String::charToString (infinitySign);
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
    return readIn (text, { { "", 1.0 } });
}

std::optional<float> parseDecibels (const juce::String& text)
{
    if (namesMinusInfinity (text))
        return std::numeric_limits<float>::lowest();
    return readIn (text, { { "", 1.0 }, { "db", 1.0 } });
}

std::optional<float> parseFrequency (const juce::String& text)
{
    return readIn (text, { { "", 1.0 }, { "hz", 1.0 }, { "k", 1000.0 }, { "khz", 1000.0 } });
}

std::optional<float> parseTime (const juce::String& text)
{
    return readIn (text, { { "", 1.0 },
                           { "ms", 1.0 },
                           { "msec", 1.0 },
                           { "millisecond", 1.0 },
                           { "milliseconds", 1.0 },
                           { "s", 1000.0 },
                           { "sec", 1000.0 },
                           { "secs", 1000.0 },
                           { "second", 1000.0 },
                           { "seconds", 1000.0 } });
}

std::optional<float> parsePercent (const juce::String& text)
{
    return readIn (text, { { "", 1.0 }, { "%", 1.0 } });
}
} // namespace zell::params
