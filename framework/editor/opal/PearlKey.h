#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell::opal
{
// A square push key with a pearl cap and an icon. It acts on press; its lit state comes from isOn.
class PearlKey : public juce::Component
{
public:
    PearlKey (juce::Path icon, const juce::String& title);

    std::function<void()> onClick;
    std::function<bool()> isOn; // empty: never lit

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isHovered() const { return hovered; }

private:
    void press();

    juce::Path icon;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PearlKey)
};
} // namespace zell::opal
