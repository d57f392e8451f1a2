/*
 * Checks FrameSmoother, which moves its current value toward its target a little on each advance
 * call, and frameDeltaSeconds, which turns two frame timestamps into the step one frame advances
 * by. The smoother's test follows one value up to its target, through the snap onto it and the
 * rest after it, then back down. The timing test is a table of last-time and timestamp pairs.
 */
#include <gtest/gtest.h>

#include "framework/editor/common/FrameSmoother.h"

namespace zell
{
TEST (FrameSmoother, MovesExponentiallyAndLandsOnTheTarget)
{
    // Start 0, target 1 and a third argument of 80. The expected first step fits a curve of 1 −
    // e^(−16.7/80) ≈ 0.188, since 1/60 s is 16.7 ms.
    FrameSmoother s{ 0.0f, 1.0f, 80.0f };
    EXPECT_TRUE (s.advance (1.0 / 60.0));
    EXPECT_NEAR (s.current, 0.188f, 0.001f);

    // About 0.37 s of 60 Hz frames (23 frames) bring it within 1e-2.
    for (int frame = 1; frame < 23; ++frame)
        s.advance (1.0 / 60.0);
    // Twenty-three frames of about 0.208 each leave a gap near e^(−4.79) ≈ 0.008, just inside the
    // tolerance.
    EXPECT_NEAR (s.current, 1.0f, 1.0e-2f);

    int frames = 0;
    while (s.advance (1.0 / 60.0))
        ++frames;
    EXPECT_EQ (s.current, 1.0f) << "snaps exactly once the gap is below 1e-4";
    // The gap falls below 1e-4 after about 45 frames in all, so roughly 22 more frames are
    // expected here and 60 is a loose bound.
    EXPECT_LT (frames, 60);
    EXPECT_FALSE (s.advance (1.0 / 60.0)) << "at rest nothing moves";

    // Downwards too, and a zero step moves nothing but still reports work to do.
    s.target = 0.0f;
    // advance returns whether a gap is still left to close, not whether this call moved the value,
    // so a zero step still returns true.
    EXPECT_TRUE (s.advance (0.0));
    EXPECT_EQ (s.current, 1.0f);
    EXPECT_TRUE (s.advance (0.05));
    EXPECT_LT (s.current, 1.0f);
}

TEST (FrameSmoother, FrameTimeRule)
{
    struct Case
    {
        double lastFrameTime, timestamp, expectedDt;
        const char* what;
    };
    const Case cases[] = {
        { 0.0, 1234.5, 1.0 / 60.0, "first frame counts as one frame at 60 Hz" },
        { -1.0, 1234.5, 1.0 / 60.0, "a last time not above 0 is a first frame" },
        { 10.0, 10.02, 0.02, "the time since the last frame" },
        { 10.0, 10.5, 0.1, "a stall advances by 0.1 s only" },
        { 10.0, 9.5, 0.0, "a timestamp earlier than the last advances by 0" },
        { 10.0, 10.0, 0.0, "the same timestamp again" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // last is passed by reference: each call must leave it set to the new timestamp, even when
        // the returned delta is 0 or clamped.
        double last = c.lastFrameTime;
        EXPECT_NEAR (frameDeltaSeconds (last, c.timestamp), c.expectedDt, 1.0e-9);
        EXPECT_EQ (last, c.timestamp);
    }
}
} // namespace zell
