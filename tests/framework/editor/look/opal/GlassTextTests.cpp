/*
 * Checks the text layouts behind glass readouts and engraved captions. `layoutValueText` and
 * `layoutEngravedLabel` are checked number by number. `drawValueText` and `paintEngravedLabel` are
 * painted into images and judged by which columns light up. The layout tests fix the order in
 * which fitting happens: the letter spacing goes first, then the fonts shrink down to a floor.
 * `stemCentres` measures where the lit runs of a repeated letter fall under fractional scales, to
 * check that caption spacing stays even on the pixel grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/opal/GlassPrimitives.h"

namespace zell::opal
{
namespace
{
TEST (DrawValueText, FitsByDroppingTheKerningThenShrinkingBothFontsToNoLessThanSeventyEightPercent)
{
    // Reference heights at full size: the unit is laid out at 0.72 of the value's size, so each
    // font's shrink ratio is taken against its own full height.
    const auto valueHeight = readoutFont (14.0f, 3).getHeight();
    const auto unitHeight = robotoCondensedFont (0.72f * 14.0f, 2, false).getHeight();
    const auto natural = layoutValueText ({ 0, 0, 500, 20 }, "123", 14.0f, "dB", juce::Justification::centred);
    const auto naturalWidth = natural.valueWidth + natural.unitWidth;
    // Without the spacing, at full size.
    const auto unkerned =
        layoutValueText ({ 0, 0, naturalWidth - 0.5f, 20 }, "123", 14.0f, "dB", juce::Justification::centred);
    const auto unkernedWidth = unkerned.valueWidth + unkerned.unitWidth;
    // The spacing must actually take width, or the later cases could not tell the fitting steps
    // apart.
    ASSERT_LT (unkernedWidth, naturalWidth);

    struct Case
    {
        const char* what;
        float areaWidth;
        bool kerned;
        float expectedShrink; // 1 = no shrink
    };
    // Worked cases: 0.9 of the unkerned width shrinks both fonts to about 0.9. A 10 px area cannot
    // fit, so both fonts stop at the 0.78 floor.
    const Case cases[] = {
        { "room to spare", 500.0f, true, 1.0f },
        { "exactly enough", naturalWidth, true, 1.0f },
        { "enough once the spacing goes", naturalWidth - 0.5f, false, 1.0f },
        { "a little too narrow", 0.9f * unkernedWidth, false, 0.9f },
        { "far too narrow", 10.0f, false, 0.78f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto layout =
            layoutValueText ({ 0, 0, c.areaWidth, 20 }, "123", 14.0f, "dB", juce::Justification::centred);
        // Extra kerning stays exactly when the text fits without dropping it, for the value and
        // the unit alike.
        EXPECT_EQ (layout.valueFont.getExtraKerningFactor() > 0.0f, c.kerned);
        EXPECT_EQ (layout.unitFont.getExtraKerningFactor() > 0.0f, c.kerned);
        // Both fonts shrink by the same ratio, to within 0.03, and the value font never goes below
        // 78 % of its full height.
        EXPECT_NEAR (layout.valueFont.getHeight() / valueHeight, c.expectedShrink, 0.03f);
        EXPECT_NEAR (layout.unitFont.getHeight() / unitHeight, c.expectedShrink, 0.03f);
        EXPECT_GE (layout.valueFont.getHeight(), 0.78f * valueHeight - 1.0e-3f);
        // The value width is rounded up to whole pixels. The unit width is its string width
        // rounded up, plus a 3 px gap before it.
        EXPECT_EQ (layout.valueWidth, std::ceil (layout.valueWidth)) << "whole pixels";
        EXPECT_EQ (layout.unitWidth, std::ceil (layout.unitFont.getStringWidthFloat ("dB")) + 3.0f)
            << "the unit stays 3 px right of the value";
    }
}

TEST (DrawValueText, PlacesTheTextByTheLeftFlagOnlyAndCentresTheBaseline)
{
    const juce::Rectangle<float> area{ 20, 10, 100, 24 };
    const auto left = layoutValueText (area, "5.50", 13.0f, "kHz", juce::Justification::centredLeft);
    const auto centred = layoutValueText (area, "5.50", 13.0f, "kHz", juce::Justification::centred);
    const auto right = layoutValueText (area, "5.50", 13.0f, "kHz", juce::Justification::right);

    EXPECT_FLOAT_EQ (left.x, 20.0f);
    // The area's centre is 20 + 100 / 2 = 70, and centred text starts half its total width to the
    // left of that.
    EXPECT_FLOAT_EQ (centred.x, 70.0f - (centred.valueWidth + centred.unitWidth) / 2.0f);
    // Only the left flag changes the placement, so `Justification::right` gives the same x as
    // centred.
    EXPECT_FLOAT_EQ (right.x, centred.x) << "right is not looked at: it centres";

    const auto& font = centred.valueFont;
    // The vertical centre is 10 + 24 / 2 = 22, and the baseline lies (ascent − descent) / 2 below
    // it.
    EXPECT_FLOAT_EQ (centred.baseline, 22.0f + (font.getAscent() - font.getDescent()) / 2.0f);

    const auto bare = layoutValueText (area, "5.50", 13.0f, {}, juce::Justification::centred);
    // Without a unit, neither the unit nor its 3 px gap adds width, so centring uses the value
    // width alone.
    EXPECT_EQ (bare.unitWidth, 0.0f);
    EXPECT_FLOAT_EQ (bare.x, 70.0f - bare.valueWidth / 2.0f);

    const auto small = layoutValueText (area, "5", 10.0f, {}, juce::Justification::centred);
    // A size of 10 grows by 1 to 11, which also meets the floor of 11, so it matches an 11 px
    // font.
    EXPECT_FLOAT_EQ (small.valueFont.getHeight(), robotoCondensedFont (11.0f, 3, true).getHeight())
        << "small values grow by 1, to no less than 11";
}

TEST (EngravedLabel, IsUpperCaseAndShrinksOnlyForALimitToNoLessThanEightyPercent)
{
    // Full caption height at size 11, the reference for both the kerning steps and the 80 % floor.
    const auto fullHeight = robotoCondensedFont (11.0f, 3, false).getHeight();
    const auto free = layoutEngravedLabel ("Release", 100.0f, 11.0f, 0.0f);
    EXPECT_EQ (free.text, "RELEASE");
    EXPECT_FLOAT_EQ (free.font.getHeight(), fullHeight);
    EXPECT_FLOAT_EQ (free.font.getExtraKerningFactor(), 0.08f);
    // The spacing after the last letter does not count.
    EXPECT_NEAR (free.width, free.font.getStringWidthFloat ("RELEASE") - 0.08f * fullHeight, 1.0e-3f);
    // The label is centred on x = 100 and its left edge is rounded to a whole pixel.
    EXPECT_EQ (free.x, juce::roundToInt (100.0f - free.width / 2.0f));

    // A limit of zero or below counts as no limit, so the label stays at full size.
    EXPECT_FLOAT_EQ (layoutEngravedLabel ("Release", 100.0f, 11.0f, -5.0f).font.getHeight(), fullHeight)
        << "no limit below zero either";

    const auto roomy = layoutEngravedLabel ("Release", 100.0f, 11.0f, free.width + 1.0f);
    EXPECT_FLOAT_EQ (roomy.font.getExtraKerningFactor(), 0.08f);

    // One pixel too little is met by cutting the kerning from 0.08 to 0.03 at full height before
    // any shrinking.
    const auto tighter = layoutEngravedLabel ("Release", 100.0f, 11.0f, free.width - 1.0f);
    EXPECT_FLOAT_EQ (tighter.font.getExtraKerningFactor(), 0.03f) << "the spacing goes first";
    EXPECT_FLOAT_EQ (tighter.font.getHeight(), fullHeight);
    EXPECT_LE (tighter.width, free.width - 1.0f);

    // A 10 px limit cannot be met: the height stops at 0.8 and the width is allowed to overshoot.
    const auto squeezed = layoutEngravedLabel ("Release", 100.0f, 11.0f, 10.0f);
    EXPECT_NEAR (squeezed.font.getHeight(), 0.8f * fullHeight, 1.0e-3f) << "never below 80 %";
    EXPECT_GT (squeezed.width, 10.0f) << "and then it may stay wider than the limit";
}

TEST (GlassText, DrawsTheValueTheUnitAndTheEngravingWhereTheLayoutSays)
{
    // The value is drawn in rows 0 to 30 and the engraving lower down, so the two bands can be
    // checked apart.
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        drawValueText (g, { 0, 0, 200, 30 }, "88.8", 16.0f, "dB", 1.0f, juce::Justification::centredLeft,
                       juce::Colours::white);
        paintEngravedLabel (g, "gain", 100.0f, 52.0f, 10.0f, 1.0f, 0.0f);
    }

    // Records each x once if any pixel in rows [top, bottom) is brighter than 0.3. The list
    // ascends, so its front and back are the outermost lit columns.
    auto litColumns = [&] (int top, int bottom)
    {
        std::vector<int> columns;
        for (int x = 0; x < 200; ++x)
            for (int y = top; y < bottom; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                {
                    columns.push_back (x);
                    break;
                }
        return columns;
    };

    const auto value = litColumns (0, 30);
    ASSERT_FALSE (value.empty());
    const auto layout = layoutValueText ({ 0, 0, 200, 30 }, "88.8", 16.0f, "dB", juce::Justification::centredLeft);
    EXPECT_LE (value.front(), 3) << "starts at the area's left";
    // The rightmost ink must lie past the value width plus the 3 px gap, and no more than 1 px
    // beyond the total laid-out width.
    EXPECT_GE (value.back(), (int) (layout.valueWidth + 3.0f)) << "the unit follows the value";
    EXPECT_LE (value.back(), (int) (layout.valueWidth + layout.unitWidth) + 1);

    const auto engraved = litColumns (35, 60);
    ASSERT_FALSE (engraved.empty());
    // The midpoint of the outermost ink of "GAIN" must lie within 2 px of its centre x of 100.
    EXPECT_NEAR ((engraved.front() + engraved.back()) / 2.0, 100.0, 2.0) << "centred on its x";
}
// The centres of the lit column runs of an image (light on black), brightness-weighted.
std::vector<double> stemCentres (const juce::Image& image)
{
    std::vector<double> centres;
    double weight = 0.0, moment = 0.0;
    // The loop runs one column past the right edge, where the inner loop does nothing and the
    // column sum stays 0, so a run touching the edge still closes.
    for (int x = 0; x <= image.getWidth(); ++x)
    {
        double column = 0.0;
        for (int y = 0; x < image.getWidth() && y < image.getHeight(); ++y)
            column += image.getPixelAt (x, y).getBrightness();
        // A column summing above 0.05 brightness belongs to a run. The centre is moment / weight;
        // for example, columns 10 and 11 with sums 1 and 3 give (10 + 33) / 4 = 10.75.
        if (column > 0.05)
        {
            weight += column;
            moment += column * x;
        }
        else if (weight > 0.0)
        {
            centres.push_back (moment / weight);
            weight = moment = 0.0;
        }
    }
    return centres;
}

// At the editor's small sizes a caption's letters keep their spacing: a row of one letter and a space
// repeated, engraved as the captions are, has the same pitch from letter to letter to within a third
// of a device pixel, wherever on the pixel grid the row starts.
TEST (EngravedLabel, KeepsItsLetterSpacingEvenBelowADeviceScaleOfOne)
{
    // Scales below one, two caption heights, and a whole and a fractional centre cover different
    // phases against the device pixel grid.
    for (const float scale : { 0.6f, 0.75f })
        for (const float height : { 11.5f, 10.0f })
            for (const float centreX : { 100.0f, 100.4f })
            {
                SCOPED_TRACE (juce::String (scale) + " x, height " + juce::String (height) + ", at " +
                              juce::String (centreX));
                juce::Image image (juce::Image::ARGB, 160, 30, true);
                {
                    juce::Graphics g (image);
                    g.fillAll (juce::Colours::black);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    paintEngravedLabel (g, "I I I I I I I I", centreX, 30.0f, height, 1.0f, 0.0f);
                }
                const auto centres = stemCentres (image);
                // Each "I" must be its own lit run; stems that touched would merge and change the
                // count.
                ASSERT_EQ (centres.size(), 8u) << "one lit run per letter";
                double smallest = 1.0e9, largest = 0.0;
                for (size_t i = 1; i < centres.size(); ++i)
                {
                    smallest = std::min (smallest, centres[i] - centres[i - 1]);
                    largest = std::max (largest, centres[i] - centres[i - 1]);
                }
                // The spread between the smallest and largest gap must stay under 0.34 device
                // pixels.
                EXPECT_LT (largest - smallest, 0.34) << "pitch from " << smallest << " to " << largest << " px";
            }
}
} // namespace
} // namespace zell::opal
