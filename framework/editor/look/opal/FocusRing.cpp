/*
 * Draws a pearl outline, inset half a pixel, around a component only while the component itself
 * holds keyboard focus; jmax keeps tiny sizes from going negative.
 */
#include "framework/editor/look/opal/GlassPrimitives.h"

#include "framework/editor/look/Palette.h"

namespace zell::opal
{
void paintFocusRing (const juce::Component& c, juce::Graphics& g, float cornerSize)
{
    if (!c.hasKeyboardFocus (false))
        return;

    g.setColour (palette::pearl);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) c.getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) c.getHeight() - 1.0f), cornerSize, 1.5f);
}
} // namespace zell::opal
