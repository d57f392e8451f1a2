/*
 * Draws the screens' beads, boxed readouts and plain text in palette colours through the
 * snapped-text helpers. drawReadoutBox first asks layoutReadoutBox where each text goes. The
 * layout measures the label with the same font call the box draws it with, so labelEnd is where
 * the drawn label ends. The value's font is the only part chosen by measurement: it shrinks when
 * the number would run into the label.
 */
#include "framework/editor/look/ScreenLabels.h"

#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Palette.h"

namespace zell
{
void drawBead (juce::Graphics& g, juce::Point<float> centre, float size, bool highlighted, const juce::String& label,
               float labelHeight)
{
    // Example: size 6.5 gives r 6.5, or 7.8 highlighted.
    const auto r = (highlighted ? 1.2f : 1.0f) * size;
    auto circle = [centre] (float radius)
    { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre); };

    g.setColour (palette::ink);
    // The ink disc reaches one unit past the ring, under the outer half of its 1.5-wide stroke,
    // and masks whatever the bead sits on.
    g.fillEllipse (circle (r + 1.0f));
    g.setColour (palette::pearl);
    g.drawEllipse (circle (r), 1.5f);

    if (label.isEmpty())
    {
        const auto core = circle (0.58f * r);
        g.setGradientFill (silverGradient (core, 1.0f));
        g.setOpacity (1.0f);
        g.fillEllipse (core);
        return;
    }

    // The label keeps the unhighlighted size, so it does not jump when the bead is grabbed.
    const auto t = labelHeight > 0.0f ? labelHeight : size * 13.0f / 6.5f;
    g.setFont (robotoCondensedFont (t, 3, false));
    g.setColour (palette::mist);
    drawTextSnapped (g, label, { centre.x - t, centre.y + 0.5f - 0.75f * t, 2.0f * t, 1.5f * t },
                     juce::Justification::centred, true);
}

ReadoutBoxLayout layoutReadoutBox (juce::Rectangle<float> box, const juce::String& label, const juce::String& value,
                                   const juce::String& unit)
{
    constexpr float valueHeight = 30.0f;
    constexpr float smallestValueHeight = 18.0f;

    ReadoutBoxLayout layout;
    const auto x = box.getX();
    const auto y = box.getY();
    const auto w = box.getWidth();
    const auto h = box.getHeight();

    layout.labelX = juce::roundToInt (x + 12.0f);
    // Baselines sit at the same fractions of any height as 29 and 35 units of a 46-unit box,
    // rounded to whole units.
    layout.labelBaseline = juce::roundToInt (y + h * 29.0f / 46.0f);
    layout.labelEnd = x + 12.0f + robotoCondensedFont (12.5f, 3, false).getStringWidthFloat (label);

    // A unit reserves 20 units to the value's right.
    layout.valueRight = juce::roundToInt (x + w - 10.0f - (unit.isNotEmpty() ? 20.0f : 0.0f));
    layout.valueBaseline = juce::roundToInt (y + h * 35.0f / 46.0f);
    layout.unitRight = juce::roundToInt (x + w - 10.0f);

    layout.valueFont = robotoCondensedFont (valueHeight, 3, true);
    const auto room = (float) layout.valueRight - layout.labelEnd - 6.0f;
    const auto width = layout.valueFont.getStringWidthFloat (value);
    // Example: room 90 and a width of 120 at height 30 give 22.5. This assumes width grows in
    // proportion to height; the floor of 18 can still leave the value too wide, and with no room
    // at all the font stays at 30.
    if (width > room && room > 0.0f)
        layout.valueFont = readoutFont (juce::jmax (room * valueHeight / width, smallestValueHeight), 3);

    return layout;
}

void drawReadoutBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label,
                     const juce::String& value, const juce::String& unit)
{
    constexpr float corner = 6.0f;
    const auto layout = layoutReadoutBox (box, label, value, unit);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (box, corner);
    g.setColour (palette::mist.withAlpha (0.16f));
    // Inset half a unit so the 1-wide line stays inside the box, clamped to zero for boxes under
    // one unit.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (box.getWidth() - 1.0f, 0.0f),
                            juce::jmax (box.getHeight() - 1.0f, 0.0f), corner, 1.0f);

    g.setFont (robotoCondensedFont (12.5f, 3, false));
    g.setColour (palette::mist.withAlpha (0.55f));
    drawSingleLineTextSnapped (g, label, layout.labelX, layout.labelBaseline, juce::Justification::left);

    g.setFont (layout.valueFont);
    g.setColour (palette::mist.withAlpha (0.95f));
    drawSingleLineTextSnapped (g, value, layout.valueRight, layout.valueBaseline, juce::Justification::right);

    if (unit.isNotEmpty())
    {
        g.setFont (robotoCondensedFont (14.0f, 2, false));
        g.setColour (palette::mist.withAlpha (0.6f));
        // The unit shares the value's baseline.
        drawSingleLineTextSnapped (g, unit, layout.unitRight, layout.valueBaseline, juce::Justification::right);
    }
}

void drawScreenText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float alpha,
                     float fontHeight, juce::Justification justification, int weight)
{
    g.setFont (robotoCondensedFont (fontHeight, weight, false));
    g.setColour (palette::mist.withAlpha (alpha));
    drawTextSnapped (g, text, area, justification, false);
}
} // namespace zell
