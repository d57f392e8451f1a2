/*
 * Builds an accessibility handler with a single press action, whose reported state can come from a
 * caller's function.
 */
#include "framework/editor/common/PressHandler.h"

namespace zell
{
std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> onPress,
                                                          std::function<juce::AccessibleState()> getState,
                                                          juce::AccessibilityHandler::Interfaces interfaces)
{
    // A local subclass, since the base handler reports its state only through the virtual
    // getCurrentState.
    struct Handler : juce::AccessibilityHandler
    {
        Handler (juce::Component& c, juce::AccessibilityRole r, juce::AccessibilityActions actions, Interfaces i)
            : juce::AccessibilityHandler (c, r, std::move (actions), std::move (i))
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            // Without getState, the base class's state is reported.
            return getState ? getState() : juce::AccessibilityHandler::getCurrentState();
        }

        std::function<juce::AccessibleState()> getState;
    };

    auto handler = std::make_unique<Handler> (
        component, role,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (onPress)),
        std::move (interfaces));
    // The base constructor has no place for this function, so it is filled in once the object
    // exists.
    handler->getState = std::move (getState);
    return handler;
}
} // namespace zell
