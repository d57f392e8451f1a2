#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// Appends the "Colour" submenu ("Purple", "Black") that writes the finish into the state's root,
// never as an undo step, then calls onChange when it is set.
void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree state, std::function<void()> onChange);
} // namespace zell::opal
