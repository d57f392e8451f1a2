#include "framework/processor/metering/AnalyzerFifo.h"

namespace zell
{
namespace
{
void writeAverage (float* destination, const juce::AudioBuffer<float>& buffer, int numChannels, int sourceStart,
                   int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const auto* first = buffer.getReadPointer (0, sourceStart);

    if (numChannels == 1)
    {
        juce::FloatVectorOperations::copy (destination, first, numSamples);
        return;
    }

    const auto* second = buffer.getReadPointer (1, sourceStart);
    constexpr float half = 0.5f;
    for (int i = 0; i < numSamples; ++i)
        destination[i] = half * (first[i] + second[i]);
}
} // namespace

void AnalyzerFifo::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    // Relaxed: the flag only switches the work on and off; the samples are ordered by the FIFO.
    if (!enabled.load (std::memory_order_relaxed))
        return;

    const auto c = juce::jmin (buffer.getNumChannels(), 2);
    const auto n = buffer.getNumSamples();
    if (c <= 0 || n <= 0)
        return;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (n, start1, size1, start2, size2);

    // What does not fit (the reader fell more than a ring behind) is dropped.
    writeAverage (data + start1, buffer, c, 0, size1);
    writeAverage (data + start2, buffer, c, size1, size2);

    fifo.finishedWrite (size1 + size2);
}
} // namespace zell
