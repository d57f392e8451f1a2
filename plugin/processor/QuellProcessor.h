#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/base/ZellProcessor.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "plugin/processor/engine/DeesserEngine.h"

namespace quell
{
// The de-esser: its 13 parameters, its factory presets, the gain-reduction history and readout the screen
// reads, and the wiring of its engine into the framework's processor base (buses, bypass, dry path, delta,
// Match, meters, state, presets).
class QuellProcessor : public zell::ZellProcessor
{
public:
    QuellProcessor();
    ~QuellProcessor() override;

    // Defined in the editor library, which every target that makes a processor links.
    juce::AudioProcessorEditor* createEditor() override;

    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) override;
    void resetDsp() override;
    void bypassedBlock (juce::AudioBuffer<float>& main) override;
    int getWantedLatencySamples() const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
    static std::vector<zell::FactoryPreset> makeFactoryPresets();

    static constexpr int historyCapacity = 2048;

    // Gain-reduction history: the audio thread writes, the screen reads once per frame.
    juce::AbstractFifo historyFifo{ historyCapacity };
    std::array<HistoryPoint, historyCapacity> historyBuffer{};

    // The last block's deepest gain change in dB (0 or negative), 0 after a bypassed block.
    std::atomic<float> gainReductionDb{ 0.0f };

protected:
    // The block's settings as the parameters hold them now, with the latency decided for the lookahead.
    DeesserSettings currentSettings() const noexcept;

    // A block through an engine, this processor's or (in the tests) the plain form it is held to: a fresh start
    // after a reset, the block's settings, the readout, and the new latency when the lookahead moved.
    template <typename Engine>
    void runBlock (Engine& blockEngine, juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain)
    {
        if (firstBlockAfterReset)
            blockEngine.reset();
        const auto settings = currentSettings();
        gainReductionDb.store (blockEngine.process (main, sidechain, settings), std::memory_order_relaxed);
        if (blockEngine.movedLookahead())
            setLatencyAndDryDelay (settings.lookaheadSamples);
    }

    DeesserEngine engine{ HistoryWriter{ historyFifo, historyBuffer.data() } };

private:
    void decideLatency() noexcept;

    // Parameter pointers, written once in the constructor.
    juce::AudioParameterFloat* threshold = nullptr;
    juce::AudioParameterFloat* range = nullptr;
    juce::AudioParameterFloat* frequency = nullptr;
    juce::AudioParameterFloat* frequencyHigh = nullptr;
    zell::params::WatchedFloatParameter* lookahead = nullptr;
    juce::AudioParameterFloat* release = nullptr;
    juce::AudioParameterFloat* link = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterChoice* detection = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* output = nullptr;
    juce::AudioParameterBool* listen = nullptr;
    juce::AudioParameterBool* externalSc = nullptr;

    // The latency is the lookahead in samples at the prepared rate, decided by decideLatency alone, whenever
    // either changes and on whichever thread changes it; the audio thread, the parameter listener and the dry
    // path all read this decision.
    std::atomic<double> latencyRate{ 44100.0 };
    std::atomic<int> wantedLatency{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellProcessor)
};
} // namespace quell
