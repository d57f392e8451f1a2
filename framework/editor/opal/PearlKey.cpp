/*
 * A push key that the mouse, the Return key and accessibility clients all operate through press,
 * which calls onClick only while enabled. Its lit state is read from isOn when painting, and
 * hovering only changes how the cap is drawn.
 */
#include "framework/editor/opal/PearlKey.h"

#include "framework/editor/common/PressHandler.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/look/opal/KeyCap.h"

namespace zell::opal
{
PearlKey::PearlKey (juce::Path iconToUse, const juce::String& title)
    : icon (std::move (iconToUse))
{
    setTitle (title);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The key can take keyboard focus by tabbing, but a click does not steal focus from elsewhere.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void PearlKey::press()
{
    // JUCE still delivers mouse events to a disabled component; a disabled key does nothing.
    if (onClick && isEnabled())
        onClick();
    // The key is repainted even when disabled, so a lit state that onClick changed shows at once.
    repaint();
}

void PearlKey::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PearlKey::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PearlKey::mouseDown (const juce::MouseEvent&)
{
    press();
}

bool PearlKey::keyPressed (const juce::KeyPress& key)
{
    // Any other key returns false, so the key press can pass on to other components.
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;
    press();
    return true;
}

void PearlKey::paint (juce::Graphics& g)
{
    const auto on = isOn ? isOn() : false;
    paintKeyCap (g, getLocalBounds().toFloat().reduced (2.5f), icon, on, hovered ? 1.0f : 0.0f);
    paintFocusRing (*this, g, 2.0f);
}

std::unique_ptr<juce::AccessibilityHandler> PearlKey::createAccessibilityHandler()
{
    // The role is fixed when the handler is created: a toggle only if isOn was set at that moment.
    const auto toggles = static_cast<bool> (isOn);
    return pressHandler (
        *this, toggles ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button, [this] { press(); },
        [this]
        {
            // Without isOn the key reports a plain default state, not a checkable one.
            if (!isOn)
                return juce::AccessibleState();
            const auto checkable = juce::AccessibleState().withCheckable();
            return isOn() ? checkable.withChecked() : checkable;
        });
}
} // namespace zell::opal
