#include "framework/editor/shell/MatchChipText.h"

#include <cmath>

namespace zell
{
juce::String matchChipText (bool matchOn, float matchGainDb)
{
    if (!matchOn)
        return "Match";

    // roundf takes halves away from zero, as the readout should.
    const auto halves = std::isfinite (matchGainDb) ? std::roundf (matchGainDb * 2.0f) * 0.5f : 0.0f;
    const auto sign = halves > 0.0f ? "+" : (halves < 0.0f ? "-" : "");
    return "Match " + juce::String (sign) + juce::String (std::abs (halves), 1);
}
} // namespace zell
