/*
 * Checks the opal drawing functions one at a time. It tests renderPlate for repeatable output, for
 * change with seed and finish, for its image size at a device scale, and for where its alpha is
 * opaque or soft. It also checks renderFinishTexture for repeatable output and a
 * finish-independent number of random draws, chamferedRect for its corner order, and drawScrew for
 * its socket and lighting. The helper plate fixes every argument but finish, seed, scale and size,
 * so the tests compare only those inputs. ShadowCache is process-wide, so only the first test
 * clears it, which forces a fresh blur before a cache hit.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/opal/FinishTexture.h"
#include "framework/editor/look/opal/PlateRandom.h"
#include "framework/editor/look/opal/PlateRenderer.h"
#include "framework/editor/look/opal/ShadowCache.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::opal
{
namespace
{
using zell::test::samePixels;

// Fraction of pixels that differ between two images of one size.
double differingFraction (const juce::Image& a, const juce::Image& b)
{
    // Compares pixel by pixel through getPixelAt, reading b at a's coordinates, so b must be at
    // least as large as a.
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

juce::Image plate (int finish, int seed, float scale = 2.0f, int width = 300, int height = 120)
{
    // The last argument, 18, is the corner cut that the alpha test measures; the other arguments
    // stay the same in every test.
    return renderPlate (width, height, scale, finish, seed, { 0.3f * (float) width, 6.4f }, 18.0f);
}

TEST (RenderPlate, SameSizeScaleFinishAndSeedGiveBitIdenticalImages)
{
    // The first rendering blurs its shadows, the second takes them from the shared cache.
    ShadowCache::get().clear();
    const auto first = plate (1, 7);
    const auto second = plate (1, 7);
    EXPECT_TRUE (samePixels (first, second));
    // Equal pixels alone could come from one image returned twice; distinct pixel data shows that
    // each call drew its own image.
    EXPECT_FALSE (first.getPixelData() == second.getPixelData()) << "two renderings, not one shared image";
    EXPECT_TRUE (samePixels (plate (0, 37, 3.0f), plate (0, 37, 3.0f)));
}

TEST (RenderPlate, AnotherSeedOrFinishChangesTheFace)
{
    // At scale 2 the 728 × 368 image holds a 600 × 240 face, about 54 % of its pixels. So 0.3
    // already needs more than half the face to change, and 0.5 needs nearly all of it.
    const auto purple7 = plate (1, 7);
    // The control plate and the output strip: grain and streaks differ over most of the face.
    EXPECT_GT (differingFraction (purple7, plate (1, 37)), 0.3);
    EXPECT_GT (differingFraction (purple7, plate (0, 7)), 0.5);
}

TEST (RenderPlate, IsTheSizeWithItsShadowMarginAtTheDeviceScaleAndNeverEmpty)
{
    struct Case
    {
        int width, height;
        float scale;
        int expectedWidth, expectedHeight;
    };
    // The output side is (size + 64) × scale, rounded, with a minimum of 1. So 300 at 1x gives 364
    // (a 32 px margin each side), 302 at 2.5 gives 366 × 2.5 = 915, and 0 at 2x gives 128. A size
    // of -64, or a scale of 0, gives 0, which is raised to 1.
    const Case cases[] = {
        { 300, 120, 1.0f, 364, 184 }, { 300, 120, 2.0f, 728, 368 }, { 302, 122, 2.5f, 915, 465 },
        { 0, 0, 2.0f, 128, 128 },     { -64, -80, 2.0f, 1, 1 },     { 10, 10, 0.0f, 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.scale));
        const auto image = plate (1, 7, c.scale, c.width, c.height);
        // ARGB, because the margin around the face is transparent or only partly covered by
        // shadow.
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
        EXPECT_EQ (image.getWidth(), c.expectedWidth);
        EXPECT_EQ (image.getHeight(), c.expectedHeight);
    }
}

TEST (RenderPlate, TheFaceIsOpaqueInsideItsCutCornersAndTheShadowSoftAroundIt)
{
    const auto image = plate (1, 7, 1.0f, 300, 120); // face from (32, 32) to (332, 152)
    auto alphaAt = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha(); };

    // (182, 92) is the face's centre: (32 + 332) / 2 and (32 + 152) / 2.
    EXPECT_EQ (alphaAt (182, 92), 255) << "the middle of the face";
    EXPECT_EQ (alphaAt (40, 92), 255) << "the left edge, below the corner cut";
    // The corner cut of 18 units is 14.4 px: a point 5 px in from the corner lies outside the face.
    EXPECT_LT (alphaAt (37, 37), 255);
    EXPECT_GT (alphaAt (37, 37), 0) << "but inside the shadow";
    // (0, 0) lies 32 px out from the face's corner, past the end of the blur.
    EXPECT_EQ (alphaAt (0, 0), 0) << "the shadow fades out inside the margin";
    // Both points are 8 px from the face: one below the bottom edge at 152, one above the top edge
    // at 32. Any difference can therefore only come from the shadow falling downward.
    EXPECT_GT (alphaAt (182, 160), alphaAt (182, 24)) << "the contact shadow falls below the plate";
}

TEST (RenderFinishTexture, IsOpaqueDeterministicAndDrawsAFixedNumberOfTimes)
{
    auto render = [] (int finish, PlateRandomState& state)
    {
        // The state is taken by reference and advanced, so each call needs its own fresh state for
        // the results to be comparable.
        juce::Image image (juce::Image::RGB, 160, 96, false);
        renderFinishTexture (image, 100.0f, 60.0f, 1.6f, finish, state);
        return image;
    };

    auto stateA = plateRandomStart (7);
    auto stateB = plateRandomStart (7);
    const auto a = render (1, stateA);
    const auto b = render (1, stateB);
    EXPECT_TRUE (samePixels (a, b));
    // Equal end states show that both renders took the same number of draws; differing from a
    // fresh start shows that the texture draws at all.
    EXPECT_EQ (stateA, stateB);
    EXPECT_NE (stateA, plateRandomStart (7));

    // The same draws for both finishes: only the colours differ, never the pattern's randomness.
    auto stateBlack = plateRandomStart (7);
    const auto black = render (0, stateBlack);
    // Black leaves the state exactly where purple did, so switching finish never shifts the later
    // draws from a shared state.
    EXPECT_EQ (stateBlack, stateA);
    EXPECT_GT (differingFraction (a, black), 0.9);

    // The purple base is bluer than it is red, the black one nearly neutral.
    const auto purplePixel = a.getPixelAt (80, 48);
    const auto blackPixel = black.getPixelAt (80, 48);
    EXPECT_GT (purplePixel.getBlue(), purplePixel.getRed());
    // For black, blue and red may differ by at most six levels.
    EXPECT_LE (std::abs ((int) blackPixel.getBlue() - (int) blackPixel.getRed()), 6);
}

TEST (ChamferedRect, IsTheOctagonThroughTheCutCornersInOrder)
{
    // The rectangle spans x 10 to 110 and y 20 to 70, and each corner is cut 8 units along both
    // edges. This gives eight points, clockwise from the left end of the top edge.
    const auto path = chamferedRect ({ 10.0f, 20.0f, 100.0f, 50.0f }, 8.0f);
    const juce::Point<float> expected[] = { { 18, 20 },  { 102, 20 }, { 110, 28 }, { 110, 62 },
                                            { 102, 70 }, { 18, 70 },  { 10, 62 },  { 10, 28 } };

    std::vector<juce::Point<float>> points;
    bool closed = false;
    for (juce::Path::Iterator it (path); it.next();)
    {
        // Only start and line points are collected; a closePath element adds no vertex, only the
        // closed flag.
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
        closed = closed || it.elementType == juce::Path::Iterator::closePath;
    }

    // ASSERT stops the test here, so the loop below never indexes past the end of expected.
    ASSERT_EQ (points.size(), std::size (expected));
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ (points[i], expected[i]) << "corner " << i;
    EXPECT_TRUE (closed);
}

TEST (DrawScrew, EachIndexTurnsTheSocket)
{
    auto screw = [] (int index)
    {
        juce::Image image (juce::Image::ARGB, 80, 80, true);
        juce::Graphics g (image);
        // With the 5× transform, the screw centre at (8, 8) lands on pixel (40, 40).
        g.addTransform (juce::AffineTransform::scale (5.0f));
        drawScrew (g, { 8.0f, 8.0f }, index, finishColours (Finish::purple));
        return image;
    };

    const auto first = screw (0);
    EXPECT_EQ (first.getPixelAt (40, 40).getARGB(), 0xff050407u) << "the socket at the centre";
    // (40, 20) is 4 units above the centre and (40, 58) is 3.6 units below it, so these sample the
    // upper and lower halves of the head.
    EXPECT_GT (first.getPixelAt (40, 20).getBrightness(), first.getPixelAt (40, 58).getBrightness())
        << "the head is lit from the top left";
    // Index 1 draws differently while a repeat of index 0 matches, so the index alone turns the
    // socket and nothing else varies between calls.
    EXPECT_FALSE (samePixels (first, screw (1)));
    EXPECT_TRUE (samePixels (first, screw (0)));
}
} // namespace
} // namespace zell::opal
