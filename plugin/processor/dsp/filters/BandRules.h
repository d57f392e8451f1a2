#pragma once

#include <algorithm>

namespace quell
{
// The rules the detection band's edges obey, in the signal path and on the screen alike.

// "Frequency To" at or above this opens the band upwards: the reduction becomes a high shelf.
inline constexpr float openBandFrequency = 19999.0f;

// To stays at least this factor above From: the band never narrows below a fifth of From.
inline constexpr float minimumBandRatio = 1.2f;

// A To that is no number counts as open, as the top of its range does.
inline bool bandIsOpen (float toHz) noexcept
{
    return !(toHz < openBandFrequency);
}

// The lowest To that From allows, and the highest From that To allows.
inline float lowestToFor (float fromHz) noexcept
{
    return minimumBandRatio * fromHz;
}

inline float highestFromFor (float toHz) noexcept
{
    return toHz / minimumBandRatio;
}

// Crossovers and the dynamic filter stay below 0.45 of the sample rate, where their designs hold.
inline float bandEdgeLimit (double sampleRate) noexcept
{
    return 0.45f * (float) sampleRate;
}

struct BandEdges
{
    float fromHz, toHz;
};

// The edges the filters are designed at for the parameters' From and To: To kept at least 1.2 × From, and both
// under the limit of the sample rate.
inline BandEdges designedBandEdges (float fromHz, float toHz, double sampleRate) noexcept
{
    const float limit = bandEdgeLimit (sampleRate);
    const float from = std::min (limit, fromHz);
    return { from, std::min (limit, std::max (toHz, lowestToFor (from))) };
}
} // namespace quell
