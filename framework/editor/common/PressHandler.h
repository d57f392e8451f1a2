#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// The accessibility handler of the framework's buttons and the kit's widgets: one press action and,
// when getState is given, the state it reports (a toggle's checkable and checked flags); interfaces
// (a text value) when given. For the editor's own controls; plug-ins do not need it.
std::unique_ptr<juce::AccessibilityHandler> pressHandler (juce::Component& component, juce::AccessibilityRole role,
                                                          std::function<void()> onPress,
                                                          std::function<juce::AccessibleState()> getState,
                                                          juce::AccessibilityHandler::Interfaces interfaces = {});
} // namespace zell
