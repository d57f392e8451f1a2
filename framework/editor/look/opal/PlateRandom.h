#pragma once

#include <cstddef>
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

    // Where a pixel coordinate falls along one axis: its cell and the smoothstep weight past it.
    struct Step
    {
        int cell;
        float weight;
    };

    Step stepAt (float v) const noexcept
    {
        const auto g = v / cell;
        const auto i = (int) g;
        const auto f = g - (float) i;
        return { i, f * f * (3.0f - 2.0f * f) };
    }

    // Called for every pixel of a texture, so it lives here to be inlined; a texture works out each
    // column's and each row's step once.
    float sample (Step column, Step row) const noexcept
    {
        const auto* top = values.data() + (std::size_t) (row.cell * columns + column.cell);
        const auto* bottom = top + columns;
        const auto upper = top[0] + (top[1] - top[0]) * column.weight;
        const auto lower = bottom[0] + (bottom[1] - bottom[0]) * column.weight;
        return upper + (lower - upper) * row.weight;
    }

    float sample (float x, float y) const noexcept { return sample (stepAt (x), stepAt (y)); }
};
} // namespace zell::opal
