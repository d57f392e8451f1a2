#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/common/VBlankAttachment.h"

namespace zell
{
// A check that runs a few times a second from the display frames the component already gets, rather
// than from a timer of its own: inside a host every timer that falls due apart from the frames wakes
// the host's loop once more. Checks the first frame, then once the interval has passed.
class FramePoll
{
public:
    FramePoll (juce::Component& component, double intervalSeconds, std::function<void()> check);

    // The schedule: whether a check is due at this frame, which then becomes the last check. Time
    // that goes backwards starts the schedule again.
    static bool due (double& lastCheck, double intervalSeconds, double now) noexcept;

private:
    const double interval;
    double lastCheck = 0.0;
    std::function<void()> check;
    VBlankAttachment frames;

    JUCE_DECLARE_NON_COPYABLE (FramePoll)
};
} // namespace zell
