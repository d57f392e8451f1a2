#pragma once

#include <algorithm>
#include <cmath>

#include "plugin/processor/engine/DeepestChange.h"

namespace quell
{
// The gain-reduction history's record in the making: the deepest gain change over an interval of samples.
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

    // One sample's deepest change; true once the interval is complete, with its record in dB.
    bool add (const DeepestChange& sample, float& record) noexcept
    {
        interval.add (sample);
        if (++counter < length)
            return false;
        record = interval.deepestDb();
        restart();
        return true;
    }

private:
    void restart() noexcept
    {
        interval = {};
        counter = 0;
    }

    int length = 400;
    int counter = 0;
    DeepestChange interval;
};
} // namespace quell
