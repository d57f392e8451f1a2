#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// JUCE 7 has no juce::FontOptions: this gives the same way of making a font from a typeface, so
// font code reads as it would with it. The height is the font's height (ascent plus descent), never
// a point height. An embedded face is never made bold or italic afterwards, since JUCE 7 would then
// look the face up again by name and find a system font.
class FontOptions
{
public:
    explicit FontOptions (juce::Typeface::Ptr typefaceToUse);

    FontOptions withHeight (float newHeight) const;
    FontOptions withKerningFactor (float newExtraKerning) const;

    // JUCE 7 on Linux does no OpenType shaping, so feature settings have no effect. The one the fonts
    // ask for, "tnum", changes nothing with Roboto Condensed, whose digits are all one width already.
    FontOptions withFeatureSetting (const char* featureTag, int value) const;

    juce::Typeface::Ptr getTypeface() const { return typeface; }
    float getHeight() const { return height; }
    float getKerningFactor() const { return kerning; }

    juce::Font toFont() const;

private:
    juce::Typeface::Ptr typeface;
    float height = 14.0f;
    float kerning = 0.0f;
};
} // namespace zell
