#include "framework/processor/dsp/SanitiseBuffer.h"

#include <cstdint>
#include <cstring>

namespace zell
{
namespace
{
// Largest sample magnitude let through; anything above is clamped to it with its sign.
constexpr float sanitiseLimit = 1.0e6f;
} // namespace

void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
        {
            const auto x = samples[i];

            // The exponent bits decide, not std::isfinite, which fast-math builds may fold away.
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            const bool nonFinite = (bits & 0x7f800000u) == 0x7f800000u;

            const auto clamped = x > sanitiseLimit ? sanitiseLimit : (x < -sanitiseLimit ? -sanitiseLimit : x);
            samples[i] = nonFinite ? 0.0f : clamped;
        }
    }
}
} // namespace zell
