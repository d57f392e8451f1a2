/*
 * Sizes the grain grid from the pixel area and fills it from the plate's generator.
 */
#include "framework/editor/look/opal/PlateRandom.h"

#include <algorithm>
#include <cmath>

namespace zell::opal
{
GrainGrid GrainGrid::build (float cell, int width, int height, PlateRandomState& state)
{
    GrainGrid grid;
    grid.cell = cell;
    // The spare cells let sample read one column to the right and one row down; a width of 100
    // with cell 8 gives 15 columns.
    grid.columns = (int) std::ceil ((float) width / cell) + 2;
    const auto rows = (int) std::ceil ((float) height / cell) + 2;
    grid.values.resize ((size_t) (grid.columns * std::max (rows, 0)));

    for (auto& value : grid.values)
        value = nextPlateRandom (state);

    return grid;
}
} // namespace zell::opal
