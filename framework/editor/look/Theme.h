#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
enum class Skin
{
    opal = 2
};

struct Accent
{
    juce::Colour primary, secondary, tertiary, deep;
};

// The skin's colours. Widgets read them from currentTheme() (the analyzer from analyzerTheme())
// every time they paint, so nothing keeps a copy.
struct Theme
{
    juce::Colour bgDeep, bgBase, bgRaised, bgInset, panel, control, controlHover, hairline, outline, hairlineFaint,
        hairlineStrong, text, textDim, textMuted, textDisabled, danger, warning, positive, editorBackground, textBright;
    bool isDark = true;
    Accent accent;
    int skin = (int) Skin::opal;

    // accent.primary at from to accent.secondary at to, both alphas multiplied by alphaFactor.
    juce::ColourGradient accentGradient (juce::Point<float> from, juce::Point<float> to, float alphaFactor) const;
};

Theme& currentTheme();
Theme& analyzerTheme();

// Fills both themes with the skin's colours.
void applySkin (Skin skin);

// A highlighted popup-menu row.
juce::Colour menuHighlightColour (const Theme& theme);

// The plug-in chooses its skin before its editor exists; the editor applies it.
struct SkinOverride
{
    int skin = 0;
    bool set = false;

    static SkinOverride chosen (Skin skinToUse) noexcept { return { (int) skinToUse, true }; }
};

SkinOverride& skinOverride();
} // namespace zell
