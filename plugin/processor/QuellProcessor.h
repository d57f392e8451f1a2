#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/processor/base/ZellProcessor.h"
#include "framework/processor/dsp/CpuFeatures.h"
#include "framework/processor/dsp/DelayLine.h"
#include "plugin/processor/BandShapeFade.h"
#include "plugin/processor/HistoryInterval.h"
#include "plugin/processor/OutputBlend.h"
#include "plugin/processor/dsp/detector/Detector.h"
#include "plugin/processor/dsp/detector/GainComputer.h"
#include "plugin/processor/dsp/filters/Biquad.h"
#include "plugin/processor/dsp/filters/DynamicFilter.h"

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

    // Gain-reduction history: the audio thread writes, the screen reads once per frame.
    juce::AbstractFifo historyFifo{ historyCapacity };
    std::array<HistoryPoint, historyCapacity> historyBuffer{};

    // The last block's deepest gain change in dB (0 or negative), 0 after a bypassed block.
    std::atomic<float> gainReductionDb{ 0.0f };

protected:
    // What the block step settles for the block's samples.
    struct BlockSettings
    {
        int numChannels, numSamples;
        bool bandOn, ramping, relative, external;
        float fadeStep;
        float belowKneeSquared; // a level's squared ratio (or square) at or below this is short of the knee
        GainComputerSettings gainSettings;
        DetectorCoefficients coefficients;
    };

    // The block step: after a reset everything starts afresh; then the lookahead, the band edges and shape,
    // the detector's and the gain computer's settings and the smoothers' targets for this block.
    BlockSettings beginBlock (const juce::AudioBuffer<float>& main) noexcept;

    // Steps shared by every form of the per-sample path. stepBandEdgeRamp is advanceBandEdgeRamp on the
    // ramp's own smoothers and counter, then redesignBandEdges when that is due.
    void stepBandEdgeRamp (bool bandOn) noexcept;
    void redesignBandEdges (bool bandOn) noexcept;
    bool redesignChangesAnything (bool bandOn) const noexcept; // false once the ramp has settled
    SampleControls nextControls() noexcept;
    bool controlsSteady() const noexcept; // whether nextControls gives the same until a block step
    void writeHistoryRecord (float gainReductionDb) noexcept;

    // Audio-thread state from prepareDsp on.
    double sampleRate = 44100.0;
    zell::DelayLine lookaheadLine;
    Biquad highPassDetector, highPassAudio, lowPassDetector, lowPassAudio;
    DynamicFilter dynamicFilter, fadingFilter;
    BandShapeFade bandShapeFade;
    Detector detector;
    GainComputer gainComputer;
    HistoryInterval historyInterval;

    // Whether the optimised path runs in its AVX2 and FMA form: from the start where the CPU has them.
    bool useAvx2Form = zell::cpuHasAvx2AndFma();

private:
    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using MultiplicativeSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    template <typename Smoother>
    void setTargetOrSnap (Smoother& smoother, float value) noexcept;
    bool advanceBandEdgeRamp (MultiplicativeSmoother& from, MultiplicativeSmoother& to, int& counter) noexcept;
    int lookaheadSamples() const noexcept;
    const DetectorCoefficients& detectorCoefficients() noexcept;
    void redesignCrossovers (float from, float to, bool force) noexcept;
    void updateCrossover (float from, float to, bool force) noexcept;
    void updateLookahead (bool snap) noexcept;
    bool updateBandEdges (bool bandOn, bool shapeChanged) noexcept;
    void updateBandShape (bool bandOn, bool snap) noexcept;

    // The optimised per-sample path (QuellSamplePath.cpp).
    struct Chunk;
    struct ChunkDesigns;
    struct ChunkFilters;
    struct DetectorSource;
    template <int NumChannels>
    float processSamplesFor (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                             const BlockSettings& block) noexcept;
    template <int NumChannels, bool Ramping>
    float processSamplesAvx2 (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                              const BlockSettings& block) noexcept;
    template <int NumChannels, bool Ramping>
    float processSamples (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                          const BlockSettings& block) noexcept;
    template <bool Ramping>
    void planChunk (ChunkDesigns& designs, int count, bool bandOn) noexcept;
    template <int NumChannels, bool Ramping>
    void processChunk (Chunk& chunk, ChunkDesigns& designs, DeepestChange& change, const DetectorSource& source,
                       int start, const BlockSettings& block, bool audioBandHeard) noexcept;
    template <int NumChannels, bool Ramping>
    void detectChunk (Chunk& chunk, const ChunkDesigns& designs, const DetectorSource& source, int start,
                      const BlockSettings& block) noexcept;
    template <int NumChannels>
    void targetChunk (Chunk& chunk, const BlockSettings& block) noexcept;
    template <int NumChannels, bool Ramping>
    void gainChunk (Chunk& chunk, const ChunkDesigns& designs, const BlockSettings& block) noexcept;
    template <int NumChannels, bool Ramping>
    void filterChunk (Chunk& chunk, DeepestChange& change, const ChunkDesigns& designs, const BlockSettings& block,
                      bool audioBandHeard) noexcept;
    template <int NumChannels>
    void filterSample (Chunk& chunk, ChunkFilters& filters, DeepestChange& change, int j, const BlockSettings& block,
                       bool audioBandHeard) noexcept;
    void delayChunk (Chunk& chunk, float* const (&channels)[2], int numChannels, int start) noexcept;
    void restartAudioBand (int numChannels, bool bandOn) noexcept;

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
    juce::AudioParameterBool* listen = nullptr;
    juce::AudioParameterBool* externalSc = nullptr;

    // During a band-edge ramp the crossovers are redesigned every 8th sample.
    static constexpr int rampUpdateInterval = 8;
    float designedFrom = -1.0f, designedTo = -1.0f;
    float rampFrom = 0.0f, rampTo = 0.0f; // the edges of the ramp's current sample
    bool lastBandOn = false;
    int updateCounter = 0;
    DetectorCoefficients coefficients;
    float coefficientsRelease = -1.0f;
    double coefficientsRate = 0.0;
    MultiplicativeSmoother fromSmoother, toSmoother;
    LinearSmoother wideSmoother, listenSmoother, mixSmoother;
    MultiplicativeSmoother outputGainSmoother;
    // The optimised path rests the listen band's sections while Listen is unheard; they restart from the
    // last delayed samples.
    bool audioBandResting = false;
    static constexpr int audioBandHistoryLength = 256;
    std::array<std::array<float, audioBandHistoryLength>, 2> audioBandHistory{};
    int audioBandHistoryPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellProcessor)
};

// The two steps below run once a sample in the per-sample loops, so they are inline.

// During a band-edge ramp, once a sample: the edges one step on, and every 8th sample (and at the ramp's
// end) the crossovers and the dynamic filter at the new edges.
inline void QuellProcessor::stepBandEdgeRamp (bool bandOn) noexcept
{
    if (advanceBandEdgeRamp (fromSmoother, toSmoother, updateCounter))
        redesignBandEdges (bandOn);
}

// The edges one step on, on the ramp's smoothers and counter wherever they are (the optimised path holds
// them in locals over a chunk); whether the filters are due at the new edges.
forcedinline bool QuellProcessor::advanceBandEdgeRamp (MultiplicativeSmoother& from, MultiplicativeSmoother& to,
                                                       int& counter) noexcept
{
    rampFrom = from.getNextValue();
    rampTo = to.getNextValue();
    // Kept modulo the interval (a power of two), so hours of automation never overflow it.
    static_assert ((rampUpdateInterval & (rampUpdateInterval - 1)) == 0);
    counter = (counter + 1) & (rampUpdateInterval - 1);
    return counter == 0 || (!from.isSmoothing() && !to.isSmoothing());
}

inline bool QuellProcessor::redesignChangesAnything (bool bandOn) const noexcept
{
    return rampFrom != designedFrom || rampTo != designedTo || !dynamicFilter.hasBand (rampFrom, rampTo, bandOn);
}

inline void QuellProcessor::redesignBandEdges (bool bandOn) noexcept
{
    redesignCrossovers (rampFrom, rampTo, false);
    dynamicFilter.setBand (rampFrom, rampTo, bandOn);
}

inline bool QuellProcessor::controlsSteady() const noexcept
{
    return !wideSmoother.isSmoothing() && !listenSmoother.isSmoothing() && !mixSmoother.isSmoothing() &&
           !outputGainSmoother.isSmoothing() && gainComputer.switchHold == 0;
}

forcedinline SampleControls QuellProcessor::nextControls() noexcept
{
    SampleControls controls;
    controls.wide = wideSmoother.getNextValue();
    controls.listen = listenSmoother.getNextValue();
    controls.mix = mixSmoother.getNextValue();
    controls.outputGain = outputGainSmoother.getNextValue();
    controls.holding = gainComputer.stepSwitchHold();
    return controls;
}
} // namespace quell
