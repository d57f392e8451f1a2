#pragma once

#include <atomic>

#include "framework/processor/ZellProcessor.h"

namespace zell::test
{
// A pass-through on the framework with a sidechain bus: no parameters of its own, no factory
// presets, the framework's editor with an empty body. Its latency comes from the root property "testLatencySamples" of
// a restored state, so a host test can change it the way a host reaches a plug-in, without a parameter of its own.
class TestPluginProcessor : public ZellProcessor
{
public:
    TestPluginProcessor();

    juce::AudioProcessorEditor* createEditor() override;

    void setStateInformation (const void* data, int sizeInBytes) override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override;
    int getWantedLatencySamples() const override;

    static const juce::Identifier latencyProperty;

private:
    std::atomic<int> wantedLatency{ 0 };
    int appliedLatency = 0; // audio thread
};
} // namespace zell::test
