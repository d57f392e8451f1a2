#pragma once

#include <algorithm>
#include <cmath>

#include <juce_graphics/juce_graphics.h>

namespace zell::test
{
// The relative luminance of an opaque colour, as the usual guideline for text contrast (WCAG 2)
// defines it: 0 for black, 1 for white.
inline double relativeLuminance (juce::Colour colour)
{
    const auto linear = [] (juce::uint8 channel)
    {
        const auto c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) + 0.0722 * linear (colour.getBlue());
}

// The contrast ratio of two opaque colours by that guideline: from 1 (the same) to 21 (black and
// white); text wants at least 4.5.
inline double contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}
} // namespace zell::test
