/*
 * Tests the text and bead helpers of the screen labels. layoutReadoutBox is checked for where it
 * ends the value and the unit, where it puts the label and baselines, and how it shrinks the value
 * font between 30 and a floor of 18. drawBead is rendered to show that a highlight enlarges the
 * circles but leaves a letter label pixel for pixel the same. drawScreenText is checked for its
 * colour and peak alpha.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/ScreenLabels.h"

namespace zell
{
namespace
{
TEST (ReadoutBox, EndsTheValueTenPixelsInOrThirtyWithAUnitAndShrinksItToNoLessThanEighteen)
{
    // With the right edge at 320, a value without a unit ends 10 in, at 310. With a unit the value
    // ends 30 in, at 290, and the unit ends at 310.
    const juce::Rectangle<float> box{ 100.0f, 40.0f, 220.0f, 46.0f }; // right edge at 320
    const auto fullHeight = robotoCondensedFont (30.0f, 3, true).getHeight();
    const auto floorHeight = readoutFont (18.0f, 3).getHeight();

    struct Case
    {
        const char* label;
        juce::String value, unit;
        int valueRight, unitRight;
        bool shrinks;
    };
    // A short label keeps the full font. A long label shrinks the value to fit. A label that
    // leaves no room keeps the full height rather than shrinking.
    const Case cases[] = {
        { "GR", withTypographicMinus ("-6.2"), "", 310, 310, false },
        { "GR", withTypographicMinus ("-6.2"), "dB", 290, 310, false },
        { "GAIN REDUCTION", "888.8", "dB", 290, 310, true },
        { "A VERY LONG LABEL THAT LEAVES NO ROOM", "12345.6", "dB", 290, 310, false }, // no room: kept
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " " + c.value + " " + c.unit);
        const auto layout = layoutReadoutBox (box, c.label, c.value, c.unit);
        EXPECT_EQ (layout.valueRight, c.valueRight);
        EXPECT_EQ (layout.unitRight, c.unitRight);
        // The label starts 12 in from the box's left edge at 100. The baselines are 40 + 29 = 69
        // and 40 + 35 = 75.
        EXPECT_EQ (layout.labelX, 112);
        EXPECT_EQ (layout.labelBaseline, 69); // 29/46 of the height
        EXPECT_EQ (layout.valueBaseline, 75); // 35/46 of the height

        if (c.shrinks)
        {
            EXPECT_LT (layout.valueFont.getHeight(), fullHeight);
            EXPECT_GE (layout.valueFont.getHeight(), floorHeight - 1.0e-3f);
            // The room is the space between the label's end and the value's right edge, less a
            // 6-pixel gap; one pixel of slack allows for rounding.
            const auto room = (float) layout.valueRight - layout.labelEnd - 6.0f;
            EXPECT_LE (layout.valueFont.getStringWidthFloat (c.value), room + 1.0f) << "fits after shrinking";
        }
        else
        {
            EXPECT_FLOAT_EQ (layout.valueFont.getHeight(), fullHeight);
        }
    }

    // In a 120-wide box the value cannot fit even at 18, so the height should stop at the floor.
    const auto crowded = layoutReadoutBox ({ 0, 0, 120, 46 }, "GR", "88888.8", "dB");
    EXPECT_FLOAT_EQ (crowded.valueFont.getHeight(), floorHeight) << "the shrink stops at 18";
}

// The outermost bright pixel of a bead along its horizontal diameter, as a distance from its centre.
float outlineRadius (const juce::Image& image, juce::Point<int> centre)
{
    int outermost = 0;
    // Scans right from the centre and keeps the offset of the last bright pixel, so the result is
    // the outermost bright pixel on that row.
    for (int x = centre.x; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, centre.y).getBrightness() > 0.6f)
            outermost = x - centre.x;
    return (float) outermost;
}

juce::Image bead (bool highlighted, const juce::String& label)
{
    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    // The dark grey fill lets the silver core and the ink ring be told apart by brightness.
    g.fillAll (juce::Colour (0xff303038));
    drawBead (g, { 40.0f, 40.0f }, 9.0f, highlighted, label, 0.0f);
    return image;
}

TEST (Bead, HighlightEnlargesTheCirclesButNotTheLabel)
{
    EXPECT_NEAR (outlineRadius (bead (false, {}), { 40, 40 }), 9.0f, 1.0f);
    // Highlighting should scale the radius of 9 to about 10.8, which is 1.2 times as large, within
    // a pixel.
    EXPECT_NEAR (outlineRadius (bead (true, {}), { 40, 40 }), 10.8f, 1.0f);

    const auto plain = bead (false, {});
    EXPECT_GT (plain.getPixelAt (40, 40).getBrightness(), 0.75f) << "a silver core";
    // Seven pixels right of the centre lies on the dark ink ring.
    EXPECT_LT (plain.getPixelAt (47, 40).getBrightness(), 0.1f) << "on an ink ring";

    // A letter instead of the core; the letter is the same in both states (twice the radius high).
    const auto letter = bead (false, "S");
    const auto grabbed = bead (true, "S");
    int inkAround = 0, same = 0, lit = 0, inside = 0;
    for (int y = 32; y < 49; ++y)
        for (int x = 32; x < 49; ++x)
        {
            // 49 is 7², so only pixels within 7 of the centre count; that disc lies inside both
            // outlines.
            if (juce::square (x - 40) + juce::square (y - 40) > 49) // inside both outlines
                continue;
            ++inside;
            same += letter.getPixelAt (x, y) == grabbed.getPixelAt (x, y) ? 1 : 0;
            lit += letter.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
            inkAround += letter.getPixelAt (x, y).getBrightness() < 0.05f ? 1 : 0;
        }
    // Every pixel in the disc must match, so the highlight leaves the letter untouched.
    EXPECT_EQ (same, inside);
    EXPECT_GT (lit, 10) << "the letter is drawn";
    // Over a third of the disc being dark shows that the letter sits on ink rather than on a
    // silver core.
    EXPECT_GT (inkAround, inside / 3) << "on the ink, with no silver core";
}

TEST (ScreenText, IsMistAtTheAlphaAskedInTheFontAsked)
{
    juce::Image image (juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g (image);
        // Requests alpha 0.5 at size 14, so the strongest pixel should be near 0.5 × 255, about
        // 128.
        drawScreenText (g, "8 kHz", { 0, 0, 120, 40 }, 0.5f, 14.0f, juce::Justification::centred, 3);
    }
    int strongest = 0;
    juce::Colour brightest;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getAlpha() > strongest)
            {
                strongest = image.getPixelAt (x, y).getAlpha();
                brightest = image.getPixelAt (x, y);
            }
    EXPECT_NEAR (strongest, 128, 3);
    // Only red and blue are compared against mist; green is not checked.
    EXPECT_NEAR (brightest.getRed(), palette::mist.getRed(), 3);
    EXPECT_NEAR (brightest.getBlue(), palette::mist.getBlue(), 3);
}
} // namespace
} // namespace zell
