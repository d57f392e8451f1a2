#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// JUCE repaints nothing when the keyboard focus moves, and a control draws its ring only while it
// holds the focus: this repaints the control of the editor that lost the focus and the one that got it.
class FocusRingRepaint : private juce::FocusChangeListener
{
public:
    explicit FocusRingRepaint (juce::Component& editor);
    ~FocusRingRepaint() override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void repaintIfInside (juce::Component* component);

    juce::Component& editor;
    juce::WeakReference<juce::Component> lastFocused;

    JUCE_DECLARE_NON_COPYABLE (FocusRingRepaint)
};
} // namespace zell
