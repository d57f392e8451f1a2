/*
 * Checks the band-edge rules. designedBandEdges keeps To at least 1.2 × From and caps both at 0.45
 * of the sample rate. lowestToFor and highestFromFor undo each other, and bandIsOpen decides from
 * To alone.
 */
#include <gtest/gtest.h>

#include <limits>

#include "plugin/processor/dsp/filters/BandRules.h"

namespace
{
using namespace quell;

TEST (BandRules, TheEdgesKeepTheirRatioAndStayUnderTheLimitOfTheRate)
{
    struct Case
    {
        float fromHz, toHz;
        double sampleRate;
        float expectedFrom, expectedTo;
    };
    // 0.45 × 32000 = 14400, so a From of 16000 is held there. To then needs at least 1.2 × 14400
    // and is held at the same limit. A To of 4000 below a From of 7000 becomes 1.2 × 7000 = 8400.
    const Case cases[] = {
        { 5500.0f, 20000.0f, 48000.0, 5500.0f, 20000.0f },   // the defaults: nothing to do
        { 7000.0f, 4000.0f, 48000.0, 7000.0f, 8400.0f },     // To below From: 1.2 × From
        { 10000.0f, 11000.0f, 48000.0, 10000.0f, 12000.0f }, // closer than the ratio
        { 16000.0f, 20000.0f, 32000.0, 14400.0f, 14400.0f }, // both at 0.45 of the rate
        { 12000.0f, 20000.0f, 32000.0, 12000.0f, 14400.0f }, // To alone at the limit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fromHz << " to " << c.toHz << " Hz at " << c.sampleRate << " Hz");
        const auto edges = designedBandEdges (c.fromHz, c.toHz, c.sampleRate);
        EXPECT_FLOAT_EQ (edges.fromHz, c.expectedFrom);
        EXPECT_FLOAT_EQ (edges.toHz, c.expectedTo);
    }
    // lowestToFor(7000) then highestFromFor must bring back exactly 7000 Hz.
    EXPECT_FLOAT_EQ (highestFromFor (lowestToFor (7000.0f)), 7000.0f);
}

TEST (BandRules, ToOpensTheBandFrom19999HzAndSoDoesAToThatIsNoNumber)
{
    EXPECT_FALSE (bandIsOpen (19998.9f));
    EXPECT_TRUE (bandIsOpen (19999.0f));
    EXPECT_TRUE (bandIsOpen (20000.0f));
    // A NaN To counts as open, the same as 19999 Hz and up.
    EXPECT_TRUE (bandIsOpen (std::numeric_limits<float>::quiet_NaN()));
}
} // namespace
