#pragma once

#include <cstdint>
#include <vector>

namespace zell::opal
{
// The plate's own linear congruential generator. Every draw of a plate rendering comes from it in a
// fixed order, so a plate of given size, scale, finish and seed always looks the same.
using PlateRandomState = std::uint32_t;

inline PlateRandomState plateRandomStart (int seed)
{
    return 1234567u - (std::uint32_t) seed * 1640531535u;
}

// A float in [0, 1).
inline float nextPlateRandom (PlateRandomState& state)
{
    state = state * 1664525u + 1013904223u;
    return (float) (state >> 8) / 16777216.0f;
}

// Random values on a grid of cells, sampled with smoothstep blending: the finish's grain.
struct GrainGrid
{
    float cell = 1.0f;
    int columns = 0;
    std::vector<float> values;

    // Covers width x height device pixels with a cell on every side to spare; one draw per value,
    // row by row.
    static GrainGrid build (float cell, int width, int height, PlateRandomState& state);

    float sample (float x, float y) const noexcept;
};
} // namespace zell::opal
