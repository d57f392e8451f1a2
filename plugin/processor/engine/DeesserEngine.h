#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

#include "framework/processor/dsp/CpuFeatures.h"
#include "framework/processor/dsp/DelayLine.h"
#include "plugin/processor/dsp/detector/Detector.h"
#include "plugin/processor/dsp/detector/GainComputer.h"
#include "plugin/processor/dsp/filters/Biquad.h"
#include "plugin/processor/dsp/filters/DynamicFilter.h"
#include "plugin/processor/engine/BandShapeFade.h"
#include "plugin/processor/engine/DeepestChange.h"
#include "plugin/processor/engine/DeesserSettings.h"
#include "plugin/processor/engine/HistoryInterval.h"
#include "plugin/processor/engine/HistoryWriter.h"
#include "plugin/processor/engine/OutputBlend.h"

namespace quell
{
// The de-esser's signal path: a band detector with matched crossovers, absolute or relative detection, the
// soft-knee gain computer, the lookahead, the dynamic bell or shelf or the wide-band gain, Stereo Link, Mix,
// Listen, the external key and Output, on up to two channels in place. Settings come in with each block;
// the block's deepest gain change comes out, and the gain-reduction history goes to its writer. Nothing in
// process allocates or locks.
class DeesserEngine
{
public:
    explicit DeesserEngine (HistoryWriter historyWriter) noexcept;

    // Sizes the lookahead line for 10 ms at this rate (the one allocation) and the ramps; the next block starts
    // afresh. The engine works in chunks of its own on any block length, so the rate is all it needs.
    void prepare (double sampleRate);

    // The next block starts afresh: every filter, envelope and delayed sample cleared, every smoother and the
    // lookahead at its setting at once, no crossfade.
    void reset() noexcept;

    // One block in place on the first two channels of main (more are left as they are); the detector hears
    // sidechain instead with "External Sidechain" on, silence when it is null or has no channels. Returns the
    // block's deepest gain change in dB (0 or negative), taken after "Mix".
    float process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                   const DeesserSettings& settings) noexcept;

    // Whether the last block moved the lookahead delay (at once or crossfaded): the latency has changed.
    bool movedLookahead() const noexcept { return lookaheadMoved; }

    double getSampleRate() const noexcept { return sampleRate; }

    // Whether the optimised path runs in its AVX2 and FMA form: from the start where the CPU has them.
    bool useAvx2Form = zell::cpuHasAvx2AndFma();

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
    BlockSettings beginBlock (const juce::AudioBuffer<float>& main, const DeesserSettings& settings) noexcept;

    // Steps shared by every form of the per-sample path. stepBandEdgeRamp is advanceBandEdgeRamp on the
    // ramp's own smoothers and counter, then redesignBandEdges when that is due.
    void stepBandEdgeRamp (bool bandOn) noexcept;
    void redesignBandEdges (bool bandOn) noexcept;
    bool redesignChangesAnything (bool bandOn) const noexcept; // false once the ramp has settled
    SampleControls nextControls() noexcept;
    bool controlsSteady() const noexcept; // whether nextControls gives the same until a block step
    void writeHistoryRecord (float gainReductionDb) noexcept { history.write (gainReductionDb); }

    // Audio-thread state from prepare on.
    double sampleRate = 44100.0;
    zell::DelayLine lookaheadLine;
    Biquad highPassDetector, highPassAudio, lowPassDetector, lowPassAudio;
    DynamicFilter dynamicFilter, fadingFilter;
    BandShapeFade bandShapeFade;
    Detector detector;
    GainComputer gainComputer;
    HistoryInterval historyInterval;

private:
    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using MultiplicativeSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    template <typename Smoother>
    void setTargetOrSnap (Smoother& smoother, float value) noexcept;
    bool advanceBandEdgeRamp (MultiplicativeSmoother& from, MultiplicativeSmoother& to, int& counter) noexcept;
    void clearState (bool externalSidechainOn) noexcept;
    const DetectorCoefficients& detectorCoefficients (float releaseMs) noexcept;
    void redesignCrossovers (float from, float to, bool force) noexcept;
    void updateCrossover (float from, float to, bool force) noexcept;
    void updateLookahead (int delay) noexcept;
    bool updateBandEdges (const DeesserSettings& settings, bool bandOn, bool shapeChanged) noexcept;
    void updateBandShape (bool bandOn) noexcept;

    // The optimised per-sample path (DeesserEngineSamplePath.cpp).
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

    HistoryWriter history;

    // Set by prepare and reset; the next block's step starts afresh and clears it.
    bool startAfresh = true;
    bool lookaheadMoved = false;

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
};

// The two steps below run once a sample in the per-sample loops, so they are inline.

// During a band-edge ramp, once a sample: the edges one step on, and every 8th sample (and at the ramp's
// end) the crossovers and the dynamic filter at the new edges.
inline void DeesserEngine::stepBandEdgeRamp (bool bandOn) noexcept
{
    if (advanceBandEdgeRamp (fromSmoother, toSmoother, updateCounter))
        redesignBandEdges (bandOn);
}

// The edges one step on, on the ramp's smoothers and counter wherever they are (the optimised path holds
// them in locals over a chunk); whether the filters are due at the new edges.
forcedinline bool DeesserEngine::advanceBandEdgeRamp (MultiplicativeSmoother& from, MultiplicativeSmoother& to,
                                                      int& counter) noexcept
{
    rampFrom = from.getNextValue();
    rampTo = to.getNextValue();
    // Kept modulo the interval (a power of two), so hours of automation never overflow it.
    static_assert ((rampUpdateInterval & (rampUpdateInterval - 1)) == 0);
    counter = (counter + 1) & (rampUpdateInterval - 1);
    return counter == 0 || (!from.isSmoothing() && !to.isSmoothing());
}

inline bool DeesserEngine::redesignChangesAnything (bool bandOn) const noexcept
{
    return rampFrom != designedFrom || rampTo != designedTo || !dynamicFilter.hasBand (rampFrom, rampTo, bandOn);
}

inline void DeesserEngine::redesignBandEdges (bool bandOn) noexcept
{
    redesignCrossovers (rampFrom, rampTo, false);
    dynamicFilter.setBand (rampFrom, rampTo, bandOn);
}

inline bool DeesserEngine::controlsSteady() const noexcept
{
    return !wideSmoother.isSmoothing() && !listenSmoother.isSmoothing() && !mixSmoother.isSmoothing() &&
           !outputGainSmoother.isSmoothing() && gainComputer.switchHold == 0;
}

forcedinline SampleControls DeesserEngine::nextControls() noexcept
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
