/*
 * Paints glass wells onto a flat plate colour and probes pixels to check the recess's shading and
 * its finish-dependent fill. It also checks how `ShadowCache` shares shadows and that tiny or
 * degenerate wells stay local. The focus-ring test puts a component with a focusable child in a
 * real desktop window, gives focus to the child and then to the component itself, and paints
 * `paintFocusRing` into an image each time.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/Palette.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/look/opal/ShadowCache.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::opal
{
namespace
{
juce::Image wellOnPlate (juce::Rectangle<float> well, Finish finish)
{
    juce::Image image (juce::Image::ARGB, 200, 80, true);
    juce::Graphics g (image);
    // Every pixel left untouched keeps exactly this plate colour, which later tests use to tell
    // drawn pixels from plate.
    g.fillAll (juce::Colour (0xff3a3450));
    paintGlassWell (g, well, finish);
    return image;
}

TEST (GlassWell, IsADarkRecessWithAShadowedTopEdgeAndALitLineBelow)
{
    const auto image = wellOnPlate ({ 20.0f, 20.0f, 160.0f, 30.0f }, Finish::purple);
    const auto& colours = finishColours (Finish::purple);

    // The well spans y 20 to 50, so these rows probe just inside the top, the middle, and near the
    // bottom.
    const auto topEdge = image.getPixelAt (100, 21);
    const auto middle = image.getPixelAt (100, 40);
    const auto bottom = image.getPixelAt (100, 48);
    EXPECT_LT (topEdge.getBrightness(), middle.getBrightness()) << "the inner shadow darkens the upper edge";
    EXPECT_LT (middle.getBrightness(), juce::Colour (0xff3a3450).getBrightness() * 0.6f) << "a dark well";
    EXPECT_GE (bottom.getBlue(), colours.wellTop.getBlue()) << "the fill runs from the dark top down";

    // Below the well: the dark surround's last row, then the sheen line at y + h + 1.2.
    EXPECT_GT (image.getPixelAt (100, 51).getBrightness(), image.getPixelAt (100, 55).getBrightness());
    // Row 51 is brighter than plate-side row 55, while row 50, the surround's last row, is darker
    // than it.
    EXPECT_LT (image.getPixelAt (100, 50).getBrightness(), image.getPixelAt (100, 55).getBrightness());
    EXPECT_EQ (image.getPixelAt (100, 5), juce::Colour (0xff3a3450)) << "nothing drawn far outside";
}

TEST (GlassWell, TakesItsFillFromTheFinish)
{
    const auto purple = wellOnPlate ({ 20.0f, 20.0f, 160.0f, 30.0f }, Finish::purple).getPixelAt (100, 40);
    const auto black = wellOnPlate ({ 20.0f, 20.0f, 160.0f, 30.0f }, Finish::black).getPixelAt (100, 40);
    EXPECT_NE (purple, black);
    // At the same spot, the purple fill leans further toward blue than the black fill does.
    EXPECT_GT (purple.getBlue() - purple.getRed(), black.getBlue() - black.getRed());
}

TEST (GlassWell, WellsOfOneSizeShareTheirShadowUnlessTheyMoveByAFraction)
{
    // The cache is a shared singleton, so it is cleared first to count from zero and cleared again
    // at the end so later tests start empty.
    ShadowCache::get().clear();
    wellOnPlate ({ 20.0f, 20.0f, 120.0f, 24.0f }, Finish::purple);
    // Same size and whole-pixel offsets share one cached shadow, even with a different finish.
    wellOnPlate ({ 33.0f, 41.0f, 120.0f, 24.0f }, Finish::black);
    EXPECT_EQ (ShadowCache::get().size(), 1u);

    wellOnPlate ({ 20.3f, 20.0f, 120.0f, 24.0f }, Finish::purple);
    EXPECT_EQ (ShadowCache::get().size(), 2u) << "0.3 px is a second phase";
    ShadowCache::get().clear();
}

// A tiny, empty or negative well draws only close around where it is: its inner shadow stays in its
// clip, and nothing spreads over the plate.
TEST (GlassWell, ATinyOrEmptyWellDrawsOnlyAroundItself)
{
    const juce::Colour plate (0xff3a3450);
    struct Case
    {
        juce::Rectangle<float> well;
        bool visible;
    };
    for (const auto& c : { Case{ { 40.0f, 30.0f, 0.0f, 0.0f }, false }, Case{ { 40.0f, 30.0f, 1.0f, 3.0f }, true },
                           Case{ { 40.0f, 30.0f, -5.0f, 4.0f }, false } })
    {
        SCOPED_TRACE (c.well.toString());
        const auto image = wellOnPlate (c.well, Finish::purple);
        // Negative sizes are clamped to zero before adding 4 px, so `near` is the well's own area
        // plus a 4 px margin, tested at pixel centres.
        const auto near = juce::Rectangle<float> (c.well.getX(), c.well.getY(), juce::jmax (0.0f, c.well.getWidth()),
                                                  juce::jmax (0.0f, c.well.getHeight()))
                              .expanded (4.0f);
        int changed = 0, dark = 0, outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                if (pixel == plate)
                    continue;
                ++changed;
                dark += pixel.getBrightness() < plate.getBrightness() * 0.8f ? 1 : 0;
                outside += near.contains ((float) x + 0.5f, (float) y + 0.5f) ? 0 : 1;
            }
        EXPECT_EQ (outside, 0) << "pixels drawn more than 4 px away from the well";
        // A tiny or empty well changes fewer than 40 pixels in the whole image.
        EXPECT_LT (changed, 40);
        if (c.visible)
        {
            EXPECT_GT (dark, 0) << "a 1 x 3 well still shows its dark surround";
        }
    }
}

// Both the component and its child take focus, so the test can check that the child's focus does
// not count as the component's.
struct Focusable : juce::Component
{
    Focusable()
    {
        setWantsKeyboardFocus (true);
        addAndMakeVisible (child);
        child.setWantsKeyboardFocus (true);
        child.setBounds (10, 10, 10, 10);
    }

    juce::Component child;
};

TEST (FocusRing, IsDrawnOnlyWhileTheComponentItselfHoldsTheFocus)
{
    Focusable component;
    // The component sits in a real desktop window so that grabbing keyboard focus can take effect.
    test::DesktopWindow window (component, 80, 40);

    auto ring = [&]
    {
        juce::Image image (juce::Image::ARGB, 80, 40, true);
        juce::Graphics g (image);
        paintFocusRing (component, g, 3.5f);
        return image;
    };

    EXPECT_EQ (ring().getPixelAt (0, 20).getAlpha(), 0) << "no focus, no ring";

    component.child.grabKeyboardFocus();
    ASSERT_TRUE (test::pumpUntil ([&] { return component.child.hasKeyboardFocus (false); }));
    EXPECT_EQ (ring().getPixelAt (0, 20).getAlpha(), 0) << "a child's focus is not the component's";

    component.grabKeyboardFocus();
    ASSERT_TRUE (test::pumpUntil ([&] { return component.hasKeyboardFocus (false); }));
    const auto drawn = ring();
    // Columns 0 and 79 are the left and right edges at mid-height, and column 40 is the middle,
    // which must stay clear.
    EXPECT_GT (drawn.getPixelAt (0, 20).getAlpha(), 150) << "a 1.5 px outline on the edge";
    // With its alpha forced back to 1, the ring's edge pixel must be exactly `palette::pearl`.
    EXPECT_EQ (drawn.getPixelAt (0, 20).withAlpha (1.0f), palette::pearl);
    EXPECT_EQ (drawn.getPixelAt (40, 20).getAlpha(), 0) << "only an outline";
    EXPECT_GT (drawn.getPixelAt (79, 20).getAlpha(), 150);
}
} // namespace
} // namespace zell::opal
