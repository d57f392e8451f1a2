#include <gtest/gtest.h>

#include <vector>

#include "framework/editor/common/FramePoll.h"

namespace zell::test
{
namespace
{
TEST (FramePoll, ChecksOnTheFirstFrameThenOnceAnIntervalHasPassed)
{
    struct Frame
    {
        double now;
        bool due;
    };
    // Frames of a 60 Hz display, a stall and a clock that goes backwards, with a 0.25 s interval.
    const std::vector<Frame> frames = {
        { 0.1, true },       // the first frame, even on a clock that has only just started
        { 0.2, false },      //
        { 100.0, true },     //
        { 100.0167, false }, //
        { 100.2499, false }, // just short of the interval
        { 100.25, true },    // the interval from the last check
        { 100.4, false },    //
        { 103.0, true },     // after a stall: once, not once per missed interval
        { 103.1, false },    //
        { 50.0, true },      // time went backwards: the schedule starts again
        { 50.2, false },     { 50.3, true },
    };
    double last = 0.0;
    for (const auto& f : frames)
    {
        SCOPED_TRACE (f.now);
        EXPECT_EQ (FramePoll::due (last, 0.25, f.now), f.due);
    }
}

// A component that gives its descendants one clock, so the poll's frames can be given by hand.
struct ClockOwner : juce::Component, FrameClockOwner
{
};

TEST (FramePoll, RunsItsCheckFromTheFramesOfTheEditorItSitsIn)
{
    ClockOwner editor;
    juce::Component header;
    editor.addChildComponent (header);
    int checks = 0;
    const FramePoll poll (header, 0.25, [&checks] { ++checks; });

    double t = 10.0;
    for (int i = 0; i < 60; ++i, t += 1.0 / 60.0)
        editor.frameClock.tick (t);
    EXPECT_EQ (checks, 4) << "four checks in a second of frames";
}
} // namespace
} // namespace zell::test
