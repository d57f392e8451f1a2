#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/opal/Finish.h"

namespace zell::opal
{
// A row of labelled segments in a glass well, one of them selected. With one label it is an on/off
// toggle (off at -1, on at 0); labelled "OFF" and "ON" it toggles wherever it is clicked.
class SegmentSwitch : public juce::Component
{
public:
    SegmentSwitch (juce::StringArray labels, const juce::String& title);

    std::function<void (int)> onChange; // the selected index, after every selection
    std::function<Finish()> getFinish;  // empty: purple

    // Clamps the index to the switch's segments; calls onChange even when clamping left it unchanged.
    void select (int index);

    int getSelected() const { return selected; }
    const juce::StringArray& getLabels() const { return labels; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    friend class SwitchAttachment;

    int lowestIndex() const { return labels.size() == 1 ? -1 : 0; }
    bool isOnOff() const;
    void toggle();

    juce::StringArray labels;
    int selected = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentSwitch)
};
} // namespace zell::opal
