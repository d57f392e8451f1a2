/*
 * Paints the footer line and lays out its items. resized sets the items right to left, and
 * getTextArea then ends the text short of the leftmost visible one. lineFor picks what fits that
 * width. The mouse handlers, fed from the whole content area, keep hoverText current and repaint
 * only when it changes.
 */
#include "framework/editor/shell/FooterBar.h"

#include <cmath>

#include "framework/editor/common/HelpText.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Theme.h"

namespace zell
{
namespace
{
constexpr int minimumTextWidth = 90;

juce::Font footerFont()
{
    return interFont (12.0f);
}

bool fitsOnOneLine (const juce::String& text, int width)
{
    // Widths round up, so a 95.3 px text needs 96 px.
    return (int) std::ceil (footerFont().getStringWidthFloat (text)) <= width;
}
} // namespace

FooterBar::FooterBar (juce::Component* content)
    : contentComponent (content)
{
}

// Undoes the mouse-listener registration the editor made on the content area.
FooterBar::~FooterBar()
{
    if (contentComponent != nullptr)
        contentComponent->removeMouseListener (this);
}

void FooterBar::addItem (juce::Component& component, int width)
{
    items.push_back ({ &component, width });
    addAndMakeVisible (component);
    resized();
}

void FooterBar::setRightMargin (int margin)
{
    rightMargin = juce::jmax (0, margin);
    resized();
}

FooterBar::Line FooterBar::lineFor (const juce::String& hover, int textAreaWidth)
{
    // Nothing is drawn below 90 px, though isHelpText still records whether a help text is
    // hovered.
    if (textAreaWidth < minimumTextWidth)
        return { {}, hover.isNotEmpty(), true };

    if (hover.isNotEmpty())
        return { hover, true, fitsOnOneLine (hover, textAreaWidth) };

    if (fitsOnOneLine (defaultText, textAreaWidth))
        return { defaultText, false, true };
    return { shortDefaultText, false, fitsOnOneLine (shortDefaultText, textAreaWidth) };
}

juce::Rectangle<int> FooterBar::getTextArea() const
{
    const auto bounds = getLocalBounds();
    // With no visible item the text stops 14 px short of the right edge, matching its 14 px left
    // inset.
    const auto left = bounds.getX() + 14;
    const auto height = bounds.getHeight() < 3 ? 0 : bounds.getHeight() - 2;

    // The leftmost visible item is the visible one added last.
    int width = bounds.getWidth() < 29 ? 0 : bounds.getWidth() - 28;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        if (it->component->isVisible())
        {
            width = it->component->getX() - 12 - left;
            break;
        }
    }
    return { left, bounds.getY() + 2, juce::jmax (0, width), height };
}

void FooterBar::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    g.setColour (theme.bgDeep.withAlpha (0.7f));
    g.fillRect (getLocalBounds());
    g.setColour (theme.hairline);
    g.fillRect (0, 0, getWidth(), 1);

    const auto area = getTextArea();
    const auto line = lineFor (hoverText, area.getWidth());
    if (line.text.isEmpty())
        return;

    g.setColour (line.isHelpText ? theme.textDim : theme.textMuted);
    g.setFont (footerFont());
    if (line.fitsOnOneLine)
    {
        drawTextSnapped (g, line.text, area.toFloat(), juce::Justification::centredLeft, true);
    }
    else
    {
        // Two lines at the smaller footer size (which the minimum height makes the same), never
        // squeezed sideways.
        g.setFont (interFont (11.0f));
        drawFittedTextSnapped (g, line.text, area, juce::Justification::centredLeft, 2, 1.0f);
    }
}

void FooterBar::resized()
{
    const auto bounds = getLocalBounds();
    const auto usableHeight = bounds.getHeight() < 3 ? 0 : bounds.getHeight() - 2;
    // Items are at most 22 px tall, centred below the 2 px top band: a 32 px bar leaves 30 px, so
    // items 22 px high sit at y = 6.
    const auto itemHeight = juce::jmin (usableHeight - 8, 22);
    const auto itemTop = bounds.getY() + (usableHeight - itemHeight) / 2 + 2;

    // At width 400 and margin 8 the first item's right edge stands at 392; a 60 px item takes 332
    // to 392 and a following 40 px one 284 to 324.
    auto available = juce::jmax (0, bounds.getWidth() - 8 - rightMargin);
    for (const auto& item : items)
    {
        const auto width = juce::jmin (item.width, available);
        item.component->setBounds (bounds.getX() + available - width + 8, itemTop, width, juce::jmax (0, itemHeight));
        // The gap shrinks when less than 8 px remain, so available never drops below 0 and later
        // items get zero width.
        available -= width + juce::jmin (available - width, 8);
    }
}

void FooterBar::mouseEnter (const juce::MouseEvent& e)
{
    const auto text = findHelpText (e.eventComponent);
    if (text != hoverText)
    {
        hoverText = text;
        repaint();
    }
}

void FooterBar::mouseMove (const juce::MouseEvent& e)
{
    // Moving between nested children updates the text just as entering one does.
    mouseEnter (e);
}

void FooterBar::mouseExit (const juce::MouseEvent&)
{
    if (hoverText.isNotEmpty())
    {
        hoverText.clear();
        repaint();
    }
}
} // namespace zell
