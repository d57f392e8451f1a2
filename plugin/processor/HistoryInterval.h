#pragma once

#include <algorithm>
#include <cmath>

#include "plugin/processor/dsp/detector/LevelDb.h"

namespace quell
{
// The gain-reduction history's record in the making: the deepest gain change over an interval of samples.
// The change under "Mix" comes as the least mixed linear gain, whose level in dB is the deepest change by
// monotony, so its logarithm is taken once a record instead of once a sample.
class HistoryInterval
{
public:
    // About 120 records a second. The record in the making is dropped.
    void prepare (double sampleRate) noexcept
    {
        constexpr double recordsPerSecond = 120.0;
        length = std::max (1, (int) std::floor (sampleRate / recordsPerSecond));
        restart();
    }

    // One sample's deepest change in dB and least mixed gain (1 when there is none); true once the interval
    // is complete, with its record in dB.
    bool add (float deepestDb, float leastMixedGain, float& record) noexcept
    {
        deepest = std::min (deepest, deepestDb);
        leastMixed = std::min (leastMixed, leastMixedGain);
        if (++counter < length)
            return false;
        record = std::min (deepest, levelDb (leastMixed));
        restart();
        return true;
    }

private:
    void restart() noexcept
    {
        deepest = 0.0f;
        leastMixed = 1.0f;
        counter = 0;
    }

    int length = 400;
    int counter = 0;
    float deepest = 0.0f;
    float leastMixed = 1.0f;
};
} // namespace quell
