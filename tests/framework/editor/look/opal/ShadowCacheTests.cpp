/*
 * Tests ShadowCache, a process-wide store of blurred shadow images keyed by strings from keyFor,
 * and drawCachedShadow, which draws a path's drop shadow through it. A key holds the name, the
 * size in quarter pixels, the sub-pixel phase, the colour, the radius and the offset. Whole-pixel
 * moves therefore share an entry, while any other change adds one. The tests count entries to see
 * hits and misses, and check the bound past which a miss empties the cache. They also compare
 * drawn pixels with an uncached juce::DropShadow and, at whole device scales, with the 1x shadow
 * scaled up. The fixture clears the cache around every test, so counts start at zero and no test
 * sees another's entries.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/editor/look/opal/ShadowCache.h"

namespace zell::opal
{
namespace
{
juce::Path roundedBox (float x, float y, float w, float h)
{
    juce::Path path;
    // Every box has corner radius 3; only position and size vary between calls.
    path.addRoundedRectangle (x, y, w, h, 3.0f);
    return path;
}

class ShadowCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ShadowCache::get().clear(); }
    void TearDown() override { ShadowCache::get().clear(); }

    static size_t entries() { return ShadowCache::get().size(); }

    // The image is thrown away; the tests use this helper only for the entry it adds to the cache.
    static void draw (const juce::Path& path, juce::Point<int> offset = { 0, 2 }, const char* name = "glass")
    {
        juce::Image image (juce::Image::ARGB, 200, 120, true);
        juce::Graphics g (image);
        drawCachedShadow (g, path, juce::Colours::black.withAlpha (0.9f), 6, offset, name);
    }
};

TEST_F (ShadowCacheTest, KeyNamesSizeInQuarterPixelsPhaseColourRadiusAndOffset)
{
    const auto key =
        ShadowCache::keyFor ("glass", { 10.25f, 4.0f, 100.0f, 20.5f }, juce::Colour (0xe6000000), 6, { 0, 2 });
    // Traced: the size is 100 × 4 = 400 by 20.5 × 4 = 82. The x of 10.25 leaves phase 0.25, the y
    // of 4.0 leaves phase 0, and the colour 0xe6000000 is written as the unsigned decimal
    // 3858759680.
    EXPECT_EQ (key, "glass:400x82:0.25,0:3858759680:6:0,2");
}

TEST_F (ShadowCacheTest, KeyChangesWithEveryFieldButNotWithAWholePixelMove)
{
    const juce::Rectangle<float> bounds{ 10.0f, 4.0f, 100.0f, 20.0f };
    const auto colour = juce::Colours::black.withAlpha (0.9f);
    const auto base = ShadowCache::keyFor ("glass", bounds, colour, 6, { 0, 2 });

    struct Case
    {
        const char* what;
        juce::String key;
    };
    const Case differing[] = {
        { "name", ShadowCache::keyFor ("knob", bounds, colour, 6, { 0, 2 }) },
        { "width", ShadowCache::keyFor ("glass", bounds.withWidth (100.25f), colour, 6, { 0, 2 }) },
        { "height", ShadowCache::keyFor ("glass", bounds.withHeight (20.25f), colour, 6, { 0, 2 }) },
        { "phase x", ShadowCache::keyFor ("glass", bounds + juce::Point<float> (0.25f, 0.0f), colour, 6, { 0, 2 }) },
        { "phase y", ShadowCache::keyFor ("glass", bounds + juce::Point<float> (0.0f, 0.5f), colour, 6, { 0, 2 }) },
        { "colour", ShadowCache::keyFor ("glass", bounds, colour.withAlpha (0.5f), 6, { 0, 2 }) },
        { "radius", ShadowCache::keyFor ("glass", bounds, colour, 7, { 0, 2 }) },
        { "offset x", ShadowCache::keyFor ("glass", bounds, colour, 6, { 1, 2 }) },
        { "offset y", ShadowCache::keyFor ("glass", bounds, colour, 6, { 0, 3 }) },
        // Fields written next to each other must not run together.
        { "offset swapped", ShadowCache::keyFor ("glass", bounds, colour, 6, { 2, 0 }) },
    };

    // The set starts with base, so each key must differ both from base and from every key inserted
    // before it.
    std::set<juce::String> seen{ base };
    for (const auto& c : differing)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (seen.insert (c.key).second) << c.key;
    }

    // A move of (7, -3) whole pixels changes no field of the key.
    EXPECT_EQ (ShadowCache::keyFor ("glass", bounds + juce::Point<float> (7.0f, -3.0f), colour, 6, { 0, 2 }), base);
    EXPECT_EQ (ShadowCache::keyFor ("glass", bounds + juce::Point<float> (0.1f, 0.0f), colour, 6, { 0, 2 }), base)
        << "a tenth of a pixel rounds to phase 0";
}

TEST_F (ShadowCacheTest, WellsOfOneSizeShareAnEntryPerQuarterPixelPhase)
{
    // The three boxes differ only by whole pixels (10, 11 and 57 in x), so all three share one
    // key.
    draw (roundedBox (10.0f, 10.0f, 80.0f, 24.0f));
    draw (roundedBox (11.0f, 40.0f, 80.0f, 24.0f));
    draw (roundedBox (57.0f, 70.0f, 80.0f, 24.0f));
    EXPECT_EQ (entries(), 1u) << "whole-pixel moves reuse the image";

    // 0.3 × 4 = 1.2 rounds to one quarter, a new phase; the next box's 0.22 × 4 = 0.88 rounds to
    // the same quarter.
    draw (roundedBox (10.3f, 10.0f, 80.0f, 24.0f));
    EXPECT_EQ (entries(), 2u) << "0.3 px is phase 0.25";
    draw (roundedBox (20.22f, 10.0f, 80.0f, 24.0f));
    EXPECT_EQ (entries(), 2u) << "0.22 px rounds to the same phase";

    // A new width and a new name each add an entry, giving 2 + 2 = 4.
    draw (roundedBox (10.0f, 10.0f, 81.0f, 24.0f));
    draw (roundedBox (10.0f, 10.0f, 80.0f, 24.0f), { 0, 2 }, "knob");
    EXPECT_EQ (entries(), 4u);
}

TEST_F (ShadowCacheTest, AMissPastTheBoundClearsEverythingFirst)
{
    // i runs from 0 to maximumImages inclusive, and each box is a quarter pixel wider than the
    // last, so every draw is a miss.
    for (int i = 0; i <= (int) ShadowCache::maximumImages; ++i)
        draw (roundedBox (10.0f, 10.0f, 20.0f + (float) i * 0.25f, 10.0f));
    // The cache holds one more than maximumImages without clearing, so the clear only comes on a
    // miss once the cache is already past the bound.
    ASSERT_EQ (entries(), ShadowCache::maximumImages + 1);

    draw (roundedBox (10.0f, 10.0f, 20.0f, 10.0f));
    EXPECT_EQ (entries(), ShadowCache::maximumImages + 1) << "a hit never clears";

    // Width 99 is new, so this is a miss past the bound: it empties the cache and then stores only
    // this shadow.
    draw (roundedBox (10.0f, 10.0f, 99.0f, 10.0f));
    EXPECT_EQ (entries(), 1u) << "the next distinct shadow is the only one kept";
}

TEST_F (ShadowCacheTest, DrawsAtFullStrengthWhateverColourTheContextHad)
{
    auto shadowBelow = [] (juce::Colour contextColour)
    {
        juce::Image image (juce::Image::ARGB, 180, 100, true);
        juce::Graphics g (image);
        // The white background makes the shadow measurable as a darkening. The context colour set
        // after it must neither tint nor fade the shadow.
        g.fillAll (juce::Colours::white);
        g.setColour (contextColour);
        drawCachedShadow (g, roundedBox (40.0f, 30.0f, 90.0f, 26.0f), juce::Colours::black, 6, { 0, 2 }, "glass");
        // The box spans y 30 to 56, so y 60 is 4 px below it, inside the shadow shifted 2 px down;
        // x 85 is the box's middle.
        return image.getPixelAt (85, 60);
    };

    const auto opaque = shadowBelow (juce::Colours::red);
    EXPECT_EQ (shadowBelow (juce::Colours::red.withAlpha (0.3f)), opaque);
    EXPECT_EQ (shadowBelow (juce::Colours::transparentBlack), opaque);
    EXPECT_LT (opaque.getBrightness(), 0.9f);
}

TEST_F (ShadowCacheTest, DrawsTheSamePixelsAsAnUncachedDropShadow)
{
    struct Case
    {
        float x, y;
        juce::Point<int> offset;
        juce::Colour colour;
    };
    const Case cases[] = {
        { 40.0f, 30.0f, { 0, 2 }, juce::Colours::black },
        { 40.25f, 30.5f, { 0, 2 }, juce::Colours::black.withAlpha (0.9f) },
        { 40.75f, 30.0f, { 3, 5 }, juce::Colours::black },
        // A negative offset throws the shadow up and left of the path.
        { 40.0f, 30.25f, { -4, -6 }, juce::Colours::black },
        { 40.5f, 30.0f, { -3, 0 }, juce::Colour (0xff203040) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + " offset " + c.offset.toString());
        const auto path = roundedBox (c.x, c.y, 90.0f, 26.0f);

        juce::Image cached (juce::Image::ARGB, 180, 100, true);
        juce::Image direct (juce::Image::ARGB, 180, 100, true);
        for (auto* image : { &cached, &direct })
            juce::Graphics (*image).fillAll (juce::Colour (0xff8890a0));
        {
            juce::Graphics g (cached);
            drawCachedShadow (g, path, c.colour, 6, c.offset, "glass");
        }
        {
            juce::Graphics g (direct);
            // The reference is juce::DropShadow with the same colour, radius 6 and offset, blurred
            // afresh on each call.
            juce::DropShadow (c.colour, 6, c.offset).drawForPath (g, path);
        }

        // worst keeps the largest difference in any colour channel over the whole image; the bound
        // of 0 requires identical colours.
        int worst = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 180; ++x)
            {
                const auto a = cached.getPixelAt (x, y);
                const auto b = direct.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
            }
        EXPECT_LE (worst, 0) << "largest channel difference";
        // And the shadow is really there: darker just below the path than far from it.
        EXPECT_LT (cached.getPixelAt (85, (int) c.y + 28 + c.offset.y).getBrightness(),
                   cached.getPixelAt (2, 98).getBrightness());
    }
}

// At a whole device scale: what every paint drew before the scaled-up copies, the 1x shadow scaled
// up by the context.
TEST_F (ShadowCacheTest, AtAWholeDeviceScaleDrawsTheOneTimesShadowScaledUp)
{
    struct Case
    {
        float x, y;
        juce::Point<int> offset;
    };
    const Case cases[] = { { 20.0f, 15.0f, { 0, 2 } }, { 20.25f, 15.5f, { 0, 2 } }, { 31.75f, 22.0f, { -3, 4 } } };

    for (const auto scale : { 2.0f, 3.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (scale) + "x at " + juce::String (c.x) + ", " + juce::String (c.y));
            const auto path = roundedBox (c.x, c.y, 60.0f, 20.0f);
            const auto colour = juce::Colours::black.withAlpha (0.8f);
            // The 1x shadow over nothing is the cached image itself, at its place.
            juce::Image flat (juce::Image::ARGB, 120, 70, true);
            {
                juce::Graphics g (flat);
                // Drawn with no transform into a transparent image, this is the cached 1x shadow
                // at its place.
                drawCachedShadow (g, path, colour, 6, c.offset, "knob");
            }
            // Inside a component at a whole-pixel place in a scaled parent, as the editor's content is.
            const auto transform = juce::AffineTransform::translation (3.0f, 5.0f).scaled (scale);
            // 130 units cover the 120 × 70 flat image plus the (3, 5) translation.
            const auto size = juce::roundToInt (130.0f * scale);
            // These are RGB images, so the row comparison below counts 3 bytes per pixel.
            juce::Image expected (juce::Image::RGB, size, size, false), drawn (juce::Image::RGB, size, size, false);
            for (auto* image : { &expected, &drawn })
            {
                juce::Graphics g (*image);
                g.fillAll (juce::Colour (0xff8890a0));
                g.addTransform (transform);
                if (image == &expected)
                    g.drawImageAt (flat, 0, 0);
                else
                    // The top half as the shadow is made, the bottom half from the cache.
                    for (const auto half :
                         { juce::Rectangle<int> (0, 0, 130, 35), juce::Rectangle<int> (0, 35, 130, 95) })
                    {
                        // Each half draws under its own saved state and clip. The first call makes
                        // the scaled copy and the second reads it, and both must line up with
                        // expected.
                        juce::Graphics::ScopedSaveState state (g);
                        g.reduceClipRegion (half);
                        drawCachedShadow (g, path, colour, 6, c.offset, "knob");
                    }
            }
            const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly),
                b (drawn, juce::Image::BitmapData::readOnly);
            auto differing = 0;
            for (int y = 0; y < size; ++y)
                differing += std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (3 * size)) != 0;
            EXPECT_EQ (differing, 0) << "rows that differ";
            // Once the (3, 5) translation is added, (x + 33, y + 27) is the box's middle in x and
            // 2 px below its bottom edge.
            EXPECT_NE (
                drawn.getPixelAt (juce::roundToInt (scale * (c.x + 33.0f)), juce::roundToInt (scale * (c.y + 27.0f))),
                juce::Colour (0xff8890a0))
                << "the shadow is there";
        }
}

TEST_F (ShadowCacheTest, KeepsAScaledUpCopyOnlyAtAWholeDeviceScale)
{
    // Only the entries each draw leaves in the cache are checked, not the image.
    const auto drawAt = [] (float scale, float x)
    {
        juce::Image image (juce::Image::RGB, 400, 200, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawCachedShadow (g, roundedBox (x, 10.0f, 60.0f, 20.0f), juce::Colours::black, 6, { 0, 2 }, "knob");
    };
    // At 2x the draw stores both the 1x shadow and a 2x copy.
    drawAt (2.0f, 10.0f);
    EXPECT_EQ (entries(), 2u) << "the shadow and its copy at 2x";
    drawAt (2.0f, 41.0f);
    EXPECT_EQ (entries(), 2u) << "a whole-pixel move reuses both";
    // 3x reuses the 1x shadow and adds its own copy, making three entries.
    drawAt (3.0f, 10.0f);
    EXPECT_EQ (entries(), 3u);
    // 1.5 is not a whole scale and 1.0 needs no copy, so both draw the stored 1x shadow.
    drawAt (1.5f, 10.0f);
    drawAt (1.0f, 10.0f);
    EXPECT_EQ (entries(), 3u) << "other scales draw the 1x shadow";
}
} // namespace
} // namespace zell::opal
