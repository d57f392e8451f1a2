/*
 * Draws JUCE's stock widgets in the current theme and answers JUCE's questions about fonts and
 * sizes while it lays them out. Paint calls read currentTheme() afresh each time. The colour ids
 * that JUCE consults are copied from the theme once, by applyThemeToLookAndFeel, which
 * sharedLookAndFeel runs when it creates the single instance. Menu and tooltip text goes through
 * the pixel-snapping text helpers, and windows paint through a WindowRenderer context. The sizes
 * reported for menu items and tooltips are measured in the same fonts they are later drawn with.
 */
#include "framework/editor/look/LookAndFeel.h"

#include <cmath>

#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Theme.h"
#include "framework/editor/look/WindowRenderer.h"

namespace zell
{
namespace
{
constexpr float cornerRadius = 5.0f;
constexpr float alertCornerRadius = 8.0f;
// Tooltip width cap in pixels; a longer tip is fitted to one line by drawTooltip.
constexpr int maximumTooltipWidth = 360;

juce::Font tooltipFont()
{
    return interFont (12.5f, 0);
}
// A menu item's tick: an accent dot centred in the tick column.
void paintMenuTick (juce::Graphics& g, const Theme& theme, juce::Rectangle<float> column)
{
    // Centres a 6 x 6 dot: in a 12-wide column at x 14, its left edge is 14 + 3 = 17.
    const juce::Rectangle<float> dot ((column.getWidth() - 6.0f) / 2.0f + column.getX(),
                                      (column.getHeight() - 6.0f) / 2.0f + column.getY(), 6.0f, 6.0f);
    g.setGradientFill (theme.accentGradient (dot.getTopLeft(), dot.getBottomRight(), 1.0f));
    g.fillEllipse (dot);
}

// The chevron of an item with a sub-menu, at the right end of its text column.
void paintSubMenuChevron (juce::Graphics& g, const Theme& theme, juce::Rectangle<float> textColumn)
{
    // The chevron box is at most 10 wide and sits at the column's right end, with the 6-wide glyph
    // centred in it. In a 200-wide column at x 0, e = 190 + 2 = 192. The glyph's 8-unit height is
    // centred vertically.
    const auto d = juce::jmin (textColumn.getWidth(), 10.0f);
    const auto e = textColumn.getRight() - d + (d - 6.0f) / 2.0f;
    const auto f = (textColumn.getHeight() - 8.0f) / 2.0f + textColumn.getY();
    juce::Path chevron;
    chevron.startNewSubPath (e, f);
    chevron.lineTo (e + 6.0f, f + 4.0f);
    chevron.lineTo (e, f + 8.0f);
    g.setColour (theme.textDim);
    g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Any font that asks for JUCE's default sans-serif name gets Roboto Condensed Medium; every
    // other name is resolved by LookAndFeel_V4.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        return robotoCondensedTypeface (0);
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto& theme = currentTheme();
    // Inset by half a pixel so the 1 px outline falls on whole pixels. The jmax stops a button
    // under 1 px wide from giving a negative size.
    const auto face = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, (float) button.getWidth() - 1.0f),
                                              juce::jmax (0.0f, (float) button.getHeight() - 1.0f));
    // Pressed takes precedence over hover. The colour JUCE passes in is ignored, so every button
    // takes its colour from the theme.
    g.setColour (shouldDrawButtonAsDown          ? theme.panel
                 : shouldDrawButtonAsHighlighted ? theme.controlHover
                                                 : theme.control);
    g.fillRoundedRectangle (face, cornerRadius);
    g.setColour (theme.outline);
    g.drawRoundedRectangle (face, cornerRadius, 1.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return interFont (13.0f, 1);
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (currentTheme().bgDeep);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerRadius);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto& theme = currentTheme();
    // hasKeyboardFocus(true) also counts focus held by a child component.
    g.setColour (editor.hasKeyboardFocus (true) ? theme.accent.primary : theme.outline);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, width - 1.0f), juce::jmax (0.0f, height - 1.0f), cornerRadius,
                            1.0f);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& textLayout)
{
    const auto& theme = currentTheme();
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (theme.panel);
    g.fillRoundedRectangle (bounds, alertCornerRadius);
    g.setColour (theme.outline);
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                            juce::jmax (0.0f, bounds.getHeight() - 1.0f), alertCornerRadius, 1.0f);
    // The message arrives already laid out; only its text is drawn here, over the themed panel.
    textLayout.draw (g, textArea.toFloat());
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return interFont (16.0f, 2);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return interFont (14.0f, 0);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return interFont (13.5f, 0);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& theme = currentTheme();
    g.setColour (theme.panel);
    g.fillRect (0, 0, width, height);
    g.setColour (theme.outline);
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable*, const juce::Colour*)
{
    const auto& theme = currentTheme();
    if (isSeparator)
    {
        g.setColour (theme.hairline);
        // A 1 px hairline across the middle of the row, 8 px in from each side; a row narrower
        // than 16 gets zero width instead of a negative one.
        g.fillRect (area.getX() + 8, area.getY() + area.getHeight() / 2, juce::jmax (0, area.getWidth() - 16), 1);
        return;
    }

    // The highlight box is inset 4 px at the sides and 1 px at the top and bottom, so highlighted
    // neighbouring rows do not touch.
    const juce::Rectangle<float> r ((float) area.getX() + 4.0f, (float) area.getY() + 1.0f,
                                    juce::jmax (0.0f, (float) area.getWidth() - 8.0f),
                                    juce::jmax (0.0f, (float) area.getHeight() - 2.0f));
    // Inactive items never highlight, even under the pointer.
    if (isHighlighted && isActive)
    {
        g.setColour (menuHighlightColour (theme));
        g.fillRoundedRectangle (r, cornerRadius);
    }

    // Columns: the tick, then the text (with the shortcut or the sub-menu chevron at its right end).
    const auto tickX = r.getX() + 10.0f;
    // Example: in a 108-wide row at x 0, r starts at 4 and is 100 wide. tickX is 14, tickWidth is
    // 12, textX is 26 and textWidth is 68, leaving a 10 px margin on the right.
    const auto tickWidth = juce::jmin (r.getWidth() - 20.0f, 12.0f);
    const auto textX = tickX + tickWidth;
    const auto textWidth = r.getWidth() - 20.0f - tickWidth;
    const juce::Rectangle<float> textColumn (textX, r.getY(), juce::jmax (0.0f, textWidth), r.getHeight());

    if (isTicked)
        paintMenuTick (g, theme, { tickX, r.getY(), tickWidth, r.getHeight() });

    g.setColour (isActive ? theme.text : theme.textMuted);
    // Ticked items are drawn in SemiBold, the same weight getIdealPopupMenuItemSize measures with.
    g.setFont (isTicked ? interFont (13.0f, 2) : getPopupMenuFont());
    // The label is fitted to one line with JUCE's default minimum squeeze.
    drawFittedTextSnapped (g, text, textColumn.toNearestInt(), juce::Justification::centredLeft, 1, 0.0f);

    // A sub-menu chevron takes the place of the shortcut; both sit at the right end of the text
    // column.
    if (hasSubMenu)
        paintSubMenuChevron (g, theme, { textX, r.getY(), textWidth, r.getHeight() });
    else if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (theme.textMuted);
        // If the shortcut is too wide, it first loses spacing, then shrinks, and is finally cut
        // with an ellipsis.
        drawTextSnapped (g, shortcutKeyText, textColumn, juce::Justification::centredRight, true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    g.setFont (interFont (11.5f, 2));
    g.setColour (currentTheme().textMuted);
    // 14 px side insets and a 3 px gap below; the text sits on the bottom edge, so the header is
    // drawn just above the items it heads.
    drawFittedTextSnapped (
        g, sectionName,
        { area.getX() + 14, area.getY(), juce::jmax (0, area.getWidth() - 28), juce::jmax (0, area.getHeight() - 3) },
        juce::Justification::bottomLeft, 1, 0.0f);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return interFont (13.0f, 0);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                             int& idealHeight)
{
    if (isSeparator)
    {
        // A separator row is 9 px high, so the hairline drawn at half height lands 4 px down.
        idealWidth = 50;
        idealHeight = 9;
        return;
    }
    // Measured in the ticked item's SemiBold, so ticking never makes a menu too narrow.
    idealWidth = (int) std::ceil (interFont (13.0f, 2).getStringWidthFloat (text)) + 56;
    // Every other item is 30 px tall, whatever standard height JUCE passes in.
    idealHeight = 30;
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return 6;
}

bool LookAndFeel::shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options& options)
{
    // JUCE then scales the menu by the target's own factor, which popupScale gives wherever it applies.
    auto* target = options.getTargetComponent();
    // True when the target is drawn at 1 or larger. For a target at 1.5, popupScale is also 1.5,
    // so the menu scales. For a target at 0.75, popupScale is 1, the test fails and the menu keeps
    // its design size. With no target the result is true.
    return target == nullptr || popupScale (*target) == juce::Component::getApproximateScaleFactorForComponent (target);
}

float popupScale (const juce::Component& target)
{
    // Clamped at 1: a target at 0.6 gets 1, while one at 2 gets 2.
    return juce::jmax (1.0f, juce::Component::getApproximateScaleFactorForComponent (&target));
}

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    constexpr float diameter = 2.4f;
    // The dots rise from 45 % to 90 % opacity while the corner is hovered or dragged.
    g.setColour (currentTheme().textDim.withAlpha (isMouseOver || isMouseDragging ? 0.9f : 0.45f));
    // Three dots in an L at the bottom-right corner, 6 px in from the edges and 5 px apart.
    for (auto [x, y] :
         { std::pair<float, float>{ w - 6.0f, h - 6.0f }, { w - 11.0f, h - 6.0f }, { w - 6.0f, h - 11.0f } })
        g.fillEllipse (x - diameter / 2.0f, y - diameter / 2.0f, diameter, diameter);
}

std::unique_ptr<juce::LowLevelGraphicsContext>
LookAndFeel::createGraphicsContext (const juce::Image& imageToRenderOn, juce::Point<int> origin,
                                    const juce::RectangleList<int>& initialClip)
{
    // A new WindowRenderer is made for each context JUCE asks for.
    return std::make_unique<WindowRenderer> (imageToRenderOn, origin, initialClip);
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto font = tooltipFont();
    // Text width plus 12 px of padding on each side, capped at 360: a tip 500 px wide gets a 360
    // px box.
    const auto w = juce::jmin ((int) std::ceil (font.getStringWidthFloat (tipText)) + 24, maximumTooltipWidth);
    // The line height plus 14 px, which leaves room for the 4 px top and bottom inset that
    // drawTooltip keeps.
    const auto h = (int) std::ceil (font.getHeight()) + 14;

    // Away from the pointer, toward the middle of the screen.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    // Example: with the pointer at (900, 200) in a 1000 x 800 area, the pointer is right of centre
    // and above it. The tip therefore goes to its left (x = 900 - w - 12) and below it (y = 206).
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;
    // constrainedWithin shifts the box back inside the area without flipping sides, and shrinks
    // any dimension that is larger than the area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto w = (float) width, h = (float) height;
    // Colours come from the colour ids, which applyThemeToLookAndFeel fills from the theme, so
    // setColour changes made on this look-and-feel also apply here.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerRadius);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), cornerRadius, 1.0f);
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (tooltipFont());
    // 12 px side padding, matching the 24 px added in getTooltipBounds.
    drawFittedTextSnapped (g, text, { 12, 4, juce::jmax (0, width - 24), juce::jmax (0, height - 8) },
                           juce::Justification::centredLeft, 1, 0.0f);
}

void applyThemeToLookAndFeel (juce::LookAndFeel_V4& lookAndFeel)
{
    const auto& theme = currentTheme();
    // Fills LookAndFeel_V4's nine scheme slots in their order: window background, widget
    // background, menu background, outline, default text, default fill, highlighted text,
    // highlighted fill and menu text.
    lookAndFeel.setColourScheme ({ theme.bgBase, theme.bgInset, theme.panel, theme.hairline, theme.text, theme.panel,
                                   theme.bgDeep, theme.accent.primary, theme.text });

    // These are set after the scheme, so for these ids they replace the colours the scheme gave.
    const std::pair<int, juce::Colour> colours[] = {
        { juce::PopupMenu::backgroundColourId, theme.panel },
        { juce::PopupMenu::textColourId, theme.text },
        { juce::PopupMenu::highlightedBackgroundColourId, menuHighlightColour (theme) },
        { juce::PopupMenu::highlightedTextColourId, theme.text },
        { juce::TextEditor::backgroundColourId, theme.bgDeep },
        { juce::TextEditor::textColourId, theme.text },
        { juce::TextEditor::highlightColourId, theme.accent.primary.withAlpha (0.35f) },
        // The scheme's highlighted text is dark, for text on the full accent: on the text editors'
        // dim highlight it could barely be read.
        { juce::TextEditor::highlightedTextColourId, theme.text },
        { juce::TextEditor::outlineColourId, theme.outline },
        { juce::TextEditor::focusedOutlineColourId, theme.accent.primary },
        { juce::CaretComponent::caretColourId, theme.accent.primary },
        { juce::AlertWindow::backgroundColourId, theme.panel },
        { juce::AlertWindow::textColourId, theme.text },
        { juce::AlertWindow::outlineColourId, theme.outline },
        { juce::TextButton::buttonColourId, theme.control },
        { juce::TextButton::textColourOffId, theme.text },
        { juce::TextButton::textColourOnId, theme.text },
        { juce::ScrollBar::thumbColourId, theme.outline },
        { juce::TooltipWindow::backgroundColourId, theme.panel },
        { juce::TooltipWindow::textColourId, theme.text },
        { juce::TooltipWindow::outlineColourId, theme.outline },
    };
    for (const auto& [id, colour] : colours)
        lookAndFeel.setColour (id, colour);
}

std::shared_ptr<LookAndFeel> sharedLookAndFeel()
{
    // Only a weak reference is kept, so this function never keeps the look-and-feel alive by
    // itself.
    static juce::SpinLock lock;
    static std::weak_ptr<LookAndFeel> instance;

    const juce::SpinLock::ScopedLockType scope (lock);
    // Under the lock, a live instance is reused. Once every holder has released it, the next call
    // makes and themes a new one, which picks up the current theme.
    if (auto existing = instance.lock())
        return existing;

    auto created = std::make_shared<LookAndFeel>();
    applyThemeToLookAndFeel (*created);
    instance = created;
    return created;
}
} // namespace zell
