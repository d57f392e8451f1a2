#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// The accessibility handler of the kit's widgets: one press action and, when given, a state of its
// own (checkable, checked) in place of the component's.
class PressHandler : public juce::AccessibilityHandler
{
public:
    PressHandler (juce::Component& component, juce::AccessibilityRole role, std::function<void()> onPress,
                  std::function<juce::AccessibleState()> getState = {}, Interfaces interfaces = {});

    juce::AccessibleState getCurrentState() const override;

private:
    std::function<juce::AccessibleState()> getState;
};
} // namespace zell::opal
