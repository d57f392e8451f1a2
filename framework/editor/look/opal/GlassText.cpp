/*
 * Fits and draws two kinds of text: a value with an optional smaller unit, and an upper-cased
 * engraved label. Each layout function measures the text, tightens the letter-spacing if it is too
 * wide, then shrinks the font by the ratio of the room to the width, down to a floor. Each paint
 * function calls its layout first and draws at whole-pixel positions.
 */
#include "framework/editor/look/opal/GlassPrimitives.h"

#include <cmath>

#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"

namespace zell::opal
{
namespace
{
const juce::Colour unitColour{ 0xffc4c4cc };
const juce::Colour engravedColour{ 0xfff2f2f5 };

float wholePixels (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so widths and the positions built from them are whole pixels.
    return std::ceil (font.getStringWidthFloat (text));
}
} // namespace

ValueTextLayout layoutValueText (juce::Rectangle<float> area, const juce::String& value, float size,
                                 const juce::String& unit, juce::Justification justification)
{
    constexpr float smallestShrink = 0.78f;

    ValueTextLayout layout;
    layout.valueFont = readoutFont (size, 3);
    layout.unitFont = robotoCondensedFont (0.72f * size, 2, false);

    auto measure = [&]
    {
        layout.valueWidth = wholePixels (layout.valueFont, value);
        layout.unitWidth = unit.isEmpty() ? 0.0f : wholePixels (layout.unitFont, unit) + 3.0f;
        return layout.valueWidth + layout.unitWidth;
    };

    auto total = measure();
    // The positive-total check keeps the shrink ratio below from dividing by zero.
    if (total > area.getWidth() && total > 0.0f)
    {
        layout.valueFont.setExtraKerningFactor (0.0f);
        layout.unitFont.setExtraKerningFactor (0.0f);
        total = measure();

        if (total > area.getWidth())
        {
            // With an area of 80 and a total of 100, f is 0.8; with an area of 70, 0.7 is raised
            // to 0.78 and the text overflows.
            const auto f = juce::jmax (area.getWidth() / total, smallestShrink);
            layout.valueFont.setHeight (layout.valueFont.getHeight() * f);
            layout.unitFont.setHeight (layout.unitFont.getHeight() * f);
            total = measure();
        }
    }

    // Any justification without the left flag centres the text, right-justified included.
    layout.x = justification.testFlags (juce::Justification::left) ? area.getX() : area.getCentreX() - total / 2.0f;
    // Centres the glyphs' ascent-to-descent span vertically on the area.
    layout.baseline = area.getCentreY() + (layout.valueFont.getAscent() - layout.valueFont.getDescent()) / 2.0f;
    return layout;
}

void drawValueText (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value, float size,
                    const juce::String& unit, float alpha, juce::Justification justification, juce::Colour colour)
{
    const auto layout = layoutValueText (area, value, size, unit, justification);
    const auto baseline = juce::roundToInt (layout.baseline);

    g.setFont (layout.valueFont);
    g.setColour (colour.withAlpha (alpha));
    drawSingleLineTextSnapped (g, value, juce::roundToInt (layout.x), baseline, juce::Justification::left);

    if (unit.isNotEmpty())
    {
        g.setFont (layout.unitFont);
        g.setColour (unitColour.withAlpha (alpha));
        // Starts after the value's width plus the same 3-pixel gap that measure counts in
        // unitWidth.
        drawSingleLineTextSnapped (g, unit, juce::roundToInt (layout.x + layout.valueWidth + 3.0f), baseline,
                                   juce::Justification::left);
    }
}

EngravedLabelLayout layoutEngravedLabel (const juce::String& text, float centreX, float height, float maxWidth)
{
    constexpr float spacing = 0.08f;
    constexpr float tightSpacing = 0.03f;
    constexpr float smallestShrink = 0.8f;

    EngravedLabelLayout layout;
    layout.text = text.toUpperCase();
    layout.font = robotoCondensedFont (height, 3, false);
    layout.font.setExtraKerningFactor (spacing);

    // The spacing after the last letter is not part of the label's width.
    auto measure = [&]
    {
        // getStringWidthFloat includes one kerning gap per letter, so subtracting one factor ×
        // height removes the trailing one.
        layout.width = layout.font.getStringWidthFloat (layout.text) -
                       layout.font.getExtraKerningFactor() * layout.font.getHeight();
    };

    measure();
    if (maxWidth > 0.0f && layout.width > maxWidth)
    {
        layout.font.setExtraKerningFactor (tightSpacing);
        measure();

        if (layout.width > maxWidth)
        {
            // A label of 120 with a maxWidth of 108 scales by 0.9; with a maxWidth of 90, 0.75 is
            // raised to 0.8 and the label overflows.
            layout.font.setHeight (layout.font.getHeight() * juce::jmax (maxWidth / layout.width, smallestShrink));
            measure();
        }
    }

    layout.x = juce::roundToInt (centreX - layout.width / 2.0f);
    return layout;
}

void paintEngravedLabel (juce::Graphics& g, const juce::String& text, float centreX, float baselineY, float height,
                         float alpha, float maxWidth)
{
    const auto layout = layoutEngravedLabel (text, centreX, height, maxWidth);
    g.setFont (layout.font);

    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    // A dark copy 0.8 pixels lower is drawn first, so the light text drawn over it reads as
    // engraved.
    drawSingleLineTextSnapped (g, layout.text, layout.x, juce::roundToInt (baselineY + 0.8f),
                               juce::Justification::left);
    g.setColour (engravedColour.withAlpha (alpha));
    drawSingleLineTextSnapped (g, layout.text, layout.x, juce::roundToInt (baselineY), juce::Justification::left);
}
} // namespace zell::opal
