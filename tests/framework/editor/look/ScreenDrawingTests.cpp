/*
 * Tests the screen drawing helpers against rendered pixels. The helpers covered are the
 * hyphen-to-minus text rewrite, the dash and dot patterns of guide lines, and the placement of
 * cached images on whole device pixels. The rounding of a cached image's corner, the headphones
 * icon's geometry and the ring background's parameters and bounds are checked too. Most checks
 * draw into fresh images or component snapshots and read pixels back, so they test the helpers as
 * they actually render.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/Palette.h"
#include "framework/editor/look/ScreenDrawing.h"

namespace zell
{
namespace
{
TEST (WithTypographicMinus, ReplacesEveryHyphenAndNothingElse)
{
    // The Unicode minus sign, one character long.
    const auto minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    struct Case
    {
        juce::String text, expected;
    };
    // Each hyphen is replaced, including doubled ones and one between two numbers. Text with no
    // hyphen, the empty string and an existing minus sign come back unchanged.
    const Case cases[] = {
        { "-3.5", minus + "3.5" },
        { "12", "12" },
        { "", "" },
        { "-12.0 dB", minus + "12.0 dB" },
        { "--1", minus + minus + "1" },
        { "2-4 kHz", "2" + minus + "4 kHz" },
        { minus + "1", minus + "1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (withTypographicMinus (c.text), c.expected) << c.text;
}

// The lit columns of one row, as runs of equal state: +n for n lit pixels, -n for n dark ones.
std::vector<int> runsAlongRow (const juce::Image& image, int row, int from, int to)
{
    std::vector<int> runs;
    for (int x = from; x < to; ++x)
    {
        // An alpha above 128 counts as lit, so antialiased edge pixels with half coverage or less
        // count as dark.
        const auto lit = image.getPixelAt (x, row).getAlpha() > 128;
        // A pixel in the same state as the last run extends that run; otherwise it starts a new
        // run of length 1. For example lit, lit, dark gives {2, -1}.
        if (!runs.empty() && (runs.back() > 0) == lit)
            runs.back() += lit ? 1 : -1;
        else
            runs.push_back (lit ? 1 : -1);
    }
    return runs;
}

TEST (GuideLines, DashedAndDottedLinesStartWithADashAndRepeatTheirPattern)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::Graphics&)> draw;
        std::vector<int> expectedRuns;
    };
    // Each image is 60 pixels wide. A 6/4 dash gives six periods, and a dot is 1 lit and 5 dark.
    // The 3/3 line ends at 24, so its last gap joins the undrawn rest: 21 lit and dark pixels,
    // then 39 dark ones, for 60 in all.
    const Case cases[] = {
        { "dashed 6 / 4",
          [] (juce::Graphics& g) {
              // A y of 10.5 centres the one-pixel line on row 10. The third argument is the line's
              // alpha, as the faint case at the end checks.
              drawDashedLine (g, { 0.0f, 10.5f, 60.0f, 10.5f }, 1.0f, 6.0f, 4.0f);
          },
          { 6, -4, 6, -4, 6, -4, 6, -4, 6, -4, 6, -4 } },
        { "dashed 3 / 3",
          [] (juce::Graphics& g) {
              drawDashedLine (g, { 0.0f, 10.5f, 24.0f, 10.5f }, 1.0f, 3.0f, 3.0f);
          },
          { 3, -3, 3, -3, 3, -3, 3, -39 } },
        { "dotted",
          [] (juce::Graphics& g) {
              drawDottedLine (g, { 0.0f, 10.5f, 60.0f, 10.5f }, 1.0f);
          },
          { 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5, 1, -5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared to transparent so that only the line's pixels have alpha.
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        c.draw (g);
        EXPECT_EQ (runsAlongRow (image, 10, 0, 60), c.expectedRuns);
        // Alpha is forced opaque before comparing, so this checks only that the line's colour is
        // palette::mist.
        EXPECT_EQ (image.getPixelAt (0, 10).withAlpha (1.0f), palette::mist);
        // Row 8 stays clear, so the line does not spread two rows from its centre.
        EXPECT_EQ (image.getPixelAt (0, 8).getAlpha(), 0) << "a thin line";
    }

    juce::Image faint (juce::Image::ARGB, 60, 20, true);
    juce::Graphics g (faint);
    drawDashedLine (g, { 0.0f, 10.5f, 60.0f, 10.5f }, 0.4f, 6.0f, 4.0f);
    // 0.4 of 255 is 102, with a tolerance of 8 levels for antialiasing.
    EXPECT_NEAR (faint.getPixelAt (2, 10).getAlpha(), 0.4 * 255, 8) << "the alpha is the line's";
}

// Places a checkerboard of single image pixels with drawCachedImage, through JUCE's own paint path.
struct Blitter : juce::Component
{
    juce::Image image;
    float imageScale = 1.0f;
    juce::Point<float> position;

    // Draws the member image at the member position and scale through JUCE's ordinary component
    // painting.
    void paint (juce::Graphics& g) override { drawCachedImage (g, *this, image, position, imageScale); }
};

// Neighbouring pixels alternate between white and black, so any resampling that blends two of them
// gives a grey that the test counts as mixed.
juce::Image checkerboard (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelAt (x, y, (x + y) % 2 == 0 ? juce::Colours::white : juce::Colours::black);
    return image;
}

TEST (DrawCachedImage, PutsTheImageOnWholeDevicePixelsUnderDisplayAndEditorScaling)
{
    struct Case
    {
        float displayScale, editorScale;
        juce::Point<int> componentPosition;
        juce::Point<float> imagePosition;
    };
    const Case cases[] = {
        { 1.25f, 2.0f, { 7, 5 }, { 3.3f, 2.0f } }, // 125 % display, editor at 200 %
        { 1.5f, 2.0f, { 7, 5 }, { 2.0f, 2.6f } },  // 150 % display
        { 1.25f, 1.6f, { 9, 3 }, { 2.0f, 2.0f } }, // 125 % display, editor at 160 %: 2 device px a unit
        { 1.5f, 1.0f, { 9, 3 }, { 2.0f, 2.0f } },  // a cached image at the display's own 1.5
        { 2.0f, 1.0f, { 3, 3 }, { 1.7f, 2.2f } },
    };

    for (const auto& c : cases)
    {
        // Device pixels per component unit. For example, 1.25 × 2 gives 2.5, and passing it as the
        // image scale asks for one image pixel per device pixel.
        const auto pixelScale = c.displayScale * c.editorScale;
        SCOPED_TRACE ("display " + juce::String (c.displayScale) + ", editor " + juce::String (c.editorScale));

        // The blitter sits in a content component that is offset by one unit and scaled by the
        // editor scale, so its device position is usually fractional.
        juce::Component window, content;
        Blitter blitter;
        window.setSize (60, 40);
        window.addAndMakeVisible (content);
        content.setBounds (1, 0, 50, 40);
        content.setTransform (juce::AffineTransform::scale (c.editorScale));
        content.addAndMakeVisible (blitter);
        blitter.setBounds (c.componentPosition.x, c.componentPosition.y, 16, 12);
        blitter.image = checkerboard (20);
        blitter.imageScale = pixelScale;
        blitter.position = c.imagePosition;

        // Rendered at the display scale, so the snapshot's pixels are device pixels.
        const auto shot = window.createComponentSnapshot (window.getLocalBounds(), true, c.displayScale);

        // Where the blitter's area lies in device pixels, a pixel in from its edges.
        const auto area = window.getLocalArea (&blitter, blitter.getLocalBounds().toFloat()) * c.displayScale;
        int lit = 0, mixed = 0;
        // The scan starts and ends one device pixel inside the area, so the antialiased border of
        // the component does not count.
        for (int y = (int) area.getY() + 1; y < (int) area.getBottom() - 1; ++y)
            for (int x = (int) area.getX() + 1; x < (int) area.getRight() - 1; ++x)
            {
                // Red alone is enough because the checkerboard is only black and white.
                const auto level = shot.getPixelAt (x, y).getRed();
                lit += level == 255 ? 1 : 0;
                mixed += level != 0 && level != 255 ? 1 : 0;
            }
        EXPECT_GT (lit, 20) << "the image was drawn";
        EXPECT_EQ (mixed, 0) << "no device pixel is a blend of two image pixels";
    }
}

// The cached colour must come through unchanged whatever colour, including a translucent or a
// fully transparent one, the context holds.
TEST (DrawCachedImage, DrawsTheImageAsRenderedWhateverColourTheContextHad)
{
    juce::Component window;
    window.setSize (20, 20);
    juce::Image cached (juce::Image::ARGB, 40, 40, false);
    cached.clear (cached.getBounds(), juce::Colour (0xff3060a0));

    for (auto colour : { juce::Colours::black, juce::Colours::white.withAlpha (0.4f), juce::Colours::transparentWhite })
    {
        juce::Image target (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (target);
        // Context scale 2 together with image scale 2 maps the 40-pixel cached image onto the
        // whole 40-pixel target.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.setColour (colour);
        drawCachedImage (g, window, cached, {}, 2.0f);
        EXPECT_EQ (target.getPixelAt (10, 10), juce::Colour (0xff3060a0)) << colour.toDisplayString (true);
    }
}

TEST (DrawCachedImage, RoundsTheCornerToTheNearestDevicePixelOfTheWindow)
{
    struct Case
    {
        CachedImagePlacement placement;
        juce::Point<float> position;
        juce::Point<float> expectedWindowCorner;
    };
    // Fields are listed as origin, componentScale, deviceScale. The last case puts the corner at
    // 14 − 32 × 2 = −50 units, which is −62.5 device pixels at 1.25. That rounds away from zero to
    // −63, and −63 / 1.25 gives −50.4.
    const Case cases[] = {
        { { { 10.3f, 0.0f }, 1.0f, 2.0f }, { 0.0f, 0.0f }, { 10.5f, 0.0f } }, // 20.6 device px rounds to 21
        { { { 10.2f, 4.0f }, 1.0f, 2.0f }, { 0.0f, 0.1f }, { 10.0f, 4.0f } },
        { { { 10.25f, 0.0f }, 1.0f, 2.0f }, { 0.0f, 0.0f }, { 10.5f, 0.0f } },   // halves away from zero
        { { { -10.25f, 0.0f }, 1.0f, 2.0f }, { 0.0f, 0.0f }, { -10.5f, 0.0f } }, // on both sides
        { { { 14.0f, 10.0f }, 2.0f, 1.25f }, { -32.0f, -32.0f }, { -50.4f, -54.4f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.placement.origin.toString() + " at " + juce::String (c.placement.deviceScale));
        // The last argument is the image's scale, which is why the transform's mat00 is expected
        // to be 1/4.
        const auto t = cachedImageTransform (c.placement, c.position, 4.0f);
        const auto corner = juce::Point<float> (t.getTranslationX(), t.getTranslationY());
        // The transform's translation is in component units, so it is scaled by componentScale
        // before the origin is added.
        const auto window = c.placement.origin + corner * c.placement.componentScale;
        // A nudge past the pixel, well inside what the renderer's plain copy snaps back onto it.
        const auto nudge = blitSnapNudge / c.placement.deviceScale;
        EXPECT_NEAR (window.x, c.expectedWindowCorner.x + nudge, 1.0e-4f);
        EXPECT_NEAR (window.y, c.expectedWindowCorner.y + nudge, 1.0e-4f);
        // The nudge must stay under an eighth of a device pixel.
        EXPECT_LT (blitSnapNudge, 1.0f / 8.0f);
        EXPECT_FLOAT_EQ (t.mat00, 0.25f) << "scaled by one over the image's scale";
    }
}

TEST (HeadphonesIcon, IsAHeadbandAndTwoEarCupsCentredOnTheGrid)
{
    const auto icon = headphonesIcon();
    const auto bounds = icon.getBounds();
    // From 3.5 to 20.5 the icon spans 17 units, centred at 12.
    EXPECT_FLOAT_EQ (bounds.getX(), 3.5f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 20.5f);
    EXPECT_FLOAT_EQ (bounds.getY(), 4.5f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 20.0f);
    EXPECT_FLOAT_EQ (bounds.getCentreX(), 12.0f);

    int subPaths = 0;
    // Counts the sub-paths started: one headband and two ear cups.
    for (juce::Path::Iterator it (icon); it.next();)
        subPaths += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    EXPECT_EQ (subPaths, 3);
}

TEST (RingBackground, HasNinetySixRingsFromThreeHundredOutAndStaysInsideItsArea)
{
    std::vector<BackgroundRing> rings;
    forEachBackgroundRing ([&] (const BackgroundRing& r) { rings.push_back (r); });
    // The test expects 96 rings; the first four radii and the last are fixed values.
    ASSERT_EQ (rings.size(), 96u);
    EXPECT_FLOAT_EQ (rings[0].radius, 300.0f);
    EXPECT_FLOAT_EQ (rings[1].radius, 309.0f);
    EXPECT_FLOAT_EQ (rings[2].radius, 332.0f);
    EXPECT_FLOAT_EQ (rings[3].radius, 346.0f);
    EXPECT_FLOAT_EQ (rings.back().radius, 2186.0f);
    for (const auto& r : rings)
    {
        EXPECT_GE (r.alpha, 0.008f);
        EXPECT_LE (r.alpha, 0.022f + 1.0e-6f);
        EXPECT_GE (r.thickness, 3.0f);
        EXPECT_LE (r.thickness, 9.0f);
    }

    const juce::Colour untouched (0xffff0000);
    juce::Image image (juce::Image::RGB, 300, 200, false);
    // Filled with a colour the background would not produce, so any pixel painted outside the area
    // shows.
    image.clear (image.getBounds(), untouched);
    // The area spans x 20.3 to 280.3 and y 10 to 190, so (10, 100) lies to its left and (150, 195)
    // lies below it.
    paintRingBackground (image, {}, { 20.3f, 10.0f, 260.0f, 180.0f });
    EXPECT_EQ (image.getPixelAt (10, 100), untouched) << "left of the area";
    EXPECT_EQ (image.getPixelAt (150, 195), untouched) << "below the area";

    // Near-black everywhere, the rings a few levels above the ink, the corner darkened further.
    int brightest = 0;
    // The scan starts at x 21 and stops before 280, which skips the two columns the area covers
    // only in part.
    for (int y = 10; y < 190; ++y)
        for (int x = 21; x < 280; ++x)
            brightest = std::max (brightest, (int) image.getPixelAt (x, y).getRed());
    EXPECT_GT (brightest, palette::ink.getRed());
    EXPECT_LT (brightest, 40);
    // The corner pixel must be no brighter than the centre.
    EXPECT_LE (image.getPixelAt (21, 11).getRed(), image.getPixelAt (150, 100).getRed());
}
} // namespace
} // namespace zell
