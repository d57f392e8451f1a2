#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zell
{
// JUCE 7's vertical-blank attachment calls back without the frame's time (and on Linux runs from a
// timer, not the display). This one passes a timestamp in seconds, as the animated widgets expect:
// the high-resolution millisecond counter at the moment of the callback.
class VBlankAttachment
{
public:
    VBlankAttachment (juce::Component* component, std::function<void (double timestampSeconds)> callback);

    static double nowSeconds();

private:
    std::function<void (double)> onFrame;
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (VBlankAttachment)
};
} // namespace zell
