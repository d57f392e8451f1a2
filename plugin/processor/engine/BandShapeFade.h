#pragma once

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

namespace quell
{
// The crossfade from the dynamic filter of the old band shape to the new one, a raised cosine over a
// number of samples the block sets. The two filters belong to the engine; this holds where the fade is.
class BandShapeFade
{
public:
    bool isFading() const noexcept { return position < 1.0f; }

    // A new fade from the old filter alone.
    void start() noexcept { position = 0.0f; }

    // Flipped back mid-fade: the two filters swap roles, so the fade continues from the mirrored position.
    void mirror() noexcept { position = 1.0f - position; }

    void finish() noexcept { position = 1.0f; }

    // The new filter's weight for this sample, then one step on: 1 once the fade is over.
    float nextWeight (float step) noexcept
    {
        if (!isFading())
            return 1.0f;
        const float weight = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * position);
        position = std::min (position + step, 1.0f);
        return weight;
    }

private:
    float position = 1.0f;
};
} // namespace quell
