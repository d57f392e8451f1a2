#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the framework's widgets. Text is drawn with every glyph on a whole device pixel,
// so it stays crisp at any interface scale (below a scale of 1, every line, so that small letters
// keep their spacing); the text functions use the graphics context's current font and colour, as
// JUCE's own text calls do. Icons are paths on a 24 x 24 grid.
namespace zell
{
// Draws the arrangement with each glyph moved onto the device pixel grid.
void drawGlyphsSnapped (juce::Graphics& g, juce::GlyphArrangement& glyphs);

// JUCE's fitted text (up to maximumLines lines, squeezed down to minimumHorizontalScale; 0 means
// JUCE's default), pixel-snapped.
void drawFittedTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, int maximumLines, float minimumHorizontalScale);

// One line starting at startX on baselineY, or ending there (right) or centred on it (centred).
void drawSingleLineTextSnapped (juce::Graphics& g, const juce::String& text, int startX, int baselineY,
                                juce::Justification justification);

// One line fitted into the area: too wide a text first loses its extra letter spacing, then shrinks
// to no less than 80 % of its height, then is cut (with an ellipsis when asked).
void drawTextSnapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, bool useEllipses);

// The thinnest line an icon is stroked with, in device pixels.
constexpr float minimumIconStrokePixels = 1.0f;

// Strokes a 24 x 24 grid icon, scaled to fit the area and centred in it; the thickness is in grid
// units, so it scales with the icon, but is never thinner than one device pixel.
void strokeIcon (juce::Graphics& g, const juce::Path& icon, juce::Rectangle<float> area, juce::Colour colour,
                 float strokeThickness);

// The keyboard focus ring, 3 px outside the bounds.
void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius);

// Brushed-metal lettering, from the area's top-left to its bottom-right corner.
juce::ColourGradient silverGradient (juce::Rectangle<float> area, float alphaFactor);

// Labels are drawn in lower case, except short acronyms (all capitals, at most 4 letters, such as
// "A/B") and the unit words "dB", "Hz", "kHz", "dBTP", "LUFS" and "LU".
juce::String lowerCaseLabel (const juce::String& text);

// The power symbol of the Bypass chip.
juce::Path powerIconPath();

// The steps of the text functions, for reuse and tests.
// Moves each glyph onto the grid of the given pixel scale (no finer than 0.25); below a scale of 1,
// each line as a whole, by what puts its first glyph on the grid.
void snapGlyphs (juce::GlyphArrangement& glyphs, float pixelScale);
// The font drawTextSnapped uses for the text in that width.
juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float width);
// drawTextSnapped's layout, before snapping.
juce::GlyphArrangement layoutTextSnapped (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area,
                                          juce::Justification justification, bool useEllipses);
} // namespace zell
