#pragma once

#include "tests/plugin/processor/ScriptedQuellProcessor.h"

namespace quell::test
{
// The de-esser with its per-sample path in the plain form it is designed in: sample by sample and channel
// by channel through the detector, the gain computer and the dynamic filter as their own classes define
// them, with the logarithms and powers of the maths library. The reference the optimised path is held to.
class PlainReferenceProcessor : public ScriptedQuellProcessor
{
public:
    void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override;

private:
    float processSample (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                         const BlockSettings& block, int i) noexcept;
};
} // namespace quell::test
