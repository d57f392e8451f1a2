/*
 * Checks `paintPlate` and its `PlateCache`. Each plate owner paints through its own cache, and the
 * tests watch the address of the cached image's pixel data to tell a new render from a reuse. They
 * pin down which changes render again and that two owners render identical pixels. They also check
 * the narrow plate's corner cut, that a live resize freezes the cache, and that repaints in a real
 * window render nothing new.
 */
#include <gtest/gtest.h>

#include "framework/editor/common/LiveResizeState.h"
#include "framework/editor/look/opal/PlateCache.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::opal
{
namespace
{
// A plate owner as the control plate is one: it paints its plate from its own cache.
struct PlateOwner : juce::Component
{
    PlateCache cache;
    // The plate rectangle within the 240 × 120 owner; tests move and resize it to see which
    // changes render again.
    juce::Rectangle<int> plate{ 10, 10, 200, 80 };
    int finish = 1;
    int seed = 7;
    // Counts calls to paint, so tests can wait for real window paints.
    int paints = 0;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        paintPlate (cache, g, *this, plate, finish, seed);
    }
};

// Stands in for the editor, which keeps the frozen pixel scale of a live resize.
struct ResizingEditor : juce::Component, LiveResizeState
{
};

// Paints the owner into an image at a device pixel scale, as a window at that scale would.
void paintAt (PlateOwner& owner, float scale)
{
    // The image matches the owner's size at that scale, and the transform lets the owner paint in
    // its own units.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (240.0f * scale), juce::roundToInt (120.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    owner.paint (g);
}

// The tests treat a changed pixel-data address as a new render and an unchanged one as reuse.
const void* renderedImage (const PlateCache& cache)
{
    return cache.image.getPixelData();
}

TEST (PaintPlate, RendersOnceAndAgainOnlyForANewSizeScaleFinishOrSeed)
{
    PlateOwner owner;
    owner.setSize (240, 120);

    paintAt (owner, 2.0f);
    ASSERT_TRUE (owner.cache.image.isValid());
    EXPECT_EQ (owner.cache.width, 200);
    EXPECT_EQ (owner.cache.height, 80);
    EXPECT_FLOAT_EQ (owner.cache.scale, 2.0f);
    // 200 px of plate plus 64 px of margin is 264, which doubles to 528 at scale 2.
    EXPECT_EQ (owner.cache.image.getWidth(), 528) << "(200 + 64) x 2 device pixels";

    struct Step
    {
        const char* what;
        std::function<void()> change;
        float scale;
        bool rendersAgain;
    };
    // Each step is compared with the cache left by the step before. So 2.025 reuses the image
    // rendered at 2.02. The value 1.0 clamps to 2 but still renders, because the last scale was
    // 2.025, and 1.5 then clamps to the same 2. In the same way, 5.0 and 4.5 both clamp to 4.
    const Step steps[] = {
        { "a plain repaint", [] {}, 2.0f, false },
        { "a move of the plate", [&] { owner.plate.setPosition (20, 14); }, 2.0f, false },
        { "a scale 0.01 away", [] {}, 2.01f, false },
        { "a scale 0.02 away", [] {}, 2.02f, true },
        { "back within 0.01 of it", [] {}, 2.025f, false },
        { "the other finish", [&] { owner.finish = 0; }, 2.025f, true },
        { "another seed", [&] { owner.seed = 37; }, 2.025f, true },
        { "another width", [&] { owner.plate.setWidth (201); }, 2.025f, true },
        { "another height", [&] { owner.plate.setHeight (81); }, 2.025f, true },
        { "a context below the range", [] {}, 1.0f, true }, // clamped to 2
        { "another below the range", [] {}, 1.5f, false },
        { "a context above the range", [] {}, 5.0f, true }, // clamped to 4
        { "another above it", [] {}, 4.5f, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = renderedImage (owner.cache);
        step.change();
        paintAt (owner, step.scale);
        EXPECT_EQ (renderedImage (owner.cache) != before, step.rendersAgain);
        EXPECT_GE (owner.cache.scale, 2.0f);
        EXPECT_LE (owner.cache.scale, 4.0f);
    }
}

TEST (PaintPlate, AnotherOwnerWithTheSamePlateGetsTheSamePixels)
{
    PlateOwner first, second;
    for (auto* owner : { &first, &second })
    {
        owner->setSize (240, 120);
        paintAt (*owner, 2.0f);
    }
    // Each owner holds its own image, so the addresses differ; the bytes are then compared row by
    // row.
    ASSERT_NE (renderedImage (first.cache), renderedImage (second.cache)) << "each owner renders its own";

    const juce::Image::BitmapData a (first.cache.image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (second.cache.image, juce::Image::BitmapData::readOnly);
    ASSERT_EQ (a.width, b.width);
    ASSERT_EQ (a.height, b.height);
    for (int y = 0; y < a.height; ++y)
        ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride)), 0)
            << "row " << y;
}

TEST (PaintPlate, ANarrowPlateHasTheSmallerCornerCut)
{
    // The face's corner in the cached image lies 32 px in at scale 1 (here 2, as the cache never
    // goes below it). 6 px in along both edges is outside a cut of 18 units (14.4 px) but inside
    // one of 12 units (9.6 px).
    for (const auto& [width, cutsDeep] : { std::pair{ 119, false }, std::pair{ 120, true } })
    {
        SCOPED_TRACE (width);
        PlateOwner owner;
        owner.setSize (240, 120);
        owner.plate = { 10, 10, width, 80 };
        paintAt (owner, 2.0f);
        // The probe lies 6 px inside the face corner, past the 32 px margin, doubled for scale 2:
        // device pixel (76, 76).
        const auto alpha = owner.cache.image.getPixelAt (2 * (32 + 6), 2 * (32 + 6)).getAlpha();
        if (cutsDeep)
            EXPECT_LT (alpha, 255) << "in the cut corner, only shadow";
        else
            EXPECT_EQ (alpha, 255) << "on the face";
    }
}

TEST (PaintPlate, ALiveResizeKeepsTheCacheWhateverTheScale)
{
    ResizingEditor editor;
    PlateOwner owner;
    editor.addAndMakeVisible (owner);
    owner.setSize (240, 120);

    paintAt (owner, 2.5f);
    const auto rendered = renderedImage (owner.cache);
    // After the first paint, the editor's `frozenPixelScale` holds the scale that paint used.
    ASSERT_FLOAT_EQ (editor.frozenPixelScale, 2.5f);

    editor.liveResize = true;
    // While `liveResize` is set, no scale makes it render again, not even 1.2, which lies outside
    // the range.
    for (auto scale : { 2.7f, 3.1f, 1.2f, 3.9f })
    {
        paintAt (owner, scale);
        EXPECT_EQ (renderedImage (owner.cache), rendered) << "no new rendering while the window is dragged";
    }

    editor.liveResize = false;
    // Once the resize ends, painting at 3.9 renders a new image at that scale.
    paintAt (owner, 3.9f);
    EXPECT_NE (renderedImage (owner.cache), rendered) << "the settled size renders sharp again";
    EXPECT_FLOAT_EQ (owner.cache.scale, 3.9f);
}

TEST (PaintPlate, RepaintsOfARealWindowDrawTheCachedImageAndRenderNothing)
{
    PlateOwner owner;
    test::DesktopWindow window (owner, 240, 120);
    ASSERT_TRUE (test::pumpUntil ([&] { return owner.paints > 0; }));
    const auto rendered = renderedImage (owner.cache);
    ASSERT_NE (rendered, nullptr);

    const auto paintsBefore = owner.paints;
    // Each round waits for the paint count to rise, so three real window paints happen before the
    // cache is checked.
    for (int i = 0; i < 3; ++i)
    {
        const auto paints = owner.paints;
        owner.repaint();
        ASSERT_TRUE (test::pumpUntil ([&] { return owner.paints > paints; }));
    }
    EXPECT_GT (owner.paints, paintsBefore);
    EXPECT_EQ (renderedImage (owner.cache), rendered);

    // What the window shows is the plate: its face in the middle, dark and opaque.
    const auto shot = test::renderComponent (owner, 1.0f);
    // The point (110, 50) is the centre of the plate, which spans 10 to 210 across and 10 to 90
    // down.
    const auto middle = shot.getPixelAt (110, 50);
    EXPECT_EQ (middle.getAlpha(), 255);
    EXPECT_LT (middle.getBrightness(), 0.5f);
    EXPECT_GT (middle.getBlue(), middle.getRed()) << "purple";
}
} // namespace
} // namespace zell::opal
