/*
 * Paints a recessed glass well: a dark rim, a vertical gradient fill, then, clipped to the well,
 * an inner shadow cast by a surrounding frame and a faint diagonal glare, and last a light line
 * just below the bottom edge. The saved state keeps the clip inside its scope, so the rim and
 * bottom line are drawn unclipped.
 */
#include "framework/editor/look/opal/GlassPrimitives.h"

#include "framework/editor/look/opal/ShadowCache.h"

namespace zell::opal
{
namespace
{
juce::Rectangle<float> grown (juce::Rectangle<float> r, float by)
{
    // The position still moves by the margin, but the size stops at zero when a negative margin
    // exceeds it.
    return { r.getX() - by, r.getY() - by, juce::jmax (0.0f, r.getWidth() + 2.0f * by),
             juce::jmax (0.0f, r.getHeight() + 2.0f * by) };
}
} // namespace

void paintGlassWell (juce::Graphics& g, juce::Rectangle<float> r, Finish finish)
{
    // A negative size is an empty well, not one drawn leftwards or upwards.
    r.setSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    const auto& colours = finishColours (finish);
    const auto x = r.getX();
    const auto y = r.getY();
    const auto w = r.getWidth();
    const auto h = r.getHeight();

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (grown (r, 1.0f), 3.5f);

    g.setGradientFill (juce::ColourGradient (colours.wellTop, 0.0f, y, colours.wellBottom, 0.0f, y + h, false));
    g.fillRoundedRectangle (r, 2.5f);

    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path well;
        well.addRoundedRectangle (r, 2.5f);
        g.reduceClipRegion (well);

        // A frame around the well whose shadow, inside the clip, darkens the well's
        // upper edge.
        juce::Path frame;
        frame.addRectangle (grown (r, 8.0f));
        frame.addRoundedRectangle (grown (r, 1.0f), 3.0f);
        // Even-odd winding turns the rounded rectangle into a hole, so the frame is only the ring
        // around the well.
        frame.setUsingNonZeroWinding (false);
        drawCachedShadow (g, frame, juce::Colours::black.withAlpha (0.9f), 6, { 0, 2 }, "glass");

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), x, y,
                                                 juce::Colours::white.withAlpha (0.0f), x + 0.4f * w, y + 0.4f * h,
                                                 false));
        g.fillRect (r);
    }

    g.setColour (colours.sheen.withAlpha (0.22f));
    // Lies 1.2 pixels below the well, outside it, and 3 pixels in from each side.
    g.drawLine (x + 3.0f, y + h + 1.2f, x + w - 3.0f, y + h + 1.2f, 0.8f);
}
} // namespace zell::opal
