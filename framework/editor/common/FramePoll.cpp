/*
 * Runs a check off the component's frames, throttled by due through lastCheck.
 */
#include "framework/editor/common/FramePoll.h"

namespace zell
{
FramePoll::FramePoll (juce::Component& component, double intervalSeconds, std::function<void()> checkToRun)
    : interval (intervalSeconds)
    , check (std::move (checkToRun))
    , frames (&component,
              [this] (double now)
              {
                  if (due (lastCheck, interval, now) && check)
                      check();
              })
{
}

bool FramePoll::due (double& lastCheck, double intervalSeconds, double now) noexcept
{
    const auto first = lastCheck <= 0.0;
    // With interval 0.25 and last check 1.0, a frame at 1.1 is skipped, while one at 1.3 or at 0.5
    // runs and becomes the last check.
    if (!first && now >= lastCheck && now - lastCheck < intervalSeconds)
        return false;
    lastCheck = now;
    return true;
}
} // namespace zell
