#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// Whether the pointer is over one of the small buttons and pressing it, as its look shows. JUCE
// still sends mouse events to a disabled component: a disabled button is neither hovered nor
// pressed, and its releases are no clicks.
class PointerState
{
public:
    bool isHovered() const noexcept { return hovered; }
    bool isPressed() const noexcept { return pressed; }

    void enter (const juce::Component& button) { hovered = button.isEnabled(); }
    void exit() noexcept { hovered = false; }
    void down (const juce::Component& button) { pressed = button.isEnabled(); }

    // Ends the press; says whether the release clicks: the button is enabled and the release is on
    // it (a press dragged off and released outside does nothing).
    bool up (const juce::Component& button, const juce::MouseEvent& e);

    // Enabling or disabling starts afresh.
    void reset() noexcept { hovered = pressed = false; }

private:
    bool hovered = false;
    bool pressed = false;
};
} // namespace zell
