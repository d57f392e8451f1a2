/*
 * The flags follow the button's enabled state at each event, and up always clears the press.
 */
#include "framework/editor/common/PointerState.h"

namespace zell
{
bool PointerState::up (const juce::Component& button, const juce::MouseEvent& e)
{
    pressed = false;
    return button.isEnabled() && button.getLocalBounds().contains (e.getPosition());
}
} // namespace zell
