/*
 * finiteNumberIn takes numeric vars as they are, with bools as 0 or 1. Strings are read only after
 * isDecimalNumber has vetted the whole trimmed text. finiteFloatIn adds a check that the number
 * fits a float.
 */
#include "framework/processor/state/StateValues.h"

#include <cmath>
#include <limits>

namespace zell
{
namespace
{
bool isDecimalNumber (juce::String::CharPointerType p)
{
    // Digits count in both the integer part and the fraction, so ".5" and "5." pass but "." and
    // "e5" fail.
    auto digits = 0;

    if (*p == '-' || *p == '+')
        ++p;
    for (; p.isDigit(); ++p)
        ++digits;
    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            ++digits;
    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (!p.isDigit())
            return false;
        // Leading zeros of the exponent are skipped, so "1e0000003" counts as one exponent digit.
        while (*p == '0')
            ++p;

        // More exponent digits than this would overflow JUCE's parser; the value is 0 or infinite anyway.
        constexpr auto maxExponentDigits = 5;
        for (auto exponentDigits = 0; p.isDigit(); ++p)
            if (++exponentDigits > maxExponentDigits)
                return false;
    }

    // Trailing text fails the check: "12abc" stops at 'a' and is rejected.
    return p.isEmpty();
}
} // namespace

std::optional<double> finiteNumberIn (const juce::var& value)
{
    double number = 0.0;

    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        number = (double) value;
    }
    else if (value.isString())
    {
        const auto text = value.toString().trim();
        if (!isDecimalNumber (text.getCharPointer()))
            return std::nullopt;
        number = text.getDoubleValue();
    }
    else
    {
        return std::nullopt;
    }

    if (!std::isfinite (number))
        return std::nullopt;
    return number;
}

std::optional<float> finiteFloatIn (const juce::var& value)
{
    const auto number = finiteNumberIn (value);

    // For example, 1e39 is finite as a double but exceeds the float maximum, so it is rejected.
    if (!number.has_value() || std::abs (*number) > (double) std::numeric_limits<float>::max())
        return std::nullopt;
    return (float) *number;
}
} // namespace zell
