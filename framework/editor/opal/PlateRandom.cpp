/*
 * Builds the plate's grain: a grid of values drawn from the plate generator in row order, read
 * back by smooth bilinear blending between the four cells around a point.
 */
#include "framework/editor/opal/PlateRandom.h"

#include <algorithm>
#include <cmath>

namespace zell::opal
{
GrainGrid GrainGrid::build (float cell, int width, int height, PlateRandomState& state)
{
    GrainGrid grid;
    grid.cell = cell;
    // The two spare cells leave room for the next column and row that sample reads; width 100 with
    // cell 8 gives ceil(12.5) + 2 = 15 columns.
    grid.columns = (int) std::ceil ((float) width / cell) + 2;
    const auto rows = (int) std::ceil ((float) height / cell) + 2;
    grid.values.resize ((size_t) (grid.columns * std::max (rows, 0)));

    for (auto& value : grid.values)
        value = nextPlateRandom (state);

    return grid;
}

float GrainGrid::sample (float x, float y) const noexcept
{
    const auto gx = x / cell;
    const auto gy = y / cell;
    const auto i = (int) gx;
    const auto j = (int) gy;
    const auto fx = gx - (float) i;
    const auto fy = gy - (float) j;
    // Smoothstep weight: fx = 0.25 gives 0.15625, and fx = 0.5 gives 0.5.
    const auto sx = fx * fx * (3.0f - 2.0f * fx);
    const auto sy = fy * fy * (3.0f - 2.0f * fy);

    // Values are stored row-major, columns per row.
    const auto* top = values.data() + (size_t) (j * columns + i);
    const auto* bottom = top + columns;
    const auto upper = top[0] + (top[1] - top[0]) * sx;
    const auto lower = bottom[0] + (bottom[1] - bottom[0]) * sx;
    return upper + (lower - upper) * sy;
}
} // namespace zell::opal
