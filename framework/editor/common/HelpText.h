#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// The key of a component's help text in its properties.
extern const juce::Identifier helpTextProperty;

// Sets the component's help line (shown in the footer while the mouse is over it) and its
// accessibility description, which screen readers announce, to the same text. Inside a component
// call it qualified: juce::Component::setHelpText would hide it.
void setHelpText (juce::Component& component, const juce::String& text);

// The component's own help text; empty when it has none.
juce::String getHelpText (const juce::Component& component);

// The help text that applies at a component: its own, or that of the nearest parent that has one.
// The walk stops at the first component that has the property, even when its text is empty.
juce::String findHelpText (const juce::Component* component);
} // namespace zell
