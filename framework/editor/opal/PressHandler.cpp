/*
 * An accessibility handler whose single press action runs the given callback, with its state taken
 * from a supplied function.
 */
#include "framework/editor/opal/PressHandler.h"

namespace zell::opal
{
PressHandler::PressHandler (juce::Component& component, juce::AccessibilityRole role, std::function<void()> onPress,
                            std::function<juce::AccessibleState()> getStateToUse, Interfaces interfaces)
    : juce::AccessibilityHandler (
          component, role,
          juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (onPress)),
          std::move (interfaces))
    , getState (std::move (getStateToUse))
{
}

juce::AccessibleState PressHandler::getCurrentState() const
{
    // An empty getState falls back to the base handler's default state.
    return getState ? getState() : juce::AccessibilityHandler::getCurrentState();
}
} // namespace zell::opal
