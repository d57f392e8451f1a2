#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// JUCE's keyboard order without a default component: an editor that opens gives no control the
// focus, while Tab still walks the controls.
class NoDefaultFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};
} // namespace zell
