/*
 * Tests zell::sanitiseBuffer: NaN and infinite samples become zero, magnitudes above 1e6 clamp to
 * ±1e6 with their sign, and every other value, including 1e6 itself and denormals, stays
 * unchanged. Further tests check that it marks a cleared buffer as written, accepts empty buffers,
 * and allocates nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "framework/processor/dsp/SanitiseBuffer.h"
#include "tests/support/AllocationGuard.h"

namespace
{
// Copies the bits with memcpy rather than a pointer cast, which is undefined behaviour; the NaN
// patterns needed here cannot come from numeric_limits.
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
} // namespace

TEST (SanitiseBuffer, ZeroesNonFiniteAndClampsHugeSamplesKeepingTheRest)
{
    struct Case
    {
        const char* name;
        float input, expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "quiet NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { "negative NaN", fromBits (0xffc00001u), 0.0f },
        { "signalling NaN", fromBits (0x7f800001u), 0.0f },
        { "+infinity", inf, 0.0f },
        { "-infinity", -inf, 0.0f },
        { "2e6", 2.0e6f, 1.0e6f },
        { "-3e6", -3.0e6f, -1.0e6f },
        { "largest float", std::numeric_limits<float>::max(), 1.0e6f },
        { "-largest float", std::numeric_limits<float>::lowest(), -1.0e6f },
        { "1e6 itself", 1.0e6f, 1.0e6f },
        { "-1e6 itself", -1.0e6f, -1.0e6f },
        { "ordinary sample", -0.375f, -0.375f },
        { "denormal", 1.0e-40f, 1.0e-40f },
        { "zero", 0.0f, 0.0f },
    };

    // Every value in every position of an odd-length block, a channel per shift of the cases: four at a
    // time and, for every value, one by one at its end.
    constexpr int numCases = (int) (sizeof (cases) / sizeof (cases[0]));
    // With 14 cases the block is 14 channels by 17 samples, and sample (ch, i) holds case (i + ch)
    // % 14, so samples 14 to 16 of channel 0 repeat cases 0 to 2.
    juce::AudioBuffer<float> block (numCases, numCases + 3);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (ch, i, cases[(i + ch) % numCases].input);

    zell::sanitiseBuffer (block);

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto& c = cases[(i + ch) % numCases];
            // Exact equality works because every NaN input expects 0, and a NaN left in place
            // compares unequal to it.
            EXPECT_EQ (block.getSample (ch, i), c.expected)
                << c.name << " at channel " << ch << " sample " << i << ": expected " << c.expected << ", got "
                << block.getSample (ch, i);
        }
}

TEST (SanitiseBuffer, MarksTheBufferWrittenAndAcceptsEmptyBuffers)
{
    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    // Confirms the flag is set beforehand, so the later check shows sanitiseBuffer cleared it.
    ASSERT_TRUE (block.hasBeenCleared());
    zell::sanitiseBuffer (block);
    EXPECT_FALSE (block.hasBeenCleared());

    // No expectations follow: passing means neither call crashed.
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 16);
    zell::sanitiseBuffer (noSamples);
    zell::sanitiseBuffer (noChannels);
}

TEST (SanitiseBuffer, AllocatesNothing)
{
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    block.setSample (1, 100, std::numeric_limits<float>::infinity());

    // The counter is created after the buffer, so only the sanitise call is counted.
    zell::test::ScopedAllocationCounter counter;
    zell::sanitiseBuffer (block);
    EXPECT_EQ (counter.allocations(), 0u) << "operator new called on the audio path";
}
