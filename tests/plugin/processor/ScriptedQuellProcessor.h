#pragma once

#include "plugin/processor/QuellProcessor.h"
#include "tests/plugin/processor/HistoryRecords.h"

namespace quell::test
{
// The de-esser with a clock the test sets, so pauses between blocks are the test's and never the
// machine's, and with the reset flag in reach for driving processDsp directly.
class ScriptedQuellProcessor : public QuellProcessor
{
public:
    using zell::ZellProcessor::firstBlockAfterReset;

    // The engine's choice of vector form, under the name the tests set it by.
    bool& useAvx2Form = engine.useAvx2Form;

    juce::uint32 nowMilliseconds() const override { return clockMs; }

    // Sets a parameter in real units without notifying, as host automation reaches the audio thread.
    void setReal (const juce::String& id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        parameter->setValue (parameter->convertTo0to1 (value));
    }

    float getReal (const juce::String& id)
    {
        auto* parameter = apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Main and sidechain layouts; a sidechain of 0 channels leaves that bus off.
    bool setLayout (int mainChannels, int sidechainChannels)
    {
        const auto set = [] (int channels)
        { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
        auto layout = getBusesLayout();
        layout.inputBuses.getReference (0) = set (mainChannels);
        layout.outputBuses.getReference (0) = set (mainChannels);
        layout.inputBuses.getReference (1) =
            sidechainChannels > 0 ? set (sidechainChannels) : juce::AudioChannelSet::disabled();
        return setBusesLayout (layout);
    }

    // Every history record written since the last call.
    std::vector<float> drainHistory() { return quell::test::drainHistory (historyFifo, historyBuffer.data()); }

    juce::uint32 clockMs = 1000;
};
} // namespace quell::test
