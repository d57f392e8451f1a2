#include "framework/editor/look/DrawingPrimitives.h"

#include <cmath>

#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
constexpr float minimumSnapScale = 0.25f;
constexpr float minimumShrink = 0.8f;
// JUCE's renderer puts a glyph's baseline on the nearest pixel row, a tie on the even one. A line on the
// grid of a component whose corner falls on a half device pixel is such a tie, and the row it gets then
// depends on where the repaint began: a label repainted alone would land a pixel off the same label
// painted whole. A sixty-fourth of a pixel down settles every tie the same way and moves nothing else.
constexpr float baselineTieBreak = 1.0f / 64.0f;

float snapped (float position, float scale)
{
    return std::round (position * scale) / scale; // halves away from zero
}

bool isLetter (juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool keepsItsCase (const juce::String& word)
{
    static const char* const units[] = { "dB", "Hz", "kHz", "dBTP", "LUFS", "LU" };
    for (auto* unit : units)
        if (word == unit)
            return true;

    int letters = 0;
    for (auto c : word)
    {
        if (!isLetter (c))
            continue;
        if (c >= 'a' && c <= 'z')
            return false;
        ++letters;
    }
    return letters > 0 && letters <= 4;
}
} // namespace

void snapGlyphs (juce::GlyphArrangement& glyphs, float pixelScale)
{
    const auto s = juce::jmax (pixelScale, minimumSnapScale);
    // Below one device pixel per unit, half a device pixel either way for each glyph on its own is
    // as much as a small caption's letter spacing ("LOO KAH EAD" at 60 %): there a line moves as a
    // whole, its first glyph onto the grid, and its letters keep their spacing.
    const bool wholeLines = s < 1.0f;
    for (int i = 0; i < glyphs.getNumGlyphs();)
    {
        const auto& glyph = glyphs.getGlyph (i);
        const auto x = glyph.getLeft(), y = glyph.getBaselineY();
        int end = i + 1;
        while (wholeLines && end < glyphs.getNumGlyphs() && glyphs.getGlyph (end).getBaselineY() == y)
            ++end;
        glyphs.moveRangeOfGlyphs (i, end - i, snapped (x, s) - x, snapped (y, s) + baselineTieBreak / s - y);
        i = end;
    }
}

void drawGlyphsSnapped (juce::Graphics& g, juce::GlyphArrangement& glyphs)
{
    snapGlyphs (glyphs, g.getInternalContext().getPhysicalPixelScaleFactor());
    glyphs.draw (g);
}

void drawFittedTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maximumLines, float minimumHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty() || !g.clipRegionIntersects (area))
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (g.getCurrentFont(), text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), justification, maximumLines, minimumHorizontalScale);
    drawGlyphsSnapped (g, glyphs);
}

void drawSingleLineTextSnapped (juce::Graphics& g, const juce::String& text, int startX, int baselineY,
                                juce::Justification justification)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (g.getCurrentFont(), text, (float) startX, (float) baselineY);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    if (justification.testFlags (juce::Justification::right))
        glyphs.moveRangeOfGlyphs (0, -1, -width, 0.0f);
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        glyphs.moveRangeOfGlyphs (0, -1, -width * 0.5f, 0.0f);
    drawGlyphsSnapped (g, glyphs);
}

juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float width)
{
    auto textWidth = std::ceil (font.getStringWidthFloat (text));
    if (textWidth <= width)
        return font;

    font.setExtraKerningFactor (juce::jmin (font.getExtraKerningFactor(), 0.0f));
    textWidth = std::ceil (font.getStringWidthFloat (text));
    if (textWidth > width)
        font.setHeight (font.getHeight() * juce::jmax (width / textWidth, minimumShrink));
    return font;
}

juce::GlyphArrangement layoutTextSnapped (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area,
                                          juce::Justification justification, bool useEllipses)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (fitFontToWidth (font, text, area.getWidth()), text, 0.0f, 0.0f, area.getWidth(),
                                   useEllipses);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification);
    return glyphs;
}

void drawTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, bool useEllipses)
{
    if (text.isEmpty() || area.isEmpty() || !g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    auto glyphs = layoutTextSnapped (g.getCurrentFont(), text, area, justification, useEllipses);
    drawGlyphsSnapped (g, glyphs);
}

void strokeIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area, juce::Colour colour,
                 float strokeThickness)
{
    const auto s = juce::jmin (area.getWidth(), area.getHeight()) / 24.0f;
    const auto transform =
        juce::AffineTransform::scale (s).translated (area.getCentreX() - 12.0f * s, area.getCentreY() - 12.0f * s);
    // Stroked on the grid, then scaled, so the line weight scales with the icon. Below a device pixel
    // a line is drawn as a faint smear, so small sizes keep that much.
    const auto pixelsPerUnit = s * g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto thickness =
        pixelsPerUnit > 0.0f ? juce::jmax (strokeThickness, minimumIconStrokePixels / pixelsPerUnit) : strokeThickness;
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, icon);
    g.setColour (colour);
    g.fillPath (outline, transform);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius)
{
    g.setColour (currentTheme().accent.primary);
    g.drawRoundedRectangle (bounds.expanded (3.0f), cornerRadius + 3.0f, 2.0f);
}

juce::ColourGradient silverGradient (juce::Rectangle<float> area, float alphaFactor)
{
    auto stop = [alphaFactor] (juce::uint32 argb) { return juce::Colour (argb).withMultipliedAlpha (alphaFactor); };
    juce::ColourGradient gradient (stop (0xfff7f7f9), area.getTopLeft(), stop (0xfff7f7f9), area.getBottomRight(),
                                   false);
    gradient.addColour (0.2, stop (0xffdcdde2));
    gradient.addColour (0.38, stop (0xfff4f4f6));
    gradient.addColour (0.56, stop (0xffd4d5da));
    gradient.addColour (0.74, stop (0xfff5f5f7));
    gradient.addColour (0.9, stop (0xffdedfe4));
    return gradient;
}

juce::String lowerCaseLabel (const juce::String& text)
{
    juce::String result, word;
    auto flush = [&]
    {
        result += keepsItsCase (word) ? word : word.toLowerCase();
        word.clear();
    };
    for (auto c : text)
    {
        if (c == ' ')
        {
            flush();
            result += ' ';
        }
        else
        {
            word += c;
        }
    }
    flush();
    return result;
}

juce::Path powerIconPath()
{
    juce::Path path;
    path.addCentredArc (12.0f, 13.0f, 7.5f, 7.5f, 0.0f, 0.6981317f, 5.5850534f, true);
    path.startNewSubPath (12.0f, 3.5f);
    path.lineTo (12.0f, 11.5f);
    return path;
}
} // namespace zell
