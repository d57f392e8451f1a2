#pragma once

#include "tests/plugin/processor/ScriptedQuellProcessor.h"

namespace quell::test
{
// The engine with its per-sample path in the plain form it is designed in: sample by sample and channel by
// channel through the detector, the gain computer and the dynamic filter as their own classes define them,
// with the logarithms and powers of the maths library. The reference the optimised path is held to.
class PlainReferenceEngine : public DeesserEngine
{
public:
    using DeesserEngine::DeesserEngine;

    float process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                   const DeesserSettings& settings) noexcept;

private:
    float processSample (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                         const BlockSettings& block, int i) noexcept;
};

// The de-esser running the plain engine, wired in as the processor wires its own.
class PlainReferenceProcessor : public ScriptedQuellProcessor
{
public:
    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override;
    void resetDsp() override;

private:
    PlainReferenceEngine plain{ HistoryWriter{ historyFifo, historyBuffer.data() } };
};
} // namespace quell::test
