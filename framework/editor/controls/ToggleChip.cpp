/*
 * Implements a pill-shaped on/off chip whose state lives in on, while two frame smoothers,
 * hoverAmount and onAmount, carry the hover glow and the on fade that paint draws from. Mouse
 * release, Return and a screen reader's press all end in toggle(). When a parameter is bound,
 * toggle writes to it and leaves the chip's own state to parameterChanged, which the attachment
 * calls. The vertical-blank callback advances both smoothers each frame and repaints only while
 * either still moves, so setting a target is enough to start a fade.
 */
#include "framework/editor/controls/ToggleChip.h"

#include "framework/editor/common/PressHandler.h"
#include "framework/editor/look/DrawingPrimitives.h"
#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/Theme.h"

namespace zell
{
ToggleChip::ToggleChip (const juce::String& labelText, juce::RangedAudioParameter* parameter,
                        juce::UndoManager* undoManager)
    : label (labelText)
    , vblank (this, [this] (double timestamp) { updateFrame (timestamp); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // A click toggles without taking focus, so the focus ring appears only when focus arrives by
    // keyboard.
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float value) { parameterChanged (value); }, undoManager);
        // Runs parameterChanged with the parameter's current value, so on is already set when the
        // next line snaps the fade to it.
        attachment->sendInitialUpdate();
        // A bound chip opens in its state, without a fade.
        onAmount.current = onAmount.target = on ? 1.0f : 0.0f;
    }
}

ToggleChip::~ToggleChip() = default;

void ToggleChip::parameterChanged (float value)
{
    // Any value from 0.5 up counts as on.
    on = value >= 0.5f;
    onAmount.target = on ? 1.0f : 0.0f;
    repaint();
}

void ToggleChip::toggle()
{
    // Taken before the parameter write, which may change on through parameterChanged, so onToggle
    // gets the new state in either branch.
    const bool newState = !on;
    if (attachment != nullptr)
    {
        attachment->setValueAsCompleteGesture (on ? 0.0f : 1.0f);
    }
    else
    {
        on = newState;
        onAmount.target = newState ? 1.0f : 0.0f;
        repaint();
    }

    if (onToggle)
        onToggle (newState);
}

void ToggleChip::setLabel (const juce::String& newLabel)
{
    if (label == newLabel)
        return;
    label = newLabel;
    setTitle (label);
    repaint();
}

void ToggleChip::updateFrame (double timestampSeconds)
{
    const auto dt = frameDeltaSeconds (lastFrameTime, timestampSeconds);
    // Both smoothers advance into separate flags first, so a short-circuit never skips one of
    // them.
    const bool hoverMoved = hoverAmount.advance (dt);
    const bool onMoved = onAmount.advance (dt);
    if (hoverMoved || onMoved)
        repaint();
}

void ToggleChip::mouseEnter (const juce::MouseEvent&)
{
    pointer.enter (*this);
    hoverAmount.target = pointer.isHovered() ? 1.0f : 0.0f;
}

void ToggleChip::mouseExit (const juce::MouseEvent&)
{
    pointer.exit();
    hoverAmount.target = 0.0f;
}

void ToggleChip::mouseUp (const juce::MouseEvent& e)
{
    // Only a release that the pointer state accepts acts; any other is dropped.
    if (!pointer.up (*this, e))
        return;

    if (e.mods.isAltDown() && onAltClick)
        onAltClick();
    else
        toggle();
}

bool ToggleChip::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other handlers see the key; a disabled chip consumes nothing.
    if (!isEnabled() || key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    toggle();
    return true;
}

void ToggleChip::enablementChanged()
{
    // A chip disabled under the mouse loses its hover glow.
    pointer.reset();
    hoverAmount.target = 0.0f;
    repaint();
}

void ToggleChip::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const bool disabled = !isEnabled();
    if (disabled)
        g.beginTransparencyLayer (0.4f);

    const auto hv = hoverAmount.current, o = onAmount.current;
    const auto bounds = getLocalBounds().toFloat();
    // Half a pixel in on each side puts the 1 px outline on pixel centres; width and height stay
    // at or above zero for tiny bounds.
    const juce::Rectangle<float> r (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                    juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                    juce::jmax (bounds.getHeight() - 1.0f, 0.0f));
    const auto radius = r.getHeight() / 2.0f;
    const auto onColour = danger ? theme.danger : theme.accent.primary;

    g.setColour (theme.control.interpolatedWith (theme.controlHover, hv));
    g.fillRoundedRectangle (r, radius);

    auto outlineColour = theme.hairline;
    // Below 0.001 the chip counts as off: no tint, and the plain hairline outline.
    if (o > 0.001f)
    {
        g.setColour (onColour.withAlpha (o * 0.16f));
        g.fillRoundedRectangle (r, radius);
        outlineColour = onColour.withAlpha (o * 0.55f);
    }
    g.setColour (outlineColour);
    g.drawRoundedRectangle (r, radius, 1.0f);

    // On the chip's own edge, as the icon buttons draw theirs: grown past it, the ring would be cut off
    // by the chip's bounds everywhere but at the pill's corners.
    if (hasKeyboardFocus (false))
        drawFocusRing (g, r.reduced (3.0f), juce::jmax (radius - 3.0f, 0.0f));

    auto cx = r.getX() + 10.0f;
    auto cw = juce::jmax (r.getWidth() - 20.0f, 0.0f);
    // Hover lifts the dim text at most halfway toward the full text colour; the on fade then
    // blends that toward the brightened on colour, reaching it fully at o = 1.
    const auto textColour =
        theme.textDim.interpolatedWith (theme.text, hv * 0.5f).interpolatedWith (onColour.brighter (0.2f), o);

    if (showIcon)
    {
        // The icon takes at most 62% of the height, and the gap never exceeds the room left: with
        // height 20 and cw 60, s is 12.4, the gap 4, and the text keeps 43.6.
        const auto s = juce::jmin (cw, r.getHeight() * 0.62f);
        strokeIcon (g, icon, { cx, r.getY() + (r.getHeight() - s) / 2.0f, s, s }, textColour, 1.8f);
        const auto gap = juce::jmin (cw - s, 4.0f);
        cx += s + gap;
        cw -= s + gap;
    }

    // Semibold once the chip is more than halfway on.
    g.setFont (interFont (12.0f, o > 0.5f ? 2 : 1));
    g.setColour (textColour);
    drawTextSnapped (g, lowerCaseLabel (label), { cx, r.getY(), cw, r.getHeight() },
                     showIcon ? juce::Justification::centredLeft : juce::Justification::centred, true);

    if (disabled)
        g.endTransparencyLayer();
}

std::unique_ptr<juce::AccessibilityHandler> ToggleChip::createAccessibilityHandler()
{
    return pressHandler (
        *this, juce::AccessibilityRole::toggleButton,
        [this]
        {
            // A disabled chip ignores a screen reader's press as it ignores the mouse and keys.
            if (isEnabled())
                toggle();
        },
        [this]
        {
            const auto state = juce::AccessibleState().withCheckable();
            return on ? state.withChecked() : state;
        });
}
} // namespace zell
