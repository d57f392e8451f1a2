#include "plugin/processor/engine/DeesserEngine.h"

#include <cmath>

#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/dsp/filters/BandRules.h"
#include "plugin/processor/dsp/filters/MatchedDesign.h"

namespace quell
{
namespace
{
// Band edges move over 15 ms, the Wide Band and Listen switches over 20 ms, Mix and Output over 50 ms.
constexpr double bandEdgeRampSeconds = 0.015;
constexpr double switchRampSeconds = 0.02;
constexpr double mixOutputRampSeconds = 0.05;
constexpr double lookaheadFadeSeconds = 0.01;
constexpr double bandShapeFadeSeconds = 0.02;
constexpr double maximumLookaheadSeconds = 0.01;

float decibelsToGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels * 0.05f);
}
} // namespace

DeesserEngine::DeesserEngine (HistoryWriter historyWriter) noexcept
    : history (historyWriter)
{
}

template <typename Smoother>
void DeesserEngine::setTargetOrSnap (Smoother& smoother, float value) noexcept
{
    if (startAfresh)
        smoother.setCurrentAndTargetValue (value);
    else
        smoother.setTargetValue (value);
}

void DeesserEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // Room for 10 ms plus one sample, as a power of two: 512 samples at 48 kHz, 2048 at 192 kHz.
    const auto needed = (int) std::ceil (maximumLookaheadSeconds * sampleRate) + 1;
    lookaheadLine.prepare (2, juce::nextPowerOfTwo (needed + 1));
    lookaheadLine.clear();

    dynamicFilter.prepare (sampleRate);
    fadingFilter.prepare (sampleRate);
    bandShapeFade.finish();
    designedFrom = designedTo = -1.0f;

    fromSmoother.reset (sampleRate, bandEdgeRampSeconds);
    toSmoother.reset (sampleRate, bandEdgeRampSeconds);
    wideSmoother.reset (sampleRate, switchRampSeconds);
    listenSmoother.reset (sampleRate, switchRampSeconds);
    mixSmoother.reset (sampleRate, mixOutputRampSeconds);
    outputGainSmoother.reset (sampleRate, mixOutputRampSeconds);

    historyInterval.prepare (sampleRate);
    startAfresh = true;
}

void DeesserEngine::reset() noexcept
{
    startAfresh = true;
}

// The state a fresh start clears; the smoothers, the designed edges and the history's record in the making stay.
void DeesserEngine::clearState (bool externalSidechainOn) noexcept
{
    lookaheadLine.clear();
    for (auto* section : { &highPassDetector, &highPassAudio, &lowPassDetector, &lowPassAudio })
        section->reset();
    dynamicFilter.reset();
    fadingFilter.reset();
    for (auto& channel : audioBandHistory)
        channel.fill (0.0f);
    bandShapeFade.finish();

    detector.reset();
    gainComputer.reset (externalSidechainOn);
    updateCounter = 0;
}

//==============================================================================
// Redesigns the crossovers when an edge has changed (or when forced), both at once: two designs side by side
// cost what one does.
void DeesserEngine::redesignCrossovers (float from, float to, bool force) noexcept
{
    if (!force && from == designedFrom && to == designedTo)
        return;
    designedFrom = from;
    designedTo = to;
    const auto [highPass, lowPass] = designCrossovers (from, to, sampleRate);
    highPassDetector.setCoefficients (highPass);
    highPassAudio.setCoefficients (highPass);
    lowPassDetector.setCoefficients (lowPass);
    lowPassAudio.setCoefficients (lowPass);
}

// Uses the block's band shape, which updateBandShape has already stored in lastBandOn.
void DeesserEngine::updateCrossover (float from, float to, bool force) noexcept
{
    redesignCrossovers (from, to, force);
    dynamicFilter.setBand (from, to, lastBandOn);
}

//==============================================================================
// Lookahead: a change fades over 10 ms, or jumps on a fresh start.
void DeesserEngine::updateLookahead (int delay) noexcept
{
    const int targetDelay =
        lookaheadLine.getPendingDelay() >= 0 ? lookaheadLine.getPendingDelay() : lookaheadLine.getDelay();
    lookaheadMoved = delay != targetDelay;
    if (!lookaheadMoved)
        return;
    if (startAfresh)
        lookaheadLine.jumpTo (delay);
    else
        lookaheadLine.setDelay (delay, juce::roundToInt (lookaheadFadeSeconds * sampleRate));
}

// The band edges glide to the settings' values; returns whether they are still gliding. The shape is
// already updated.
bool DeesserEngine::updateBandEdges (const DeesserSettings& settings, bool bandOn, bool shapeChanged) noexcept
{
    const auto [from, to] = designedBandEdges (settings.fromHz, settings.toHz, sampleRate);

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

    const bool ramping = fromSmoother.isSmoothing() || toSmoother.isSmoothing();
    if (!ramping)
        updateCrossover (from, to, shapeChanged);
    else if (shapeChanged)
        dynamicFilter.setBand (fromSmoother.getCurrentValue(), toSmoother.getCurrentValue(), bandOn);
    return ramping;
}

// Band shape: a change crossfades from the old filter to the new one over 20 ms.
void DeesserEngine::updateBandShape (bool bandOn) noexcept
{
    const bool shapeChanged = bandOn != lastBandOn;
    lastBandOn = bandOn;
    if (startAfresh)
    {
        bandShapeFade.finish();
    }
    else if (shapeChanged && bandShapeFade.isFading())
    {
        // Flipped back while the last change still fades: the fading filter already has the shape
        // we return to and a running state, so the two swap roles and the fade position is mirrored.
        // Throwing the fading filter away would jump the output.
        std::swap (dynamicFilter, fadingFilter);
        bandShapeFade.mirror();
    }
    else if (shapeChanged)
    {
        fadingFilter = dynamicFilter;
        dynamicFilter.reset();
        bandShapeFade.start();
    }
}

// Worked out again only when Release or the sample rate has changed.
const DetectorCoefficients& DeesserEngine::detectorCoefficients (float releaseMs) noexcept
{
    if (releaseMs != coefficientsRelease || sampleRate != coefficientsRate)
    {
        coefficients = DetectorCoefficients::make (sampleRate, releaseMs);
        coefficientsRelease = releaseMs;
        coefficientsRate = sampleRate;
    }
    return coefficients;
}

DeesserEngine::BlockSettings DeesserEngine::beginBlock (const juce::AudioBuffer<float>& main,
                                                        const DeesserSettings& settings) noexcept
{
    if (startAfresh)
        clearState (settings.externalSidechain);
    updateLookahead (settings.lookaheadSamples);

    const bool bandOn = !bandIsOpen (settings.toHz);
    const bool shapeChanged = bandOn != lastBandOn;
    updateBandShape (bandOn);
    const bool ramping = updateBandEdges (settings, bandOn, shapeChanged);

    const bool relative = settings.relative;
    GainComputerSettings gainSettings;
    gainSettings.thresholdDb = relative ? relativeThreshold (settings.thresholdDb) : settings.thresholdDb;
    gainSettings.rangeDb = settings.rangeDb;
    gainSettings.link = settings.linkPercent / 100.0f;

    setTargetOrSnap (wideSmoother, settings.wideBand ? 1.0f : 0.0f);
    setTargetOrSnap (listenSmoother, settings.listen ? 1.0f : 0.0f);
    setTargetOrSnap (mixSmoother, settings.mixPercent / 100.0f);
    setTargetOrSnap (outputGainSmoother, decibelsToGain (settings.outputDb));
    startAfresh = false;

    const bool external = settings.externalSidechain;
    gainComputer.updateSwitchHold (external, sampleRate);

    // Levels this far below the threshold sit below the knee, with 0.01 dB to spare, as a squared ratio.
    constexpr float kneeMarginDb = 3.01f;
    const float belowKneeSquared = std::pow (10.0f, (gainSettings.thresholdDb - kneeMarginDb) * 0.1f);
    const float fadeStep = (float) (1.0 / (bandShapeFadeSeconds * sampleRate));

    return { std::min (main.getNumChannels(), 2),
             main.getNumSamples(),
             bandOn,
             ramping,
             relative,
             external,
             fadeStep,
             belowKneeSquared,
             gainSettings,
             detectorCoefficients (settings.releaseMs) };
}

float DeesserEngine::process (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                              const DeesserSettings& settings) noexcept
{
    const auto block = beginBlock (main, settings);
    return block.numChannels == 0   ? 0.0f
           : block.numChannels == 1 ? processSamplesFor<1> (main, sidechain, block)
                                    : processSamplesFor<2> (main, sidechain, block);
}
} // namespace quell
