#include "plugin/processor/QuellProcessor.h"

#include <cmath>

#include "plugin/processor/CrossoverBand.h"
#include "plugin/processor/DetectorStep.h"
#include "plugin/processor/DynamicFilterSections.h"
#include "plugin/processor/FastMath.h"
#include "plugin/processor/LevelDb.h"
#include "plugin/processor/MatchedDesign.h"
#include "plugin/processor/ParameterIds.h"
#include "plugin/processor/RelativeThreshold.h"
#include "plugin/processor/StereoDetector.h"
#include "plugin/processor/StereoSections.h"

namespace quell
{
namespace
{
template <typename Parameter>
Parameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = dynamic_cast<Parameter*> (state.getParameter (id));
    jassert (parameter != nullptr); // the layout built exactly these types
    return parameter;
}

// Band edges move over 15 ms, the Wide Band and Listen switches over 20 ms, Mix and Output over 50 ms.
constexpr double bandEdgeRampSeconds = 0.015;
constexpr double switchRampSeconds = 0.02;
constexpr double mixOutputRampSeconds = 0.05;
constexpr double lookaheadFadeSeconds = 0.01;
constexpr double bandShapeFadeSeconds = 0.02;
constexpr double maximumLookaheadSeconds = 0.01;
// "Frequency To" at or above this opens the band upwards: the reduction becomes a high shelf.
constexpr float openBandFrequency = 19999.0f;
// Crossovers and the dynamic filter stay below 0.45 of the sample rate, where the designs hold.
constexpr float edgeLimitFraction = 0.45f;
// During a band-edge ramp the crossovers are redesigned every 8th sample.
constexpr int rampUpdateInterval = 8;
constexpr double historyRecordsPerSecond = 120.0;
} // namespace

QuellProcessor::QuellProcessor()
    : ZellProcessor (createLayout(), "Quell", makeFactoryPresets(), Options{ true })
{
    threshold = findParameter<juce::AudioParameterFloat> (apvts, ids::threshold);
    range = findParameter<juce::AudioParameterFloat> (apvts, ids::range);
    frequency = findParameter<juce::AudioParameterFloat> (apvts, ids::frequency);
    frequencyHigh = findParameter<juce::AudioParameterFloat> (apvts, ids::frequencyHigh);
    lookahead = findParameter<juce::AudioParameterFloat> (apvts, ids::lookahead);
    release = findParameter<juce::AudioParameterFloat> (apvts, ids::release);
    link = findParameter<juce::AudioParameterFloat> (apvts, ids::link);
    mode = findParameter<juce::AudioParameterChoice> (apvts, ids::mode);
    detection = findParameter<juce::AudioParameterChoice> (apvts, ids::detection);
    mix = findParameter<juce::AudioParameterFloat> (apvts, ids::mix);
    output = findParameter<juce::AudioParameterFloat> (apvts, ids::output);
    listen = findParameter<juce::AudioParameterBool> (apvts, ids::listen);
    externalSc = findParameter<juce::AudioParameterBool> (apvts, ids::externalSc);
}

QuellProcessor::~QuellProcessor() = default;

// createEditor is defined with the editor (plugin/editor/QuellEditorFactory.cpp): the processor's code
// never includes the editor's.

//==============================================================================
int QuellProcessor::lookaheadSamples() const noexcept
{
    return juce::roundToInt ((float) sampleRate * (lookahead->get() * 0.001f));
}

int QuellProcessor::getWantedLatencySamples() const
{
    return lookahead != nullptr ? lookaheadSamples() : -1;
}

template <typename Smoother>
void QuellProcessor::setTargetOrSnap (Smoother& smoother, float value) noexcept
{
    if (firstBlockAfterReset)
        smoother.setCurrentAndTargetValue (value);
    else
        smoother.setTargetValue (value);
}

void QuellProcessor::prepareDsp (double newSampleRate, int)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // Room for 10 ms plus one sample, as a power of two: 512 samples at 48 kHz, 2048 at 192 kHz.
    const auto needed = (int) std::ceil (maximumLookaheadSeconds * sampleRate) + 1;
    lookaheadLine.prepare (2, juce::nextPowerOfTwo (needed + 1));
    lookaheadLine.clear();

    const auto delay = lookaheadSamples();
    lookaheadLine.jumpTo (delay);
    setLatencyAndDryDelay (delay);

    dynamicFilter.prepare (sampleRate);
    fadingFilter.prepare (sampleRate);
    bandFade = 1.0f;
    designedFrom = designedTo = -1.0f;

    fromSmoother.reset (sampleRate, bandEdgeRampSeconds);
    toSmoother.reset (sampleRate, bandEdgeRampSeconds);
    wideSmoother.reset (sampleRate, switchRampSeconds);
    listenSmoother.reset (sampleRate, switchRampSeconds);
    mixSmoother.reset (sampleRate, mixOutputRampSeconds);
    mixSmoother.setCurrentAndTargetValue (mix->get() / 100.0f);
    outputGainSmoother.reset (sampleRate, mixOutputRampSeconds);
    outputGainSmoother.setCurrentAndTargetValue (std::pow (10.0f, output->get() * 0.05f));

    historyDecimation = std::max (1, (int) std::floor (sampleRate / historyRecordsPerSecond));
    intervalGainReduction = 0.0f;
    intervalLeastMixedGain = 1.0f;
    historyCounter = 0;
}

void QuellProcessor::resetDsp()
{
    lookaheadLine.clear();
    for (auto* section : { &highPassDetector, &highPassAudio, &lowPassDetector, &lowPassAudio })
        section->reset();
    dynamicFilter.reset();
    fadingFilter.reset();
    for (auto& channel : audioBandHistory)
        channel.fill (0.0f);
    bandFade = 1.0f;

    detector.reset();
    gainComputer.reset (externalSc->get());
    updateCounter = 0;
}

void QuellProcessor::bypassedBlock (juce::AudioBuffer<float>&)
{
    gainReductionDb.store (0.0f, std::memory_order_relaxed);
}

//==============================================================================
void QuellProcessor::designHighPass (float from) noexcept
{
    designedFrom = from;
    const auto design = designMatchedBiquad (butterworthHighPass, from, sampleRate, from);
    highPassDetector.setCoefficients (design);
    highPassAudio.setCoefficients (design);
}

void QuellProcessor::designLowPass (float to) noexcept
{
    designedTo = to;
    const auto design = designMatchedBiquad (butterworthLowPass, to, sampleRate, to);
    lowPassDetector.setCoefficients (design);
    lowPassAudio.setCoefficients (design);
}

// Uses the block's band shape, which processDsp has already stored in lastBandOn.
void QuellProcessor::updateCrossover (float from, float to, bool force) noexcept
{
    if (force || from != designedFrom)
        designHighPass (from);
    if (force || to != designedTo)
        designLowPass (to);
    dynamicFilter.setBand (from, to, lastBandOn);
}

// The listen band's sections restart from the state they would hold had they kept running: the crossovers
// forget their past within a hundred samples or so (their poles lie within 0.96 of the origin per sample up to
// 192 kHz), so running them over the last delayed samples they missed rebuilds that state to well within
// 0.01 dB. Started from silence instead, they would be heard for a moment as Listen fades in.
void QuellProcessor::restartAudioBand (int numChannels, bool bandOn) noexcept
{
    highPassAudio.reset();
    lowPassAudio.reset();
    for (int k = 0; k < audioBandHistoryLength; ++k)
        for (int c = 0; c < numChannels; ++c)
            bandSample (
                highPassAudio, lowPassAudio, c,
                audioBandHistory[(size_t) c][(size_t) ((audioBandHistoryPosition + k) & (audioBandHistoryLength - 1))],
                bandOn);
}

// GainComputer::process up to the smoothed reduction, inline with its soft knee; the caller turns the
// reduction into a gain.
inline float QuellProcessor::nextReduction (int c, float levelDb, float linkedDb, const GainComputerSettings& settings,
                                            const DetectorCoefficients& coefficients, bool holdActive) noexcept
{
    constexpr float tinyReductionDb = 1.0e-15f; // as the gain computer's own

    auto& gainState = gainComputer.gainState;
    const float k = settings.link;
    const float over = (1.0f - k) * levelDb + k * linkedDb - settings.thresholdDb;
    // targetReductionDb, inline: the 6 dB soft knee with slope 0.8, never more than Range.
    const float knee = over > 3.0f     ? -0.8f * over
                       : over >= -3.0f ? -0.8f * (over + 3.0f) * (over + 3.0f) / 12.0f
                                       : 0.0f;
    const float target = std::max (0.0f, std::min (settings.rangeDb, -knee));
    float coefficient = target > gainState[c] ? coefficients.attack : coefficients.release;
    if (holdActive)
        coefficient = std::max (coefficients.hold, coefficient);
    const float state = target + (gainState[c] - target) * coefficient;
    gainState[c] = state < tinyReductionDb ? 0.0f : state;
    return gainState[c];
}

namespace
{
// The end of a channel's sample after the dynamic filter: Wide Band, Mix, Listen and Output.
inline float finishSample (float out, float y, float gain, float listenBand, float wide, float mixAmount,
                           float listenAmount, float outputGain) noexcept
{
    if (wide > 0.0f)
    {
        const float broadband = y * gain;
        out = wide >= 1.0f ? broadband : out + (broadband - out) * wide;
    }
    if (mixAmount < 1.0f)
        out = y + (out - y) * mixAmount;
    if (listenAmount >= 1.0f)
        out = listenBand;
    else if (listenAmount > 0.0f)
        out = out + (listenBand - out) * listenAmount;
    return out * outputGain;
}

// The dynamic filter on the channels' delayed samples, for gains given by their eighth roots. A filter
// at rest at a gain of exactly 1 passes its input bit for bit and stays at rest, so it is skipped; beside
// a channel that must run, it runs too, with the same exact result.
template <int NumChannels>
inline void runDynamicFilter (DynamicFilter& filter, const float (&y)[2], const float (&root)[2],
                              const bool (&unity)[2], float (&out)[2]) noexcept
{
    bool resting = true;
    for (int c = 0; c < NumChannels; ++c)
        resting = resting && unity[c] && DynamicFilterSections::atRest (filter, c);
    if (resting)
    {
        out[0] = y[0];
        out[1] = y[1];
        return;
    }
    const auto left = DynamicFilterSections::forRoot (filter, root[0]);
    if constexpr (NumChannels == 2)
    {
        const auto right = root[1] == root[0] ? left : DynamicFilterSections::forRoot (filter, root[1]);
        stereo::process (filter, left, right, y, out);
    }
    else
    {
        out[0] = (float) left.process (filter, 0, y[0]);
    }
}
} // namespace

// The per-sample path. Plain is the form the design is written in, kept as the reference the tests
// hold the optimised form to. The optimised form
// - takes no logarithm while every channel's band is clearly below the knee, where the reduction's
//   target is 0 whatever the exact levels, and fast logarithms and powers otherwise;
// - works out one eighth root of the gain per distinct reduction, and the gain and the filter's
//   coefficients from it, shared by linked channels;
// - skips the dynamic filter where it is at rest at a gain of exactly 1, where it passes its input
//   bit for bit;
// - tracks the deepest change under "Mix" as the least linear gain and takes its level once a record;
// - rests the listen band while it is unheard;
// - with two channels, runs both channels' filters and envelopes side by side in SSE2 registers,
//   with the scalar arithmetic in each lane.
template <bool Plain, int NumChannels, bool Ramping>
float QuellProcessor::processSamples (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                      const BlockSettings& block) noexcept
{
    const auto [blockChannels, numSamples, bandOn, blockRamping, relative, external, fadeStep, belowKneeSquared,
                settings, coefficients] = block;
    juce::ignoreUnused (blockChannels, blockRamping);
    // Fixed at compile time, so that the channel loops unroll and the per-channel state can stay in registers.
    constexpr int numChannels = NumChannels;
    constexpr bool ramping = Ramping;
    constexpr float floorDb = -120.0f;
    float blockDeepest = 0.0f;
    float blockLeastMixedGain = 1.0f;
    float level[2] = { floorDb, floorDb };
    float detectorBand[2] = {};
    float* const channels[2] = { numChannels > 0 ? main.getWritePointer (0) : nullptr,
                                 numChannels > 1 ? main.getWritePointer (1) : nullptr };

    // The key's channels for the detector: channel min (c, channels - 1) of a usable sidechain. Samples
    // beyond a key shorter than the block are silence.
    const float* keyChannels[2] = { nullptr, nullptr };
    int keyLength = 0;
    if (external && sidechain != nullptr && sidechain->getNumChannels() > 0)
    {
        keyLength = sidechain->getNumSamples();
        for (int c = 0; c < numChannels; ++c)
            keyChannels[c] = sidechain->getReadPointer (std::min (c, sidechain->getNumChannels() - 1));
    }

    // The listen band of the audio is only heard while Listen is on; otherwise its two sections rest.
    const bool audioBandHeard = Plain || listenSmoother.isSmoothing() || listenSmoother.getTargetValue() > 0.0f;
    if (audioBandHeard && audioBandResting)
        restartAudioBand (numChannels, bandOn);
    audioBandResting = !audioBandHeard;

    // The block runs in chunks: first the lookahead line over the chunk, then the de-esser into a local
    // buffer, then the copy back. The sample loop thus makes no call into another file and stores nothing
    // through the host's pointers, so the compiler need not reload the filters' and followers' state after
    // every sample. The order of every operation is unchanged.
    constexpr int chunkLength = 64;
    float delayed[2][chunkLength];
    float outputs[2][chunkLength];
    float records[chunkLength];

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const int count = std::min (chunkLength, numSamples - start);
        for (int j = 0; j < count; ++j)
        {
            for (int c = 0; c < numChannels; ++c)
                delayed[c][j] = lookaheadLine.pushAndRead (c, channels[c][start + j]);
            lookaheadLine.advance();
        }
        for (int c = 0; c < numChannels; ++c)
            for (int j = 0; j < count; ++j)
                audioBandHistory[(size_t) c][(size_t) ((audioBandHistoryPosition + j) & (audioBandHistoryLength - 1))] =
                    delayed[c][j];
        audioBandHistoryPosition = (audioBandHistoryPosition + count) & (audioBandHistoryLength - 1);

        // The stereo detector's envelopes stay in registers for the chunk (built for mono and Plain too, unused).
        StereoDetector stereoDetector (detector);
        int numRecords = 0;
        for (int j = 0; j < count; ++j)
        {
            const int i = start + j;
            if constexpr (ramping)
            {
                const float rampFrom = fromSmoother.getNextValue();
                const float rampTo = toSmoother.getNextValue();
                // Kept modulo the interval, so hours of automation never overflow it.
                updateCounter = (updateCounter + 1) % rampUpdateInterval;
                if (updateCounter == 0 || (!fromSmoother.isSmoothing() && !toSmoother.isSmoothing()))
                {
                    if (rampFrom != designedFrom)
                        designHighPass (rampFrom);
                    if (rampTo != designedTo)
                        designLowPass (rampTo);
                    dynamicFilter.setBand (rampFrom, rampTo, bandOn);
                }
            }

            if constexpr (Plain)
            {
                for (int c = 0; c < numChannels; ++c)
                {
                    const float x = detectorInput (main, sidechain, external, c, i);
                    const float b = bandSample (highPassDetector, lowPassDetector, c, x, bandOn);
                    detectorBand[c] = b;
                    level[c] = detector.process (c, x, b, coefficients, relative);
                }
            }
            else
            {
                float x[2] = {};
                for (int c = 0; c < numChannels; ++c)
                    x[c] = !external       ? cleanDetectorSample (channels[c][i])
                           : i < keyLength ? cleanDetectorSample (keyChannels[c][i])
                                           : 0.0f;
                // Linked or not, while no channel's blend of levels reaches the knee the floor serves as well
                // as the exact levels: every target is 0.
                if constexpr (numChannels == 2)
                {
                    stereo::bandSamples (highPassDetector, lowPassDetector, x, bandOn, detectorBand);
                    stereoDetector.follow (x, detectorBand, coefficients);
                    if (stereoDetector.bothBelow (relative, belowKneeSquared))
                        level[0] = level[1] = floorDb;
                    else
                        stereoDetector.levels (relative, level);
                }
                else
                {
                    detectorBand[0] = bandSample (highPassDetector, lowPassDetector, 0, x[0], bandOn);
                    followEnvelopes (detector, 0, x[0], detectorBand[0], coefficients);
                    level[0] = levelBelow (detector, 0, relative, belowKneeSquared)
                                   ? floorDb
                                   : levelFromEnvelopes (detector, 0, relative);
                }
            }
            const float linked = linkedLevel (level, numChannels);

            const float wide = wideSmoother.getNextValue();
            float fadeWeight = 1.0f;
            const bool fading = bandFade < 1.0f;
            if (fading)
            {
                fadeWeight = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * bandFade);
                bandFade = std::min (bandFade + fadeStep, 1.0f);
            }
            const float listenAmount = listenSmoother.getNextValue();
            const float mixAmount = mixSmoother.getNextValue();
            const float outputGain = outputGainSmoother.getNextValue();
            const bool holding = gainComputer.stepSwitchHold();

            float deepest = 0.0f, leastMixedGain = 1.0f;
            if constexpr (Plain)
            {
                for (int c = 0; c < numChannels; ++c)
                {
                    const float gain = gainComputer.process (c, level[c], linked, settings, coefficients, holding);
                    deepest = std::min (deepest, effectiveChangeDb (gainComputer.gainState[c], gain, mixAmount));

                    const float y = delayed[c][j];
                    const float audioBand = bandSample (highPassAudio, lowPassAudio, c, y, bandOn);
                    float out = (float) dynamicFilter.process (c, y, gain);
                    if (fading)
                    {
                        const float old = (float) fadingFilter.process (c, y, gain);
                        out = old + (out - old) * fadeWeight;
                    }
                    outputs[c][j] = finishSample (out, y, gain, external ? detectorBand[c] : audioBand, wide, mixAmount,
                                                  listenAmount, outputGain);
                }
            }
            else
            {
                // Per channel the gain and its eighth root, from which the filter's coefficients follow.
                float root[2] = { 1.0f, 1.0f };
                float gains[2] = { 1.0f, 1.0f };
                bool unity[2] = { true, true };
                for (int c = 0; c < numChannels; ++c)
                {
                    const float reduction = nextReduction (c, level[c], linked, settings, coefficients, holding);
                    unity[c] = reduction == 0.0f;
                    if (c == 1 && reduction == gainComputer.gainState[0])
                    {
                        root[1] = root[0];
                        gains[1] = gains[0];
                    }
                    else if (reduction > 0.0f)
                    {
                        root[c] = DynamicFilterSections::eighthRootOfGain (reduction);
                        const float square = root[c] * root[c], fourth = square * square;
                        gains[c] = fourth * fourth;
                    }
                    if (mixAmount < 1.0f)
                        leastMixedGain = std::min (leastMixedGain, mixAmount * gains[c] + (1.0f - mixAmount));
                    else
                        deepest = std::min (deepest, -reduction);
                }

                float y[2] = {}, audioBand[2] = {}, filtered[2] = {};
                for (int c = 0; c < numChannels; ++c)
                    y[c] = delayed[c][j];
                if (audioBandHeard)
                {
                    if constexpr (numChannels == 2)
                        stereo::bandSamples (highPassAudio, lowPassAudio, y, bandOn, audioBand);
                    else
                        audioBand[0] = bandSample (highPassAudio, lowPassAudio, 0, y[0], bandOn);
                }

                runDynamicFilter<numChannels> (dynamicFilter, y, root, unity, filtered);
                if (fading)
                {
                    float old[2] = {};
                    runDynamicFilter<numChannels> (fadingFilter, y, root, unity, old);
                    for (int c = 0; c < numChannels; ++c)
                        filtered[c] = old[c] + (filtered[c] - old[c]) * fadeWeight;
                }

                for (int c = 0; c < numChannels; ++c)
                    outputs[c][j] =
                        finishSample (filtered[c], y[c], gains[c], external ? detectorBand[c] : audioBand[c], wide,
                                      mixAmount, listenAmount, outputGain);
            }

            // The deepest change is a running minimum, for the block and for the record; the mixed gains
            // keep theirs apart until a level in dB is needed, which is the same by monotony.
            blockDeepest = std::min (blockDeepest, deepest);
            intervalGainReduction = std::min (intervalGainReduction, deepest);
            blockLeastMixedGain = std::min (blockLeastMixedGain, leastMixedGain);
            intervalLeastMixedGain = std::min (intervalLeastMixedGain, leastMixedGain);
            if (++historyCounter >= historyDecimation)
            {
                records[numRecords++] = std::min (intervalGainReduction, levelDb (intervalLeastMixedGain));
                intervalGainReduction = 0.0f;
                intervalLeastMixedGain = 1.0f;
                historyCounter = 0;
            }
        }

        if constexpr (!Plain && numChannels == 2)
            stereoDetector.storeTo (detector);
        for (int c = 0; c < numChannels; ++c)
            std::copy (outputs[c], outputs[c] + count, channels[c] + start);
        for (int r = 0; r < numRecords; ++r)
        {
            // A full FIFO drops the record: the screen is behind, and the audio thread never waits.
            const auto scope = historyFifo.write (1);
            if (scope.blockSize1 > 0)
                historyBuffer[(size_t) scope.startIndex1].gainReductionDb = records[r];
            else if (scope.blockSize2 > 0)
                historyBuffer[(size_t) scope.startIndex2].gainReductionDb = records[r];
        }
    }

    return std::min (blockDeepest, levelDb (blockLeastMixedGain));
}

template <bool Plain, int NumChannels>
float QuellProcessor::processSamplesFor (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                         const BlockSettings& block) noexcept
{
    return block.ramping ? processSamples<Plain, NumChannels, true> (main, sidechain, block)
                         : processSamples<Plain, NumChannels, false> (main, sidechain, block);
}

//==============================================================================
void QuellProcessor::processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain)
{
    const int numChannels = std::min (main.getNumChannels(), 2);
    const int numSamples = main.getNumSamples();
    const bool snap = firstBlockAfterReset;

    if (snap)
        resetDsp();

    // Lookahead: a change fades over 10 ms and is reported to the host at once.
    const int delay = lookaheadSamples();
    const int targetDelay =
        lookaheadLine.getPendingDelay() >= 0 ? lookaheadLine.getPendingDelay() : lookaheadLine.getDelay();
    if (delay != targetDelay)
    {
        if (snap)
            lookaheadLine.jumpTo (delay);
        else
            lookaheadLine.setDelay (delay, juce::roundToInt (lookaheadFadeSeconds * sampleRate));
        setLatencyAndDryDelay (delay);
    }

    // Band edges.
    const bool bandOn = frequencyHigh->get() < openBandFrequency;
    const float limit = edgeLimitFraction * (float) sampleRate;
    const float from = std::min (limit, frequency->get());
    const float to = std::min (limit, std::max (frequencyHigh->get(), 1.2f * from));

    if (designedFrom < 0.0f)
    {
        fromSmoother.setCurrentAndTargetValue (from);
        toSmoother.setCurrentAndTargetValue (to);
    }
    else
    {
        setTargetOrSnap (fromSmoother, from);
        setTargetOrSnap (toSmoother, to);
    }

    // Band shape: a change crossfades from the old filter to the new one over 20 ms.
    const bool shapeChanged = bandOn != lastBandOn;
    if (shapeChanged && !snap)
    {
        if (bandFade < 1.0f)
        {
            // Flipped back while the last change still fades: the fading filter already has the shape
            // we return to and a running state, so the two swap roles and the fade position is mirrored.
            // Throwing the fading filter away would jump the output.
            std::swap (dynamicFilter, fadingFilter);
            bandFade = 1.0f - bandFade;
        }
        else
        {
            fadingFilter = dynamicFilter;
            dynamicFilter.reset();
            bandFade = 0.0f;
        }
    }
    else if (snap)
    {
        bandFade = 1.0f;
    }

    lastBandOn = bandOn;
    const bool ramping = fromSmoother.isSmoothing() || toSmoother.isSmoothing();
    if (ramping)
    {
        if (shapeChanged)
            dynamicFilter.setBand (fromSmoother.getCurrentValue(), toSmoother.getCurrentValue(), bandOn);
    }
    else
    {
        updateCrossover (from, to, shapeChanged);
    }
    const float fadeStep = (float) (1.0 / (bandShapeFadeSeconds * sampleRate));

    // Per-block settings of the detector and the gain computer.
    const bool relative = detection->getIndex() == 1;
    GainComputerSettings settings;
    settings.thresholdDb = relative ? relativeThreshold (threshold->get()) : threshold->get();
    settings.rangeDb = range->get();
    settings.link = link->get() / 100.0f;
    const auto coefficients = DetectorCoefficients::make (sampleRate, release->get());

    setTargetOrSnap (wideSmoother, mode->getIndex() == 1 ? 1.0f : 0.0f);
    setTargetOrSnap (listenSmoother, listen->get() ? 1.0f : 0.0f);
    setTargetOrSnap (mixSmoother, mix->get() / 100.0f);
    setTargetOrSnap (outputGainSmoother, std::pow (10.0f, output->get() * 0.05f));

    const bool external = externalSc->get();
    gainComputer.updateSwitchHold (external, sampleRate);

    // Levels this far below the threshold sit below the knee, with 0.01 dB to spare, as a squared ratio.
    constexpr float kneeMarginDb = 3.01f;
    const float belowKneeSquared = std::pow (10.0f, (settings.thresholdDb - kneeMarginDb) * 0.1f);

    BlockSettings block{ numChannels, numSamples, bandOn,           ramping,  relative,
                         external,    fadeStep,   belowKneeSquared, settings, coefficients };
    const float blockDeepest = numChannels == 0 ? 0.0f
                               : plainReference
                                   ? (numChannels == 1 ? processSamplesFor<true, 1> (main, sidechain, block)
                                                       : processSamplesFor<true, 2> (main, sidechain, block))
                                   : (numChannels == 1 ? processSamplesFor<false, 1> (main, sidechain, block)
                                                       : processSamplesFor<false, 2> (main, sidechain, block));

    gainReductionDb.store (blockDeepest, std::memory_order_relaxed);
}
} // namespace quell
