/*
 * Checks the seeded generator behind the plate texture and the grain grid built from it.
 * `plateRandomStart` turns a seed into a 32-bit state, and `nextPlateRandom` advances that state
 * and returns a float in [0, 1). `GrainGrid::build` takes one draw per cell, row by row. `sample`
 * blends between cell corners with smoothstep weights.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/opal/PlateRandom.h"

namespace zell::opal
{
namespace
{
TEST (PlateRandom, StartsFromTheSeedAndDrawsTheSameSequenceOnEveryPlatform)
{
    // Worked out by hand (modulo 2^32), so a signed overflow or a wrong constant shows.
    struct Case
    {
        int seed;
        std::uint32_t start;
        float draws[3];
    };
    // Exact states and draws are pinned for four seeds, including a negative one.
    const Case cases[] = {
        { 0, 1234567u, { 0.69550526f, 0.15381312f, 0.05719143f } },
        { 7, 1402415710u, { 0.84832084f, 0.49958664f, 0.71579427f } },
        { 37, 3726077212u, { 0.50324470f, 0.69575882f, 0.25266361f } },
        { -3, 627861876u, { 0.63001287f, 0.43419588f, 0.20350450f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("seed " + std::to_string (c.seed));
        auto state = plateRandomStart (c.seed);
        EXPECT_EQ (state, c.start);
        for (auto expected : c.draws)
            EXPECT_FLOAT_EQ (nextPlateRandom (state), expected);
    }
}

TEST (PlateRandom, DrawsStayInsideTheUnitInterval)
{
    auto state = plateRandomStart (12345);
    for (int i = 0; i < 100000; ++i)
    {
        const auto r = nextPlateRandom (state);
        ASSERT_GE (r, 0.0f);
        ASSERT_LT (r, 1.0f);
    }
}

TEST (GrainGrid, CoversTheTargetWithASpareCellAndFillsRowByRow)
{
    auto state = plateRandomStart (7);
    const auto grid = GrainGrid::build (34.0f, 100, 50, state);

    // 100 / 34 rounds up to 3 and 50 / 34 to 2, each plus 2, giving 5 columns and 4 rows of 20
    // values.
    EXPECT_EQ (grid.columns, 5);         // ceil (100 / 34) + 2
    ASSERT_EQ (grid.values.size(), 20u); // 4 rows: ceil (50 / 34) + 2

    auto replay = plateRandomStart (7);
    for (auto value : grid.values)
        EXPECT_EQ (value, nextPlateRandom (replay));
    // The caller's state must advance by exactly one draw per value.
    EXPECT_EQ (state, replay) << "one draw per value, no more";
}

TEST (GrainGrid, SamplesTheCellCornersExactlyAndBlendsSmoothlyBetween)
{
    auto state = plateRandomStart (3);
    const auto grid = GrainGrid::build (10.0f, 40, 30, state);
    // Values are stored row-major: index = row × columns + column.
    auto at = [&] (int column, int row) { return grid.values[(size_t) (row * grid.columns + column)]; };

    // (20, 10) lies exactly on the corner at column 2, row 1, since the cell size is 10.
    EXPECT_FLOAT_EQ (grid.sample (20.0f, 10.0f), at (2, 1));
    EXPECT_FLOAT_EQ (grid.sample (0.0f, 30.0f), at (0, 3));
    // Halfway the smoothstep weight is one half, along x and along y alike.
    EXPECT_FLOAT_EQ (grid.sample (25.0f, 10.0f), 0.5f * (at (2, 1) + at (3, 1)));
    EXPECT_FLOAT_EQ (grid.sample (20.0f, 15.0f), 0.5f * (at (2, 1) + at (2, 2)));
    // A quarter of the way the smoothstep weight is 0.15625, not the linear 0.25.
    EXPECT_NEAR (grid.sample (22.5f, 10.0f), at (2, 1) + (at (3, 1) - at (2, 1)) * 0.15625f, 1.0e-6f);
}
} // namespace
} // namespace zell::opal
