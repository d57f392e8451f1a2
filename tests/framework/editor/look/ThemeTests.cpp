/*
 * Tests the skin themes: currentTheme and analyzerTheme return shared, writable themes, and
 * applySkin rewrites both. The first test corrupts each theme, reapplies a skin and checks that
 * both come back, with the analyzer's theme sharing the UI theme's other colours. The second test
 * checks the alphas of the menu highlight and the accent gradient.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/Theme.h"

namespace zell
{
TEST (Theme, ApplySkinRestoresBothThemesAndTheAnalyzerDiffersOnlyInItsCurve)
{
    // Both shared themes are changed first, so the checks below show that applySkin resets them
    // instead of keeping these values.
    currentTheme().text = juce::Colours::red;
    analyzerTheme().accent.primary = juce::Colours::green;
    applySkin (Skin::opal);

    const auto& ui = currentTheme();
    const auto& analyzer = analyzerTheme();
    EXPECT_EQ (ui.text, juce::Colour (0xffedeaf2));
    EXPECT_EQ (ui.skin, 2);
    EXPECT_TRUE (ui.isDark);
    EXPECT_EQ (ui.accent.primary, juce::Colour (0xffd8ccff));
    EXPECT_EQ (ui.accent.secondary, juce::Colour (0xff9ec0ff));
    // The analyzer's primary and secondary accents differ from the UI theme's, while its tertiary,
    // deep, panel and textBright colours match.
    EXPECT_EQ (analyzer.accent.primary, juce::Colour (0xffedeaf2));
    EXPECT_EQ (analyzer.accent.secondary, juce::Colour (0xffc9c4dc));
    EXPECT_EQ (analyzer.accent.tertiary, ui.accent.tertiary);
    EXPECT_EQ (analyzer.accent.deep, ui.accent.deep);
    EXPECT_EQ (analyzer.panel, ui.panel);
    EXPECT_EQ (analyzer.textBright, ui.textBright);
}

TEST (Theme, HighlightAndAccentGradientAlphas)
{
    // Reapplied here so that this test does not depend on the state the shared theme was left in
    // by other tests.
    applySkin (Skin::opal);
    const auto& theme = currentTheme();
    EXPECT_EQ (menuHighlightColour (theme), juce::Colour (0xffd8ccff).withAlpha ((juce::uint8) 41));

    const auto gradient = theme.accentGradient ({ 1.0f, 2.0f }, { 11.0f, 2.0f }, 0.5f);
    ASSERT_EQ (gradient.getNumColours(), 2);
    // A factor of 0.5 on an opaque colour gives 127.5, which rounds to 128.
    EXPECT_EQ (gradient.getColour (0), juce::Colour (0xffd8ccff).withAlpha ((juce::uint8) 128));
    EXPECT_EQ (gradient.getColour (1), juce::Colour (0xff9ec0ff).withAlpha ((juce::uint8) 128));
    EXPECT_EQ (gradient.point1, juce::Point<float> (1.0f, 2.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (11.0f, 2.0f));
    EXPECT_FALSE (gradient.isRadial);

    // A colour that is already translucent keeps its share of the factor.
    auto translucent = theme;
    translucent.accent.primary = juce::Colour (0x80ffffff);
    // Alpha 0x80 is 128, and 128 × 0.5 gives 64.
    EXPECT_EQ (translucent.accentGradient ({}, { 1.0f, 0.0f }, 0.5f).getColour (0).getAlpha(), 64);
}
} // namespace zell
