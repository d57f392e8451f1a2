#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// Appends the "Colour" submenu ("Purple", "Black") that writes the finish into the state's root,
// never as an undo step, then calls onChange when it is set. The items ask currentState for the
// tree when they are chosen: a host restore replaces the state's tree while a menu is open.
void addFinishMenu (juce::PopupMenu& menu, std::function<juce::ValueTree()> currentState,
                    std::function<void()> onChange);
} // namespace zell::opal
