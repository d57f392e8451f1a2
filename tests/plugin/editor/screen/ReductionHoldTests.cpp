#include <gtest/gtest.h>

#include "plugin/editor/screen/ReductionHold.h"

namespace
{
// A frame time that adds up exactly, so the refresh points do not hang on rounding.
constexpr double frame = 1.0 / 64.0;

TEST (ReductionHold, FirstPushShowsAtOnceThenAtMostFourRefreshesASecond)
{
    quell::ReductionHold hold;
    EXPECT_TRUE (hold.push (-3.0f, frame));
    EXPECT_TRUE (hold.hasHeld);
    EXPECT_FLOAT_EQ (hold.held, -3.0f);

    // Deeper values arrive every frame; the held value changes only at the refreshes.
    int refreshes = 0;
    for (int i = 1; i <= 64; ++i)
        if (hold.push (-3.0f - 0.1f * (float) i, frame))
            ++refreshes;
    EXPECT_EQ (refreshes, 4);
    EXPECT_FLOAT_EQ (hold.held, -3.0f - 0.1f * 64.0f);
}

TEST (ReductionHold, HoldsTheDeepestOfTheLastWindowAndThenLetsGo)
{
    quell::ReductionHold hold;
    hold.push (-8.0f, frame);
    double t = frame;
    // Shallower values for 1.4 s: the -8 dB still shows.
    while (t < 1.4)
    {
        hold.push (-1.0f, frame);
        t += frame;
    }
    EXPECT_FLOAT_EQ (hold.held, -8.0f);
    // Once it is older than 1.5 s it goes at the next refresh, at most a quarter second later.
    while (t < 1.5 + 0.25 + 2.0 * frame)
    {
        hold.push (-1.0f, frame);
        t += frame;
    }
    EXPECT_FLOAT_EQ (hold.held, -1.0f);
    for (int i = 0; i < 120; ++i)
        hold.push (0.0f, frame);
    EXPECT_FLOAT_EQ (hold.held, 0.0f);
}

TEST (ReductionHold, AnUnchangedValueIsNoChangeAndLongRunsOfFramesKeepWorking)
{
    quell::ReductionHold hold;
    EXPECT_TRUE (hold.push (0.0f, frame)); // 0 is a change from nothing held
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE (hold.push (0.0f, frame));

    // Frames that take no time (a clock that stalls) pile up in the window beyond its first size.
    quell::ReductionHold stalled;
    stalled.push (-2.0f, frame);
    for (int i = 0; i < 1000; ++i)
        stalled.push (-1.0f, 0.0);
    for (int i = 0; i < 100; ++i)
        stalled.push (-1.0f, 0.1);
    EXPECT_FLOAT_EQ (stalled.held, -1.0f);
}
} // namespace
