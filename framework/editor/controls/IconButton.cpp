/*
 * Implements a square icon button whose clicks come from the mouse, the Return key or a screen
 * reader's press, and each of them runs through the same guarded click(). Mouse handlers pass
 * events to the PointerState, repaint, and treat a release as a click only when pointer.up says
 * so. Painting reads that hover and press state with the active flag to pick a highlight, a focus
 * ring and an icon colour. A compact icon, when one is set, replaces the full icon once the icon
 * area spans fewer device pixels than compactIconPixels.
 */
#include "framework/editor/controls/IconButton.h"

#include "framework/editor/common/HelpText.h"
#include "framework/editor/common/PressHandler.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/Theme.h"

namespace zell
{
IconButton::IconButton (juce::Path iconPath, const juce::String& helpText)
    : icon (std::move (iconPath))
{
    // Help text such as "Undo: revert the last change" gives the title "Undo", and text without a
    // colon becomes the title whole.
    zell::setHelpText (*this, helpText);
    // Screen readers announce the name; the help line after the colon is the description.
    setTitle (helpText.containsChar (':') ? helpText.upToFirstOccurrenceOf (":", false, false) : helpText);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

IconButton::~IconButton() = default;

void IconButton::setCompactIcon (juce::Path path)
{
    compactIcon = std::move (path);
    repaint();
}

bool IconButton::canClick() const
{
    // All three must hold: a callback, an active button, and an enabled component.
    return onClick != nullptr && active && isEnabled();
}

void IconButton::click()
{
    if (canClick())
        onClick();
}

void IconButton::mouseEnter (const juce::MouseEvent&)
{
    pointer.enter (*this);
    repaint();
}

void IconButton::mouseExit (const juce::MouseEvent&)
{
    pointer.exit();
    repaint();
}

void IconButton::mouseDown (const juce::MouseEvent&)
{
    pointer.down (*this);
    repaint();
}

void IconButton::mouseUp (const juce::MouseEvent& e)
{
    // The release produces a click only when PointerState reports one; the repaint comes first so
    // the pressed look clears even when onClick changes or removes the button.
    const bool clicked = pointer.up (*this, e);
    repaint();
    if (clicked)
        click();
}

bool IconButton::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false, so they can still reach a parent or a key listener.
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    click();
    return true;
}

void IconButton::enablementChanged()
{
    // The tracked pointer state is cleared whenever enablement changes.
    pointer.reset();
    repaint();
}

void IconButton::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto bounds = getLocalBounds().toFloat();
    // A 1 px inset on every side, clamped at zero so a button under 2 px drawn nothing-sized
    // instead of negative.
    const juce::Rectangle<float> r (bounds.getX() + 1.0f, bounds.getY() + 1.0f,
                                    juce::jmax (bounds.getWidth() - 2.0f, 0.0f),
                                    juce::jmax (bounds.getHeight() - 2.0f, 0.0f));
    const bool hovered = pointer.isHovered();
    if (hovered && active)
    {
        // The highlight is drawn only for an active hovered button: fully opaque while pressed,
        // 0.7 alpha while just hovered.
        g.setColour (theme.control.withAlpha (pointer.isPressed() ? 1.0f : 0.7f));
        g.fillRoundedRectangle (r, 5.0f);
    }

    if (hasKeyboardFocus (false))
        drawFocusRing (g,
                       { r.getX() + 3.0f, r.getY() + 3.0f, juce::jmax (r.getWidth() - 6.0f, 0.0f),
                         juce::jmax (r.getHeight() - 6.0f, 0.0f) },
                       5.0f);

    const auto colour = !active ? theme.textDisabled : hovered ? theme.text : theme.textDim;
    // For a 30 x 30 button, r is 28 x 28, the inset 5.6 and the icon area 16.8 px; at scale 1 that
    // is at least 14, so the full icon is drawn. At 24 x 24 the area is 13.2, so the compact icon
    // is drawn if one is set.
    const auto inset = 0.2f * r.getHeight();
    const juce::Rectangle<float> iconArea (r.getX() + inset, r.getY() + inset,
                                           juce::jmax (r.getWidth() - 2.0f * inset, 0.0f),
                                           juce::jmax (r.getHeight() - 2.0f * inset, 0.0f));
    const auto devicePixels =
        juce::jmin (iconArea.getWidth(), iconArea.getHeight()) * g.getInternalContext().getPhysicalPixelScaleFactor();
    // With no compact icon set, the full icon is drawn at every size.
    const auto& shown = !compactIcon.isEmpty() && devicePixels < compactIconPixels ? compactIcon : icon;
    strokeIcon (g, shown, iconArea, colour, 1.7f);
}

std::unique_ptr<juce::AccessibilityHandler> IconButton::createAccessibilityHandler()
{
    // A disabled button ignores a screen reader's press as it ignores the mouse.
    return pressHandler (*this, juce::AccessibilityRole::button, [this] { click(); }, {});
}
} // namespace zell
