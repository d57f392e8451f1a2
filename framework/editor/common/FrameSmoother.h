#pragma once

namespace zell
{
// Per-frame exponential smoothing of an animated value. Owners set target whenever they like and
// set current directly to jump.
struct FrameSmoother
{
    float current = 0.0f;
    float target = 0.0f;
    float timeMs = 100.0f;

    // Moves current toward target by one frame of dtSeconds; false when there was nothing to move.
    bool advance (double dtSeconds);
};

// The time one frame advances the animations by, from the frame's timestamp in seconds: 1/60 s for
// the first frame (lastFrameTime not above 0), else the time since the last frame clamped to
// 0 ... 0.1 s, so a stalled display never makes an animation jump. Updates lastFrameTime.
double frameDeltaSeconds (double& lastFrameTime, double timestampSeconds);
} // namespace zell
