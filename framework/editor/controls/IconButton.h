#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/PointerState.h"

namespace zell
{
// A square button with a line icon (on a 24 x 24 grid) that calls onClick when clicked or when
// Return is pressed. An inactive button (undo with nothing to undo) shows its icon dimmed and does
// nothing; so does a disabled one.
class IconButton : public juce::Component
{
public:
    IconButton (juce::Path icon, const juce::String& helpText);
    ~IconButton() override;

    std::function<void()> onClick;

    // A simpler form of the icon, drawn where the icon would span fewer device pixels than
    // compactIconPixels; none unless set.
    void setCompactIcon (juce::Path path);
    static constexpr float compactIconPixels = 14.0f;

private:
    juce::Path icon, compactIcon;
    PointerState pointer;

public:
    // The owner sets it and repaints.
    bool active = true;

    bool isHovered() const noexcept { return pointer.isHovered(); }
    bool isPressed() const noexcept { return pointer.isPressed(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool canClick() const;
    void click();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace zell
