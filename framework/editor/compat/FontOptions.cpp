/*
 * Builds fonts from a typeface: each with-method returns a changed copy, and toFont applies the
 * height and kerning.
 */
#include "framework/editor/compat/FontOptions.h"

namespace zell
{
FontOptions::FontOptions (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

FontOptions FontOptions::withHeight (float newHeight) const
{
    auto copy = *this;
    copy.height = newHeight;
    return copy;
}

FontOptions FontOptions::withKerningFactor (float newExtraKerning) const
{
    auto copy = *this;
    copy.kerning = newExtraKerning;
    return copy;
}

FontOptions FontOptions::withFeatureSetting (const char*, int) const
{
    return *this;
}

juce::Font FontOptions::toFont() const
{
    // With no typeface, debug builds stop here and release builds get a default font of the
    // requested height.
    jassert (typeface != nullptr);
    if (typeface == nullptr)
        return juce::Font (height);

    juce::Font font (typeface);
    font.setHeight (height);
    font.setExtraKerningFactor (kerning);
    return font;
}
} // namespace zell
