#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/WindowRenderer.h"

namespace zell::test
{
// A component that draws nothing and notes how often its window painted it, and whether with our
// window renderer.
struct WindowContextProbe : juce::Component
{
    WindowContextProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        windowRenderer = dynamic_cast<WindowRenderer*> (&g.getInternalContext()) != nullptr;
    }

    int paints = 0;
    bool windowRenderer = false;
};
} // namespace zell::test
