#pragma once

#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/base/DiscontinuityRepair.h"
#include "framework/processor/base/GapDetector.h"
#include "framework/processor/base/LatencyMute.h"
#include "framework/processor/dsp/DelayLine.h"
#include "framework/processor/dsp/LoudnessMatcher.h"
#include "framework/processor/metering/AnalyzerFifo.h"
#include "framework/processor/metering/LevelMeterSource.h"
#include "framework/processor/parameters/GestureUndo.h"
#include "framework/processor/presets/PresetManager.h"
#include "framework/processor/state/ABCompare.h"

namespace zell
{
// The audio-processor base of every plug-in of the framework. A plug-in hands over its layout, its
// short name and its factory presets and implements the DSP hooks; the base supplies the buses, a
// click-free bypass, the latency-aligned dry path, delta, Match, meters, analyzer feeds, reset and
// gap handling, latency reporting, state with undo per gesture, presets and A/B comparison.
class ZellProcessor : public juce::AudioProcessor, public juce::AudioProcessorListener
{
public:
    // Named at the call site: Options().withSidechain().
    struct Options
    {
        bool hasSidechain = false;

        Options withSidechain (bool declared = true) const noexcept
        {
            auto options = *this;
            options.hasSidechain = declared;
            return options;
        }
    };

    ZellProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout, const juce::String& pluginName,
                   std::vector<FactoryPreset> factoryPresets, Options options);
    ~ZellProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    //==============================================================================
    // Hooks for the plug-in.
    virtual void prepareDsp (double sampleRate, int maximumBlockSize) = 0;
    // Processes main in place; sidechain is null when that bus is absent, disabled or has no channels.
    virtual void processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain) = 0;
    virtual void resetDsp() {}
    // Called instead of processDsp for each fully bypassed block, after the dry signal is in main.
    virtual void bypassedBlock (juce::AudioBuffer<float>& main) { juce::ignoreUnused (main); }
    virtual void upgradeState (juce::ValueTree& state, int version) { juce::ignoreUnused (state, version); }
    // The latency the plug-in wants now, in samples; negative means no wish.
    virtual int getWantedLatencySamples() const { return -1; }

    // Called by the plug-in when its latency changes: from prepareDsp, or from processDsp.
    void setLatencyAndDryDelay (int samples);
    void resetDryDelay();

    //==============================================================================
    // Editor operations (message thread).
    float getUiScale() const;
    void setUiScale (float scale);
    // Bypass at equal loudness: Match forced on while bypassed, its previous state restored after.
    bool toggleBypassWithMatch();

    static BusesProperties makeBusesProperties (Options options);
    static juce::AudioProcessorValueTreeState::ParameterLayout
    withBypassParameter (juce::AudioProcessorValueTreeState::ParameterLayout layout);

    static constexpr int maxDelaySamples = LatencyMute::maxLatencySamples;

    //==============================================================================
    juce::UndoManager undoManager;
    // Built without the undo manager: only gestures, preset loads and A/B switches record undo
    // steps (through gestureUndo), never the state's own copying of automated values.
    juce::AudioProcessorValueTreeState apvts;

private:
    GestureUndo gestureUndo;

public:
    juce::AudioParameterBool* bypassParameter = nullptr;
    PresetManager presetManager;
    ABCompare abCompare;
    LevelMeterSource outputMeter;
    AnalyzerFifo preAnalyzerFifo, postAnalyzerFifo;

private:
    juce::AudioBuffer<float> dryBuffer;
    DelayLine dryDelay;
    int dryCrossfadeSamples = 441;
    LinearSmoother bypassSmoother;
    LinearSmoother deltaSmoother;

public:
    std::atomic<bool> deltaEnabled{ false };

private:
    LoudnessMatcher loudnessMatcher;

public:
    std::atomic<float> matchGainDb{ 0.0f };
    std::atomic<bool> matchEnabled{ false };
    bool matchBypassActive = false;

private:
    bool savedMatchEnabled = false;
    int dryLatencySamples = 0;

protected:
    // Read by the plug-in at the start of processDsp to reset and snap its own state.
    bool firstBlockAfterReset = true;

private:
    std::atomic<bool> resetRequested{ false };
    bool snapBypassNextBlock = true;
    LatencyMute latencyMute;
    GapDetector gapDetector;
    DiscontinuityRepair repair;
    std::atomic<bool> prepared{ false };
    std::atomic<bool> preparing{ false };

protected:
    // Wall-clock milliseconds for gap detection; tests replace it to simulate pauses.
    virtual juce::uint32 nowMilliseconds() const { return juce::Time::getMillisecondCounter(); }

private:
    // The block's channels that the dry path, the mix and delta work on, side by side.
    struct BlockChannels
    {
        static constexpr int maxChannels = 32; // the main bus is mono or stereo; this bounds the tables
        int count = 0;
        int numSamples = 0;
        // Only the first count entries are set: a block does not pay for clearing the rest.
        float* out[maxChannels];
        float* dry[maxChannels];
    };

    bool isBypassOn() const noexcept { return bypassParameter->get(); }
    bool isDrySignalAudible() const noexcept;
    void restartAfterReset() noexcept;
    juce::int64 readHostPosition() const;

    void handleResetRequest (juce::uint32 nowMs) noexcept;
    void handleGap (juce::uint32 nowMs, juce::int64 hostPosition) noexcept;
    // Clears the output channels beyond the inputs; returns how many of the buffer's channels the main
    // bus has.
    int clearExtraOutputs (juce::AudioBuffer<float>& buffer) noexcept;
    // The block's main and dry channels, as many as both have.
    BlockChannels blockChannels (juce::AudioBuffer<float>& main) noexcept;
    const juce::AudioBuffer<float>* referToSidechain (juce::AudioBuffer<float>& buffer,
                                                      juce::AudioBuffer<float>& sidechainView);
    void writeDryPath (const BlockChannels& channels, bool bypassOn) noexcept;
    float updateBypassTarget (bool bypassOn) noexcept;
    void processAudibleBlock (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                              const BlockChannels& channels, float bypassTarget);
    void mixWithDry (const BlockChannels& channels, float bypassTarget) noexcept;
    void processBypassedBlock (juce::AudioBuffer<float>& main, const BlockChannels& channels);
    void applyDelta (const BlockChannels& channels) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZellProcessor)
};
} // namespace zell
