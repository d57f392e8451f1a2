#pragma once

#include <algorithm>
#include <cstdlib>

#include <juce_graphics/juce_graphics.h>

namespace zell::test
{
// How two pictures of the same size differ: the largest difference of any colour channel (0 to 255)
// and how many pixels differ by more than 0, 1 and 2 levels.
struct PixelDifference
{
    int largest = 0, pixels = 0, beyondOne = 0, beyondTwo = 0;
};

inline PixelDifference pixelDifference (const juce::Image& a, const juce::Image& b)
{
    PixelDifference d;
    if (a.getBounds() != b.getBounds())
    {
        d.largest = 255;
        return d;
    }
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto most = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()) });
            d.largest = std::max (d.largest, most);
            d.pixels += most > 0 ? 1 : 0;
            d.beyondOne += most > 1 ? 1 : 0;
            d.beyondTwo += most > 2 ? 1 : 0;
        }
    return d;
}
} // namespace zell::test
