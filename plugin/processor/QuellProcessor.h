#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/dsp/DelayLine.h"
#include "framework/processor/base/ZellProcessor.h"
#include "plugin/processor/Biquad.h"
#include "plugin/processor/Detector.h"
#include "plugin/processor/DynamicFilter.h"
#include "plugin/processor/GainComputer.h"

namespace quell
{
// One record of the gain-reduction history the screen draws: the deepest gain change of the
// record's interval in dB (0 or negative).
struct HistoryPoint
{
    float gainReductionDb = 0.0f;
};

// The de-esser: its 13 parameters, its factory presets and its signal path, on the framework's
// processor base (buses, bypass, dry path, delta, Match, meters, state, presets).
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

    // Runs the per-sample path in the plain form it is designed in, for tests that hold the optimised
    // form to it. Set before processing starts.
    bool plainReference = false;

private:
    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using MultiplicativeSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    template <typename Smoother>
    void setTargetOrSnap (Smoother& smoother, float value) noexcept;
    void updateCrossover (float from, float to, bool force) noexcept;
    void designHighPass (float from) noexcept;
    void designLowPass (float to) noexcept;
    int lookaheadSamples() const noexcept;
    void restartAudioBand (int numChannels, bool bandOn) noexcept;

    struct BlockSettings
    {
        int numChannels, numSamples;
        bool bandOn, ramping, relative, external;
        float fadeStep;
        float belowKneeSquared; // a level's squared ratio (or square) below this is short of the knee
        GainComputerSettings gainSettings;
        DetectorCoefficients coefficients;
    };
    template <bool Plain, int NumChannels, bool Ramping>
    float processSamples (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                          const BlockSettings& block) noexcept;
    template <bool Plain, int NumChannels>
    float processSamplesFor (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                             const BlockSettings& block) noexcept;
    float nextReduction (int channel, float levelDb, float linkedDb, const GainComputerSettings& settings,
                         const DetectorCoefficients& coefficients, bool holdActive) noexcept;

    // Parameter pointers, written once in the constructor.
    juce::AudioParameterFloat* threshold = nullptr;
    juce::AudioParameterFloat* range = nullptr;
    juce::AudioParameterFloat* frequency = nullptr;
    juce::AudioParameterFloat* frequencyHigh = nullptr;
    juce::AudioParameterFloat* lookahead = nullptr;
    juce::AudioParameterFloat* release = nullptr;
    juce::AudioParameterFloat* link = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterChoice* detection = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* output = nullptr;

    LinearSmoother mixSmoother;
    MultiplicativeSmoother outputGainSmoother;

    juce::AudioParameterBool* listen = nullptr;
    juce::AudioParameterBool* externalSc = nullptr;

    // Audio-thread state from prepareDsp on.
    double sampleRate = 44100.0;
    zell::DelayLine lookaheadLine;
    Biquad highPassDetector, highPassAudio, lowPassDetector, lowPassAudio;
    DynamicFilter dynamicFilter, fadingFilter;
    float bandFade = 1.0f;
    float designedFrom = -1.0f, designedTo = -1.0f;
    bool lastBandOn = false;
    int updateCounter = 0;
    MultiplicativeSmoother fromSmoother, toSmoother;
    // Band and wide peaks, mean squares and histories; the smoothed reductions, "External Sidechain"
    // as last seen and the switch hold.
    Detector detector;
    GainComputer gainComputer;
    LinearSmoother wideSmoother, listenSmoother;
    bool audioBandResting = false;
    // The last delayed samples, from which the listen band's sections restart after resting.
    static constexpr int audioBandHistoryLength = 256;
    std::array<std::array<float, audioBandHistoryLength>, 2> audioBandHistory{};
    int audioBandHistoryPosition = 0;

public:
    // Gain-reduction history: the audio thread writes, the screen reads once per frame.
    juce::AbstractFifo historyFifo{ historyCapacity };
    std::array<HistoryPoint, historyCapacity> historyBuffer{};

private:
    int historyDecimation = 400;
    int historyCounter = 0;
    float intervalGainReduction = 0.0f;
    // The optimised path's share of the interval under "Mix": the least mixed linear gain, whose level in
    // dB is the deepest change, so the logarithm is taken once a record instead of once a sample.
    float intervalLeastMixedGain = 1.0f;

public:
    // The last block's deepest gain change in dB (0 or negative), 0 after a bypassed block.
    std::atomic<float> gainReductionDb{ 0.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellProcessor)
};
} // namespace quell
