#pragma once

#include <atomic>

#include "framework/processor/base/ZellProcessor.h"

namespace zell::test
{
// A pass-through on the framework with a sidechain bus: two parameters that change nothing ("p1"
// and "p2", percent, default 50), no factory presets, the framework's editor with an empty body.
// Its latency comes from the root property "testLatencySamples" of a restored state, so a host test
// can change it the way a host reaches a plug-in, without a parameter of its own. A restored chunk
// whose root is "ZELL_TEST_COMMAND" is no state but does what an editor would, soon after on the
// plug-in's message thread (headless on Linux, a thread of the plug-in's own): command="gesture"
// id=".." value=".." (normalised) makes one complete gesture, command="undo" undoes.
class TestPluginProcessor : public ZellProcessor, private juce::AsyncUpdater
{
public:
    TestPluginProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    juce::AudioProcessorEditor* createEditor() override;

    void setStateInformation (const void* data, int sizeInBytes) override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override;
    int getWantedLatencySamples() const override;

    static const juce::Identifier latencyProperty;

private:
    void handleAsyncUpdate() override;

    juce::CriticalSection commandLock;
    juce::OwnedArray<juce::XmlElement> pendingCommands;

    std::atomic<int> wantedLatency{ 0 };
    int appliedLatency = 0; // audio thread
};
} // namespace zell::test
