/*
 * Fills the one skin's colours into two themes, the general one and the analyzer's, which differ
 * only in two accent colours. Both are function-local statics built on first call and reassigned
 * in place by applySkin, so references callers hold stay valid. skinOverride keeps a separate
 * static record of a chosen skin.
 */
#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
void fillOpal (Theme& theme)
{
    // Every field of Theme is set here; one left out keeps juce::Colour's default, transparent
    // black.
    theme.bgDeep = juce::Colour (0xff050506);
    theme.bgBase = juce::Colour (0xff0a0a0c);
    theme.bgRaised = juce::Colour (0xff101013);
    theme.bgInset = juce::Colour (0xff0d0d10);
    theme.panel = juce::Colour (0xff15151a);
    theme.control = juce::Colour (0xff17171c);
    theme.controlHover = juce::Colour (0xff222229);
    // The hairline family is the text colour's RGB at lower alphas.
    theme.hairline = juce::Colour (0x18edeaf2);
    theme.outline = juce::Colour (0x2cedeaf2);
    theme.hairlineFaint = juce::Colour (0x10edeaf2);
    theme.hairlineStrong = juce::Colour (0x22edeaf2);
    theme.text = juce::Colour (0xffedeaf2);
    theme.textDim = juce::Colour (0xffaaa7b5);
    theme.textMuted = juce::Colour (0xff8a8796);
    theme.textDisabled = juce::Colour (0xff3a3942);
    theme.danger = juce::Colour (0xffff6b7a);
    theme.warning = juce::Colour (0xffffc46b);
    theme.positive = juce::Colour (0xff8db8ff);
    theme.editorBackground = juce::Colour (0xff000000);
    theme.textBright = juce::Colour (0xfff2effa);
    theme.isDark = true;
    theme.accent = { juce::Colour (0xffd8ccff), juce::Colour (0xff9ec0ff), juce::Colour (0xffd8ccff),
                     juce::Colour (0xff1b1834) };
    theme.skin = (int) Skin::opal;
}

Theme makeOpalTheme (bool forAnalyzer)
{
    Theme theme;
    fillOpal (theme);
    if (forAnalyzer)
    {
        // The analyzer's curve runs from near-white to a pale violet.
        theme.accent.primary = juce::Colour (0xffedeaf2);
        theme.accent.secondary = juce::Colour (0xffc9c4dc);
    }
    return theme;
}
} // namespace

juce::ColourGradient Theme::accentGradient (juce::Point<float> from, juce::Point<float> to, float alphaFactor) const
{
    return juce::ColourGradient (accent.primary.withMultipliedAlpha (alphaFactor), from,
                                 accent.secondary.withMultipliedAlpha (alphaFactor), to, false);
}

Theme& currentTheme()
{
    // Built on the first call; every call returns the same object.
    static Theme theme = makeOpalTheme (false);
    return theme;
}

Theme& analyzerTheme()
{
    static Theme theme = makeOpalTheme (true);
    return theme;
}

void applySkin (Skin skin)
{
    // Opal is the only skin.
    jassert (skin == Skin::opal);
    // jassert vanishes in release builds, where skin would otherwise be unused.
    juce::ignoreUnused (skin);
    // Overwrites any change made through the references.
    currentTheme() = makeOpalTheme (false);
    analyzerTheme() = makeOpalTheme (true);
}

juce::Colour menuHighlightColour (const Theme& theme)
{
    return theme.accent.primary.withAlpha (0.16f);
}

SkinOverride& skinOverride()
{
    // skin 0 with set false means none chosen; 0 is no Skin value.
    static SkinOverride record;
    return record;
}
} // namespace zell
