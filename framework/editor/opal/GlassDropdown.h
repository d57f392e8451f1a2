#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/opal/Finish.h"

namespace zell::opal
{
// A glass well showing the current choice in upper case with a chevron; opens a popup of all choices.
// It knows nothing of parameters: everything goes through the callbacks (see ChoiceAttachment).
class GlassDropdown : public juce::Component
{
public:
    GlassDropdown();
    ~GlassDropdown() override;

    std::function<juce::String()> getText;
    std::function<void (juce::PopupMenu&)> buildMenu;
    std::function<Finish()> getFinish; // empty: purple
    std::function<int()> getIndex;
    std::function<int()> getNumItems;
    std::function<void (int)> setIndex;

    // Opens the popup, at least as wide as the drop-down; nothing when disabled or without a menu.
    void showPopup();

    bool isHovered() const { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassDropdown)
};
} // namespace zell::opal
