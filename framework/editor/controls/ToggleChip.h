#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/FrameSmoother.h"
#include "framework/editor/common/PointerState.h"
#include "framework/editor/common/VBlankAttachment.h"

namespace zell
{
// A pill-shaped on/off switch with a short text and optionally an icon, bound to a parameter or
// not. A click (on release, inside), Return or a screen reader's press toggles it; Alt-click calls
// onAltClick instead when that is set. Turning on fades in a tint in the accent (red for a danger
// chip) over about 70 ms.
//
// Owners may set the state without callbacks by assigning on and onAmount.target (1 or 0) and
// repainting.
class ToggleChip : public juce::Component
{
public:
    // parameter and undoManager may be null.
    ToggleChip (const juce::String& label, juce::RangedAudioParameter* parameter, juce::UndoManager* undoManager);
    ~ToggleChip() override;

    // Called after each toggle with the new state.
    std::function<void (bool)> onToggle;
    // Called instead of toggling on a click with Alt held.
    std::function<void()> onAltClick;

    juce::String label;

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;

public:
    bool on = false;
    bool danger = false;
    bool showIcon = false;
    juce::Path icon;
    FrameSmoother hoverAmount{ 0.0f, 0.0f, 80.0f };
    FrameSmoother onAmount{ 0.0f, 0.0f, 70.0f };

    // Flips the chip: through the parameter as one complete gesture when bound, else directly.
    void toggle();

    // Replaces the text, and the accessibility title with it.
    void setLabel (const juce::String& newLabel);

    // One display frame at the given time in seconds; the vertical-blank callback.
    void updateFrame (double timestampSeconds);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void parameterChanged (float value);

    PointerState pointer;
    double lastFrameTime = 0.0;
    VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleChip)
};
} // namespace zell
