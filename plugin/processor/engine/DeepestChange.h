#pragma once

#include <algorithm>

#include "plugin/processor/dsp/detector/LevelDb.h"

namespace quell
{
// The deepest gain change over a stretch of samples (a sample's channels, a history record, a block): the deepest
// in dB at full mix, and under "Mix" the least mixed linear gain, whose level in dB is the deepest change by
// monotony, so its logarithm is taken once at the end instead of once a sample.
class DeepestChange
{
public:
    // A change already in dB (0 or negative).
    void addDb (float changeDb) noexcept { fullMixDb = std::min (fullMixDb, changeDb); }

    // A channel's change in dB (0 or negative) with its linear gain, under the mix fraction.
    void addChannel (float changeDb, float gain, float mix) noexcept
    {
        if (mix < 1.0f)
            leastMixedGain = std::min (leastMixedGain, mix * gain + (1.0f - mix));
        else
            addDb (changeDb);
    }

    void add (const DeepestChange& other) noexcept
    {
        addDb (other.fullMixDb);
        leastMixedGain = std::min (leastMixedGain, other.leastMixedGain);
    }

    // In dB, 0 or negative.
    float deepestDb() const noexcept { return std::min (fullMixDb, levelDb (leastMixedGain)); }

private:
    float fullMixDb = 0.0f;
    float leastMixedGain = 1.0f;
};
} // namespace quell
