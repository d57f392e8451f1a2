#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// JUCE's own components (buttons, text editors, alert windows, popup menus, tooltips, the window's
// resize corner) drawn in the skin. JUCE's default sans-serif font becomes the embedded Roboto
// Condensed Medium, so text editors, labels and alert texts use it.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    // Menus grow with an editor drawn larger than its design size but never shrink below it: at the
    // smallest sizes their 13 px text would be 8 px tall.
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options& options) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // The context a window paints with: JUCE's renderer with a faster blit of the editor's cached
    // images (see WindowRenderer).
    std::unique_ptr<juce::LowLevelGraphicsContext>
    createGraphicsContext (const juce::Image& imageToRenderOn, juce::Point<int> origin,
                           const juce::RectangleList<int>& initialClip) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
};

// How much larger than their design size the menus and prompts opened from target are drawn: as
// much as target is when it is drawn larger, never smaller than at 1.
float popupScale (const juce::Component& target);

// Copies currentTheme() into the look-and-feel's colour scheme and JUCE's colour ids.
void applyThemeToLookAndFeel (juce::LookAndFeel_V4& lookAndFeel);

// The process's one look-and-feel, shared by every open editor and made anew (with the theme's
// colours) when the last editor that held it has gone.
std::shared_ptr<LookAndFeel> sharedLookAndFeel();
} // namespace zell
