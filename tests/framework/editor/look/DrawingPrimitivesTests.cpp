/*
 * Checks the editor's drawing helpers: glyph snapping to the device pixel grid, fitting text by
 * dropping spacing, then shrinking, then cutting, placement by justification, stroked icons, the
 * focus ring, the silver gradient, label lower-casing and the power icon. Most tests draw white on
 * a cleared transparent image. They then compare whole images through samePixels, or the bounds of
 * inked pixels found by inkBounds, so they judge only what reaches the pixels.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Theme.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// The true argument clears the image, so every pixel starts at alpha 0 and inkBounds sees only
// what was drawn.
juce::Image blankImage (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// The smallest rectangle holding every pixel with more than the given ink.
juce::Rectangle<int> inkBounds (const juce::Image& image, int alphaAbove = 0)
{
    // Stays empty when no pixel passes the threshold; several tests use that to prove nothing was
    // drawn.
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaAbove)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return bounds;
}

// Reads back the characters a layout kept, so a cut line shows as its kept start plus any dots.
juce::String textOf (juce::GlyphArrangement glyphs)
{
    juce::String s;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        s += glyphs.getGlyph (i).getCharacter();
    return s;
}
} // namespace

TEST (DrawingPrimitives, GlyphsSnapToTheDevicePixelGrid)
{
    struct Case
    {
        float scale, x, y, expectedX, expectedY;
        const char* what;
    };
    // Traced examples: at scale 2, 10.3 × 2 = 20.6 rounds to 21, which is 10.5 units. At scale 0.1
    // the 0.25 grid gives 10.2 × 0.25 = 2.55, which rounds to 3, or 12 units, and 5.1 × 0.25 =
    // 1.275, which rounds to 1, or 4 units.
    const Case cases[] = {
        { 1.5f, 10.2f, 20.4f, 10.0f, 31.0f / 1.5f, "15.3 rounds to 15, 30.6 to 31" },
        { 1.0f, -2.5f, 7.5f, -3.0f, 8.0f, "halves round away from zero" },
        { 2.0f, 10.3f, 5.0f, 10.5f, 5.0f, "half-pixel steps at 2x" },
        { 0.1f, 10.2f, 5.1f, 12.0f, 4.0f, "below 0.25 the grid is that of 0.25" },
        { 0.6f, 10.2f, 5.1f, 10.0f, 5.0f, "at 0.6 the line starts on a device pixel (6.12 to 6, 3.06 to 3)" },
    };
    const auto font = interFont (14.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "Ab", c.x, c.y);
        // Measured before snapping, so the second glyph's expected place can be derived from the
        // unsnapped layout.
        const auto advance = glyphs.getGlyph (1).getLeft() - glyphs.getGlyph (0).getLeft();
        snapGlyphs (glyphs, c.scale);
        EXPECT_NEAR (glyphs.getGlyph (0).getLeft(), c.expectedX, 1.0e-4f);
        // The baseline goes a sixty-fourth of a device pixel below the row, so that a tie always rounds down.
        EXPECT_NEAR (glyphs.getGlyph (0).getBaselineY(), c.expectedY + 1.0f / (64.0f * juce::jmax (c.scale, 0.25f)),
                     1.0e-4f);
        // From a scale of 1 each glyph is snapped on its own; below it the line keeps its spacing.
        const auto secondX = c.x + advance, s = juce::jmax (c.scale, 0.25f);
        // At 1.5 the second glyph is rounded on its own grid position; at 0.6 it sits exactly one
        // unsnapped advance after the snapped first glyph.
        EXPECT_NEAR (glyphs.getGlyph (1).getLeft(), s >= 1.0f ? std::round (secondX * s) / s : c.expectedX + advance,
                     1.0e-4f);
    }
}

TEST (DrawingPrimitives, DrawingSnapsAtTheContextsPixelScale)
{
    // Draws one glyph under a 2x transform, either through drawGlyphsSnapped, which must take the
    // scale from the context, or unsnapped as the reference.
    auto draw = [] (float x, bool snap)
    {
        auto image = blankImage (120, 40);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setColour (juce::Colours::white);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (interFont (14.0f), "M", x, 14.0f);
        if (snap)
            drawGlyphsSnapped (g, glyphs);
        else
            glyphs.draw (g);
        return image;
    };
    // At a pixel scale of 2 the grid is half a unit: 10.3 lands on 10.5, not on 10.
    EXPECT_TRUE (zell::test::samePixels (draw (10.3f, true), draw (10.5f, false)));
    EXPECT_FALSE (zell::test::samePixels (draw (10.3f, true), draw (10.0f, false)));
    EXPECT_FALSE (zell::test::samePixels (draw (10.3f, false), draw (10.5f, false)))
        << "the probe must see a 0.2 shift";
}

// A line drawn from a corner on a half device pixel lies on a tie between two rows. Moved down by one whole
// device pixel (a repaint that begins a row lower), it must come out one row lower, not on the same row
// or two rows lower as JUCE's rounding of ties to the even row would have it.
TEST (DrawingPrimitives, TextFromAHalfPixelCornerLandsOnTheSameRowWhereverTheRepaintBegins)
{
    // Non-integer scales, where the text's own offsets do not land on whole device pixels.
    for (const float scale : { 0.6f, 0.75f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto draw = [scale] (float cornerY)
        {
            auto image = blankImage (160, 60);
            juce::Graphics g (image);
            // The translation is applied after the scale, so cornerY is in device pixels: 10.5
            // puts the origin on a half pixel, and adding 1 moves it by exactly one row.
            g.addTransform (juce::AffineTransform::scale (scale).translated (0.0f, cornerY));
            g.setColour (juce::Colours::white);
            drawTextSnapped (g, "Range", { 4.0f, 4.0f, 120.0f, 20.0f }, juce::Justification::centredLeft, false);
            // Only pixels above alpha 64 count, so faint anti-aliased fringes do not move the
            // measured rows.
            return inkBounds (image, 64);
        };
        for (const float corner : { 10.5f, 11.5f, 12.5f })
        {
            SCOPED_TRACE (corner);
            const auto here = draw (corner), below = draw (corner + 1.0f);
            ASSERT_FALSE (here.isEmpty());
            EXPECT_EQ (below.getY(), here.getY() + 1);
            EXPECT_EQ (below.getBottom(), here.getBottom() + 1);
        }
    }
}

TEST (DrawingPrimitives, TooWideTextDropsSpacingThenShrinksThenIsCut)
{
    const juce::String text ("Frequency From");
    const auto font = robotoCondensedFont (12.0f); // extra kerning 0.02
    // Rounded up, so that a box this wide surely holds the text at that spacing.
    const auto wide = std::ceil (font.getStringWidthFloat (text));
    auto unkerned = font;
    unkerned.setExtraKerningFactor (0.0f);
    const auto tight = std::ceil (unkerned.getStringWidthFloat (text));
    ASSERT_LT (tight, wide);

    struct Case
    {
        float width, expectedKerning, expectedHeightRatio;
        bool cut;
        const char* what;
    };
    // The third case shrinks the height in proportion to the width: with tight 80, the width is 72
    // and the ratio is 0.9. At half the width, the height stops at 0.8 and the rest is cut.
    const Case cases[] = {
        { wide, 0.02f, 1.0f, false, "fits: unchanged" },
        { tight, 0.0f, 1.0f, false, "fits without its extra spacing" },
        { std::floor (tight / 1.1f), 0.0f, std::floor (tight / 1.1f) / tight, false, "10 % too wide: about 91 %" },
        { std::floor (tight / 2.0f), 0.0f, 0.8f, true, "twice too wide: 80 % and an ellipsis" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + ", width " + juce::String (c.width));
        const auto fitted = fitFontToWidth (font, text, c.width);
        EXPECT_NEAR (fitted.getExtraKerningFactor(), c.expectedKerning, 1.0e-6f);
        EXPECT_NEAR (fitted.getHeight() / font.getHeight(), c.expectedHeightRatio, 1.0e-3f);
        EXPECT_EQ (fitted.getTypefacePtr().get(), font.getTypefacePtr().get()) << "still the embedded face";

        const auto glyphs =
            layoutTextSnapped (font, text, { 5.0f, 0.0f, c.width, 20.0f }, juce::Justification::centredLeft, true);
        const auto drawn = textOf (glyphs);
        EXPECT_EQ (drawn.endsWith ("..."), c.cut) << drawn;
        EXPECT_EQ (drawn == text, !c.cut) << drawn;
        // The glyphs must stay inside the box, with half a unit allowed for snapping, and must not
        // start left of its edge at 5.
        EXPECT_LE (glyphs.getBoundingBox (0, -1, false).getRight(), 5.0f + c.width + 0.5f);
        EXPECT_GE (glyphs.getBoundingBox (0, -1, true).getX(), 5.0f - 0.01f);
    }

    // A negative extra spacing is kept when the text is too wide.
    auto condensed = interFont (14.0f);
    condensed.setExtraKerningFactor (-0.05f);
    EXPECT_NEAR (fitFontToWidth (condensed, text, 10.0f).getExtraKerningFactor(), -0.05f, 1.0e-6f);
    // Cut without an ellipsis when none is asked for.
    const auto plain = textOf (
        layoutTextSnapped (font, text, { 0.0f, 0.0f, tight / 2.0f, 20.0f }, juce::Justification::centredLeft, false));
    EXPECT_FALSE (plain.endsWith ("..."));
    EXPECT_TRUE (text.startsWith (plain) && plain.length() < text.length()) << plain;
}

TEST (DrawingPrimitives, TextFunctionsDrawNothingForEmptyTextAreaOrClip)
{
    // Runs both text functions into one image; ink from either would show, so an empty result
    // proves that both draw nothing.
    auto drawAll = [] (const juce::String& text, juce::Rectangle<int> area, bool clipAway)
    {
        auto image = blankImage (80, 30);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (interFont (14.0f));
        if (clipAway)
            g.reduceClipRegion (60, 0, 20, 30);
        drawTextSnapped (g, text, area.toFloat(), juce::Justification::centredLeft, true);
        drawFittedTextSnapped (g, text, area, juce::Justification::centredLeft, 1, 0.0f);
        return inkBounds (image);
    };
    EXPECT_FALSE (drawAll ("Mix", { 0, 0, 50, 30 }, false).isEmpty()) << "the probe draws";
    EXPECT_TRUE (drawAll ({}, { 0, 0, 50, 30 }, false).isEmpty());
    EXPECT_TRUE (drawAll ("Mix", { 0, 0, 0, 30 }, false).isEmpty());
    EXPECT_TRUE (drawAll ("Mix", { 0, 0, 50, 0 }, false).isEmpty());
    EXPECT_TRUE (drawAll ("Mix", { 0, 0, 50, 30 }, true).isEmpty());
}

TEST (DrawingPrimitives, SingleLineTextIsPlacedByItsJustification)
{
    auto inkOf = [] (juce::Justification justification)
    {
        auto image = blankImage (200, 30);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (interFont (14.0f));
        // The point 100,20 is the anchor: left starts the ink there, right ends it there, and
        // horizontallyCentred centres it there.
        drawSingleLineTextSnapped (g, "Motes", 100, 20, justification);
        return inkBounds (image);
    };
    const auto left = inkOf (juce::Justification::left);
    const auto right = inkOf (juce::Justification::right);
    const auto centred = inkOf (juce::Justification::horizontallyCentred);
    EXPECT_NEAR (left.getX(), 100, 2);
    EXPECT_NEAR (right.getRight(), 100, 2);
    EXPECT_NEAR (centred.getCentreX(), 100, 2);
    EXPECT_EQ (left.getWidth(), right.getWidth());
    EXPECT_LE (left.getBottom(), 21) << "the baseline is at 20";
}

TEST (DrawingPrimitives, StrokeIconFitsTheGridIntoTheAreaAndScalesTheLine)
{
    juce::Path square;
    square.addRectangle (2.0f, 2.0f, 20.0f, 20.0f); // 1 ... 23 once stroked 2 wide

    auto draw = [&] (juce::Rectangle<float> area, juce::Rectangle<int> imageSize)
    {
        auto image = blankImage (imageSize.getWidth(), imageSize.getHeight());
        juce::Graphics g (image);
        // The expected sizes treat the icon as a 24-unit grid fitted to the area's height. The
        // stroked square spans 22 units, so in a 20-high area it is 22 × 20 / 24 ≈ 18.3 pixels.
        strokeIcon (g, square, area, juce::Colours::white, 2.0f);
        return image;
    };

    // In a 48 x 20 area the icon is 20 high and centred horizontally.
    const auto small = inkBounds (draw ({ 0.0f, 0.0f, 48.0f, 20.0f }, { 0, 0, 48, 20 }), 127);
    EXPECT_NEAR (small.toFloat().getCentreX(), 24.0f, 0.6f);
    EXPECT_NEAR (small.getHeight(), 22.0f * 20.0f / 24.0f, 1.0f);
    EXPECT_NEAR (small.getWidth(), 22.0f * 20.0f / 24.0f, 1.0f);

    // Twice the area: twice the size and twice the line weight.
    const auto big = draw ({ 10.0f, 4.0f, 96.0f, 40.0f }, { 0, 0, 120, 50 });
    const auto bigInk = inkBounds (big, 127);
    // The 96-wide area starts at x 10, so its centre is 10 + 48 = 58.
    EXPECT_NEAR (bigInk.toFloat().getCentreX(), 58.0f, 0.6f);
    EXPECT_NEAR (bigInk.getHeight(), 22.0f * 40.0f / 24.0f, 1.0f);
    int lineWidth = 0;
    // Counts opaque pixels from the ink's left edge along its middle row. That is the left side of
    // the square, and it should be about 2 × 40 / 24 ≈ 3.3 pixels wide.
    for (int x = bigInk.getX(); x < bigInk.getRight() && big.getPixelAt (x, bigInk.getCentreY()).getAlpha() > 128; ++x)
        ++lineWidth;
    EXPECT_NEAR (lineWidth, 2.0f * 40.0f / 24.0f, 1.0f);
}

TEST (DrawingPrimitives, FocusRingIsThreePixelsOutsideInTheAccent)
{
    // The ring takes its colour from the current theme, so a known skin is applied first.
    applySkin (Skin::opal);
    auto image = blankImage (60, 40);
    {
        juce::Graphics g (image);
        drawFocusRing (g, { 10.0f, 10.0f, 40.0f, 20.0f }, 4.0f);
    }
    const auto ink = inkBounds (image);
    // The ink reaches 4 pixels beyond the 40 × 20 rectangle at 10,10 on every side.
    EXPECT_EQ (ink, juce::Rectangle<int> (6, 6, 48, 28));
    // Row 7 lies on the ring. Its colour is compared with alpha forced to full, so partial
    // coverage at the edge does not affect the match.
    const auto edge = image.getPixelAt (30, 7);
    EXPECT_EQ (edge.withAlpha ((juce::uint8) 255), currentTheme().accent.primary);
    EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0) << "an outline, not a fill";
}

TEST (DrawingPrimitives, SilverGradientRunsCornerToCornerWithItsStops)
{
    // The 0.5 becomes every stop's alpha: 0.5 × 255 = 127.5, which rounds to 128.
    const auto gradient = silverGradient ({ 10.0f, 20.0f, 100.0f, 50.0f }, 0.5f);
    EXPECT_EQ (gradient.point1, juce::Point<float> (10.0f, 20.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (110.0f, 70.0f));
    const std::pair<double, juce::uint32> stops[] = { { 0.0, 0xfff7f7f9 },  { 0.2, 0xffdcdde2 },  { 0.38, 0xfff4f4f6 },
                                                      { 0.56, 0xffd4d5da }, { 0.74, 0xfff5f5f7 }, { 0.9, 0xffdedfe4 },
                                                      { 1.0, 0xfff7f7f9 } };
    ASSERT_EQ (gradient.getNumColours(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR (gradient.getColourPosition (i), stops[i].first, 1.0e-6);
        EXPECT_EQ (gradient.getColour (i), juce::Colour (stops[i].second).withAlpha ((juce::uint8) 128));
    }
}

TEST (DrawingPrimitives, LowerCaseLabelKeepsAcronymsAndUnits)
{
    // By these cases, all-capital words of up to four letters keep their case and five or more are
    // lowered. The units dB, kHz, Hz, dBTP, LUFS and LU keep theirs only on an exact match.
    // Everything else is lowered, with spaces and punctuation kept.
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "Match", "match" },
        { "Bypass", "bypass" },
        { "A/B", "A/B" },
        { "ABC", "ABC" },
        { "MIDI CC", "MIDI CC" },
        { "ABCDEFGHI", "abcdefghi" }, // nine capitals are no acronym
        { "ABCDE", "abcde" },
        { "+1.5", "+1.5" },
        { "dB", "dB" },
        { "kHz", "kHz" },
        { "Hz", "Hz" },
        { "dBTP", "dBTP" },
        { "LUFS", "LUFS" },
        { "LU", "LU" },
        { "Db", "db" }, // a unit keeps its case only when it matches exactly
        { "(dB)", "(db)" },
        { "khz", "khz" },
        { "Output  Gain dB", "output  gain dB" }, // runs of spaces survive
        { " Lead ", " lead " },
        { "Ab", "ab" },
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ (lowerCaseLabel (juce::String::fromUTF8 (in)), juce::String::fromUTF8 (expected)) << in;
}

TEST (DrawingPrimitives, PowerIconIsAnArcOpenAtTheTopWithAStem)
{
    const auto icon = powerIconPath();
    const auto bounds = icon.getBounds();
    // The bounds follow from an arc of radius 7.5 around 12,13: 12 − 7.5 = 4.5, 12 + 7.5 = 19.5
    // and 13 + 7.5 = 20.5.
    EXPECT_NEAR (bounds.getX(), 4.5f, 0.05f);
    EXPECT_NEAR (bounds.getRight(), 19.5f, 0.05f);
    EXPECT_NEAR (bounds.getY(), 3.5f, 0.05f);       // the stem's top
    EXPECT_NEAR (bounds.getBottom(), 20.5f, 0.05f); // the arc's bottom
    // Two sub-paths: the arc, starting 40 degrees clockwise from twelve o'clock, and the stem.
    juce::Array<juce::Point<float>> starts;
    for (juce::Path::Iterator it (icon); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            starts.add ({ it.x1, it.y1 });
    ASSERT_EQ (starts.size(), 2);
    const auto angle = juce::degreesToRadians (40.0f);
    // Clockwise from twelve o'clock, x grows with the sine and y shrinks with the cosine: 12 + 7.5
    // × sin 40° ≈ 16.82 and 13 − 7.5 × cos 40° ≈ 7.25.
    EXPECT_NEAR (starts[0].x, 12.0f + 7.5f * std::sin (angle), 1.0e-3f);
    EXPECT_NEAR (starts[0].y, 13.0f - 7.5f * std::cos (angle), 1.0e-3f);
    EXPECT_EQ (starts[1], juce::Point<float> (12.0f, 3.5f));
}
} // namespace zell
