/*
 * Table tests for pure sizing helpers and the Match chip label. They cover the window size for a
 * stored scale and the transform that fits the 820 x 560 design into any window. They also cover
 * when a resize snaps back to the design aspect and with what scale, the split of the content into
 * header, footer and body, and how the Match readout is rounded. Each case lists inputs and
 * expected outputs, and SCOPED_TRACE names the failing row.
 */
#include <gtest/gtest.h>

#include "framework/editor/shell/MatchChipText.h"
#include "framework/editor/shell/ShellSizing.h"

namespace zell
{
namespace
{
using namespace sizing;

TEST (ShellSizing, SizeForScaleRoundsEachSideAndClampsToTheLimits)
{
    struct Case
    {
        float scale;
        int width, height;
    };
    // 0.3 and 0.6 both give the minimum 492 x 336, while 3.0 and 7.0 give the maximum 2460 x 1680.
    // So the scale is clamped to 0.6 ... 3.0, and each side is rounded on its own.
    const Case cases[] = {
        { 1.0f, 820, 560 }, { 0.75f, 615, 420 },  { 2.0f, 1640, 1120 }, { 1.25f, 1025, 700 }, { 0.3f, 492, 336 },
        { 0.6f, 492, 336 }, { 3.0f, 2460, 1680 }, { 7.0f, 2460, 1680 }, { 1.001f, 821, 561 }, // 820.82 and 560.56 round
                                                                                              // up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto size = sizeForScale (820, 560, c.scale);
        EXPECT_EQ (size.getWidth(), c.width);
        EXPECT_EQ (size.getHeight(), c.height);
    }
}

TEST (ShellSizing, ContentIsScaledUniformlyAndCentredOnWholePixels)
{
    struct Case
    {
        int width, height;
        float scale, dx, dy;
    };
    // The scale is the smaller of the two ratios, and the spare pixels are split evenly. For 1000
    // x 560 that is min (1.22, 1.0) = 1 and (1000 - 820) / 2 = 90. For 615 x 500 it is 0.75,
    // content 420 px tall, and (500 - 420) / 2 = 40.
    const Case cases[] = {
        { 820, 560, 1.0f, 0.0f, 0.0f },   { 1640, 1120, 2.0f, 0.0f, 0.0f },
        { 1000, 560, 1.0f, 90.0f, 0.0f }, // too wide: bars left and right
        { 820, 700, 1.0f, 0.0f, 70.0f },  // too tall: bars above and below
        { 901, 560, 1.0f, 40.0f, 0.0f },  // half a pixel is floored
        { 615, 500, 0.75f, 0.0f, 40.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto t = contentTransform (c.width, c.height, 820, 560);
        EXPECT_FLOAT_EQ (t.mat00, c.scale);
        EXPECT_FLOAT_EQ (t.mat11, c.scale);
        EXPECT_FLOAT_EQ (t.mat01, 0.0f);
        EXPECT_FLOAT_EQ (t.mat02, c.dx);
        EXPECT_FLOAT_EQ (t.mat12, c.dy);
    }
}

TEST (ShellSizing, AspectSnapFollowsTheDimensionThatChangedMore)
{
    const juce::Point<int> settled{ 820, 560 }, none{ 0, 0 };
    struct Case
    {
        const char* what;
        juce::Point<int> size, lastSettled, lastSnapped;
        std::optional<float> scale;
    };
    // 823 / 820 = 1.0037 stays inside the 0.4 % tolerance, but 824 / 820 = 1.0049 does not. The
    // larger ratio against the last settled size leads: 1230 / 820 = 1.5 beats 600 / 560 = 1.07.
    // In the tie both ratios are 1.1, and the width's 451 / 820 = 0.55 is then clamped to 0.6.
    const Case cases[] = {
        { "exact aspect", { 1640, 1120 }, settled, none, std::nullopt },
        { "within 0.4 %", { 823, 560 }, settled, none, std::nullopt },
        { "just outside 0.4 %", { 824, 560 }, settled, none, 824.0f / 820.0f },
        { "width grew more", { 1230, 600 }, settled, none, 1.5f },
        { "height grew more", { 840, 840 }, settled, none, 1.5f },
        { "a tie goes to the width", { 451, 616 }, { 410, 560 }, none, 0.6f }, // both grew by 10 %
        { "never settled: the width wins", { 1000, 400 }, none, none, 1000.0f / 820.0f },
        { "below the minimum", { 300, 100 }, settled, none, 0.6f },
        { "above the maximum", { 4000, 3000 }, settled, none, 3.0f },
        { "already answered", { 1230, 600 }, settled, { 1230, 600 }, std::nullopt },
        { "no height", { 820, 0 }, settled, none, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto scale = aspectSnapScale (c.size, 820, 560, c.lastSettled, c.lastSnapped);
        // Presence is asserted first, so a row with a missing or unexpected scale stops before the
        // optional is dereferenced.
        ASSERT_EQ (scale.has_value(), c.scale.has_value());
        if (scale)
        {
            EXPECT_NEAR (*scale, *c.scale, 1e-6f);
        }
    }
}

TEST (ShellSizing, ContentAreaGivesHeaderFooterAndBody)
{
    // A 52 px header on top and a 32 px footer at the bottom leave 560 - 52 - 32 = 476 for the
    // body.
    const auto layout = layoutContentArea ({ 0, 0, 820, 560 });
    EXPECT_EQ (layout.header, juce::Rectangle<int> (0, 0, 820, 52));
    EXPECT_EQ (layout.footer, juce::Rectangle<int> (0, 528, 820, 32));
    EXPECT_EQ (layout.body, juce::Rectangle<int> (0, 52, 820, 476));

    // A content area too short for both bars gives the header its share first, and no body.
    const auto tiny = layoutContentArea ({ 0, 0, 200, 60 });
    EXPECT_EQ (tiny.header.getHeight(), 52);
    // 60 - 52 = 8 px is all that is left for the footer.
    EXPECT_EQ (tiny.footer, juce::Rectangle<int> (0, 52, 200, 8));
    EXPECT_EQ (tiny.body.getHeight(), 0);
}

TEST (MatchChipText, ShowsTheCorrectionToTheNearestHalfDecibel)
{
    struct Case
    {
        bool on;
        float gainDb;
        const char* text;
    };
    // The correction is rounded to the nearest 0.5: 1.26 becomes 1.5, and halves such as 0.25 and
    // -0.25 go away from zero. A zero result prints without a sign, even from -0.2 or -0.0, and
    // NaN also shows 0.0. With Match off, only the word is shown.
    const Case cases[] = {
        { true, 1.26f, "Match +1.5" },
        { true, -0.2f, "Match 0.0" },
        { true, -0.26f, "Match -0.5" },
        { false, 3.0f, "Match" },
        { true, 0.25f, "Match +0.5" },
        { true, -0.25f, "Match -0.5" },
        { true, -0.0f, "Match 0.0" },
        { true, 12.0f, "Match +12.0" },
        { true, std::numeric_limits<float>::quiet_NaN(), "Match 0.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (matchChipText (c.on, c.gainDb), juce::String (c.text));
    }
}
} // namespace
} // namespace zell
