#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// JUCE walks the keyboard focus only from a focused component. No control takes the focus when the
// editor opens, so when the host gives the window the keyboard focus the keys go to the window's top
// component and Tab goes nowhere. This listens there: Tab enters the editor's walk at its first
// control, Shift-Tab at its last; from a control on, JUCE walks by itself.
class TabEntry : private juce::KeyListener
{
public:
    explicit TabEntry (juce::Component& editor);
    ~TabEntry() override;

    // Listens on the editor's current top-level component; called when the editor's parents change.
    void attach();

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void detach();

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> top;

    JUCE_DECLARE_NON_COPYABLE (TabEntry)
};
} // namespace zell
