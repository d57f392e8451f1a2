#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "framework/editor/analyzer/SpectrumAnalyzer.h"

// Display levels shaped like a running spectrum, for tests and benchmarks of the analyzer's drawing.
namespace zell::test
{
// A falling slope with noise from bin to bin and a few steep peaks; some bins above the top and some
// below the bottom of levels, so the curve is clamped at both edges.
inline std::vector<float> spectrumLike (int bins, juce::Range<float> levels, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-3.0f, 3.0f);
    std::uniform_int_distribution<int> where (0, std::max (0, bins - 1));
    std::vector<float> values ((size_t) bins);
    const auto top = levels.getEnd(), span = levels.getLength();
    for (int i = 0; i < bins; ++i)
        values[(size_t) i] = top - 0.2f * span - 0.7f * span * (float) i / (float) std::max (1, bins) + noise (random);
    for (int peak = 0; peak < 4; ++peak)
    {
        const auto at = where (random);
        values[(size_t) at] = top + 5.0f; // past the top: clamped
        if (at + 1 < bins)
            values[(size_t) at + 1] = top - 0.9f * span;
    }
    for (int i = 0; i < std::min (bins, 6); ++i)
        values[(size_t) (bins - 1 - i)] = levels.getStart() - 10.0f; // below the bottom
    return values;
}

// The analyzer's closed fill outline through the values, mapped by transform.
inline std::vector<juce::Point<float>> fillOutline (const std::vector<float>& values, juce::Rectangle<float> area,
                                                    juce::Range<float> levels, const juce::AffineTransform& transform)
{
    std::vector<juce::Point<float>> points;
    SpectrumAnalyzer::makePoints (values, area, levels, true, points);
    for (auto& p : points)
        p.applyTransform (transform);
    return points;
}
} // namespace zell::test
