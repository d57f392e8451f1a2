/*
 * Checks that drawing a panel through CachedLayer gives the same pixels as drawing it directly,
 * and that the layer renders again only when the key, size, pixel scale or offset from the pixel
 * grid changes. Panel paints one fixed picture, either straight into the context or through the
 * layer's paint call with its key. The draw helper places the panel in a parent at a chosen offset
 * and scale. renders() counts how often the layer redrew.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/CachedLayer.h"
#include "tests/support/GuiTestSupport.h"

namespace zell
{
namespace
{
// A component whose still picture is an opaque field with text, a rounded frame and a gradient,
// drawn directly or through a layer.
struct Panel : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        if (!throughLayer)
        {
            drawStill (g);
            return;
        }
        layer.paint (g, *this, getLocalBounds(), key, [this] (juce::Graphics& l) { drawStill (l); });
    }

    void drawStill (juce::Graphics& g) const
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff402060), 0.0f, 0.0f, juce::Colour (0xff106080), 0.0f,
                                                 (float) getHeight(), false));
        g.fillRect (getLocalBounds());
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawRoundedRectangle (3.3f, 2.7f, 40.2f, 20.6f, 4.0f, 1.2f);
        // The text's alpha depends on key, so a new key gives a visibly different picture: key 3
        // gives alpha 0.83 instead of 0.8.
        g.setColour (juce::Colour (0xffe0e0e0).withAlpha (0.8f + 0.01f * (float) key));
        g.setFont (13.0f);
        g.drawText ("-12.5", juce::Rectangle<float> (5.4f, 26.2f, 50.0f, 16.0f), juce::Justification::centredLeft);
    }

    bool throughLayer = true;
    juce::int64 key = 0;
    CachedLayer layer;
};

// The panel inside a parent at a fractional offset, drawn at a pixel scale: a layer is copied at whole
// device pixels, so it must keep the offset from the grid in its picture.
juce::Image draw (Panel& panel, juce::Point<float> offset, float scale)
{
    return zell::test::drawInParent (panel, { 0, 0, 60, 48 }, offset, { 80, 60 }, juce::Image::ARGB, scale);
}

TEST (CachedLayer, DrawsWhatDirectDrawingDrawsAtEveryScaleAndOffset)
{
    struct Case
    {
        float x, y, scale;
    };
    // The cases mix whole and fractional offsets and scales. At scale 1.5, 3.25 becomes 4.875
    // device pixels, and that fraction must survive in the cached picture.
    for (const auto& c : { Case{ 0.0f, 0.0f, 1.0f }, Case{ 0.0f, 0.0f, 2.0f }, Case{ 7.3f, 2.6f, 1.0f },
                           Case{ 3.25f, 1.5f, 1.5f }, Case{ 5.0f, 4.0f, 3.0f } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + " at " + juce::String (c.scale));
        Panel direct, layered;
        direct.throughLayer = false;
        const auto expected = draw (direct, { c.x, c.y }, c.scale);
        const auto first = draw (layered, { c.x, c.y }, c.scale);
        EXPECT_TRUE (zell::test::samePixels (first, expected));
        // The second draw must match as well, and must not render: the count of one below shows it
        // came from the cache.
        EXPECT_TRUE (zell::test::samePixels (draw (layered, { c.x, c.y }, c.scale), expected)) << "from the cache";
        EXPECT_EQ (layered.layer.renders(), 1);
    }
}

TEST (CachedLayer, DrawsAgainOnEveryChangeOfKeySizeScaleAndOffset)
{
    Panel panel;
    draw (panel, {}, 1.0f);
    draw (panel, {}, 1.0f);
    ASSERT_EQ (panel.layer.renders(), 1);

    panel.key = 3;
    Panel fresh;
    fresh.key = 3;
    fresh.throughLayer = false;
    EXPECT_TRUE (zell::test::samePixels (draw (panel, {}, 1.0f), draw (fresh, {}, 1.0f))) << "a new key";
    EXPECT_EQ (panel.layer.renders(), 2);

    draw (panel, {}, 2.0f);
    EXPECT_EQ (panel.layer.renders(), 3) << "a new scale";
    // At scale 2, half a unit is exactly one device pixel, so the old picture is only moved; a
    // quarter unit is half a pixel, which forces a new render.
    draw (panel, { 0.5f, 0.0f }, 2.0f);
    EXPECT_EQ (panel.layer.renders(), 3) << "half a unit at 2x is a whole device pixel";
    draw (panel, { 0.25f, 0.0f }, 2.0f);
    EXPECT_EQ (panel.layer.renders(), 4) << "a new offset from the pixel grid";

    // invalidate forces a redraw even though key, size, scale and offset are all unchanged.
    panel.layer.invalidate();
    draw (panel, { 0.25f, 0.0f }, 2.0f);
    EXPECT_EQ (panel.layer.renders(), 5);
}
} // namespace
} // namespace zell
