/*
 * Frame-rate independent smoothing step, and the clamped frame time that feeds it.
 */
#include "framework/editor/common/FrameSmoother.h"

#include <cmath>

namespace zell
{
bool FrameSmoother::advance (double dtSeconds)
{
    if (current == target)
        return false;

    // Fraction of the gap closed this frame: with timeMs 100 and dt 1/60 s, k is about 0.154.
    const float k = 1.0f - std::exp (-(float) dtSeconds * 1000.0f / timeMs);
    current += k * (target - current);
    // Snaps the tail so current equals target exactly and later calls return false.
    if (std::abs (target - current) < 1.0e-4f)
        current = target;
    return true;
}

double frameDeltaSeconds (double& lastFrameTime, double timestampSeconds)
{
    constexpr double firstFrame = 1.0 / 60.0, longestFrame = 0.1;

    double dt = firstFrame;
    if (lastFrameTime > 0.0)
    {
        dt = timestampSeconds - lastFrameTime;
        if (dt < 0.0)
            dt = 0.0;
        if (dt > longestFrame)
            dt = longestFrame;
    }
    lastFrameTime = timestampSeconds;
    return dt;
}
} // namespace zell
