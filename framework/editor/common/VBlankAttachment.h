#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/FrameClock.h"

namespace zell
{
// A component's display-frame callback, with the frame's time in seconds (JUCE 7's vertical-blank
// attachment passes none, and on Linux runs from a timer, not the display): the high-resolution
// millisecond counter at the moment of the frame. Inside an editor the frames come from the editor's
// one frame clock; a component in no editor takes its window's own vertical blank, as JUCE's
// attachment does. Follows the component when it moves into or out of an editor.
class VBlankAttachment : private FrameClock::Client, private juce::ComponentListener
{
public:
    VBlankAttachment (juce::Component* component, std::function<void (double timestampSeconds)> callback);
    ~VBlankAttachment() override;

    static double nowSeconds();

    // Whether the frames come from an editor's clock rather than from the window directly.
    bool onSharedClock() const noexcept { return clock != nullptr; }

private:
    void onFrame (double timestampSeconds) override;
    void clockDeleted() noexcept override { clock = nullptr; }
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    // Takes the frames from where the component now sits.
    void attach();
    void detach();

    juce::Component* component;
    std::function<void (double)> callback;
    FrameClock* clock = nullptr;
    juce::VBlankAttachment windowFrames;

    JUCE_DECLARE_NON_COPYABLE (VBlankAttachment)
};
} // namespace zell
