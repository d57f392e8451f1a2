#pragma once

#include <vector>

#include "framework/processor/base/ZellProcessor.h"

namespace zell::test
{
// A play head whose position a test sets before each block.
struct ManualPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (timeInSamples);
        return info;
    }

    bool playing = false;
    juce::int64 timeInSamples = 0;
};

// A plug-in on the framework whose DSP a test scripts and watches: the wet signal is the input
// times wetGain, or a constant when wetConstant is set (with zero input the output is then the
// effect gain itself); the clock is the test's.
class ProbeProcessor : public ZellProcessor
{
public:
    explicit ProbeProcessor (bool withSidechain = true, std::vector<FactoryPreset> presets = {})
        : ZellProcessor (makeLayout(), "ZellProbe", std::move (presets), Options().withSidechain (withSidechain))
    {
        firstBlockFlags.reserve (1 << 16); // recorded on the audio thread, which must not allocate
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (int i = 1; i <= 5; ++i)
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID{ "p" + juce::String (i), 1 }, "P" + juce::String (i),
                juce::NormalisableRange<float> (0.0f, 10.0f), 5.0f));
        return layout;
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareDsp (double, int) override
    {
        ++prepareCount;
        if (latencyAtPrepare >= 0)
            setLatencyAndDryDelay (latencyAtPrepare);
    }

    void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override
    {
        ++processCount;
        firstBlockFlags.push_back (firstBlockAfterReset);
        sidechainChannels = sidechain != nullptr ? sidechain->getNumChannels() : -1;

        if (recordInput && main.getNumSamples() > 0)
        {
            seenMain.makeCopyOf (main, true);
            if (sidechain != nullptr)
                seenSidechain.makeCopyOf (*sidechain, true);
        }

        if (latencyRequest >= 0)
        {
            setLatencyAndDryDelay (latencyRequest);
            latencyRequest = -1;
        }

        for (int ch = 0; ch < main.getNumChannels(); ++ch)
        {
            if (hasConstant)
                juce::FloatVectorOperations::fill (main.getWritePointer (ch), wetConstant, main.getNumSamples());
            else
                main.applyGain (ch, 0, main.getNumSamples(), wetGain);
        }
    }

    void resetDsp() override
    {
        ++resetCount;
        if (constantAfterReset)
            wetConstant = nextConstant;
    }

    void bypassedBlock (juce::AudioBuffer<float>&) override { ++bypassedCount; }
    int getWantedLatencySamples() const override { return wantedLatency; }
    juce::uint32 nowMilliseconds() const override { return clockMs; }

    // Host-like preparation: JUCE's current rate and block size, then prepareToPlay.
    void prepare (double sampleRate, int blockSize)
    {
        setRateAndBufferSizeDetails (sampleRate, blockSize);
        prepareToPlay (sampleRate, blockSize);
    }

    void setBypass (bool on) { bypassParameter->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    // Processes the first channels of input in blocks; the rest of each block (sidechain) is silent.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
        juce::AudioBuffer<float> output (getMainBusNumOutputChannels(), input.getNumSamples());
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;

        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, input.getNumSamples() - start);
            block.setSize (channels, n, false, false, true);
            block.clear();
            for (int ch = 0; ch < juce::jmin (channels, input.getNumChannels()); ++ch)
                block.copyFrom (ch, 0, input, ch, start, n);

            processBlock (block, midi);

            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                output.copyFrom (ch, start, block, ch, 0, n);
        }

        return output;
    }

    using ZellProcessor::firstBlockAfterReset;

    float wetGain = 1.0f;
    bool hasConstant = false;
    float wetConstant = 0.0f;
    bool constantAfterReset = false;
    float nextConstant = 0.0f;
    int latencyAtPrepare = 0;
    int latencyRequest = -1;
    int wantedLatency = -1;
    bool recordInput = false;
    juce::uint32 clockMs = 1000;

    int prepareCount = 0, processCount = 0, resetCount = 0, bypassedCount = 0;
    int sidechainChannels = -1;
    std::vector<bool> firstBlockFlags;
    juce::AudioBuffer<float> seenMain, seenSidechain;
};
} // namespace zell::test
