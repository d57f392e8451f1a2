#include "plugin/processor/QuellProcessor.h"

#include <cmath>

#include "plugin/processor/dsp/detector/RelativeThreshold.h"
#include "plugin/processor/dsp/filters/MatchedDesign.h"
#include "plugin/processor/parameters/Choices.h"
#include "plugin/processor/parameters/ParameterIds.h"
#include "plugin/processor/parameters/ParameterLayout.h"
#include "plugin/processor/presets/FactoryPresets.h"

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

float decibelsToGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels * 0.05f);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout QuellProcessor::createLayout()
{
    return parameterLayout();
}

std::vector<zell::FactoryPreset> QuellProcessor::makeFactoryPresets()
{
    return factoryPresets();
}

QuellProcessor::QuellProcessor()
    : ZellProcessor (createLayout(), "Quell", makeFactoryPresets(), Options().withSidechain())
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
    bandShapeFade.finish();
    designedFrom = designedTo = -1.0f;

    fromSmoother.reset (sampleRate, bandEdgeRampSeconds);
    toSmoother.reset (sampleRate, bandEdgeRampSeconds);
    wideSmoother.reset (sampleRate, switchRampSeconds);
    listenSmoother.reset (sampleRate, switchRampSeconds);
    mixSmoother.reset (sampleRate, mixOutputRampSeconds);
    mixSmoother.setCurrentAndTargetValue (mix->get() / 100.0f);
    outputGainSmoother.reset (sampleRate, mixOutputRampSeconds);
    outputGainSmoother.setCurrentAndTargetValue (decibelsToGain (output->get()));

    historyInterval.prepare (sampleRate);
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
    bandShapeFade.finish();

    detector.reset();
    gainComputer.reset (externalSc->get());
    updateCounter = 0;
}

void QuellProcessor::bypassedBlock (juce::AudioBuffer<float>&)
{
    gainReductionDb.store (0.0f, std::memory_order_relaxed);
}

//==============================================================================
// Redesigns the crossovers when an edge has changed (or when forced), both at once: two designs side by side
// cost what one does.
void QuellProcessor::redesignCrossovers (float from, float to, bool force) noexcept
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
void QuellProcessor::updateCrossover (float from, float to, bool force) noexcept
{
    redesignCrossovers (from, to, force);
    dynamicFilter.setBand (from, to, lastBandOn);
}

void QuellProcessor::writeHistoryRecord (float recordDb) noexcept
{
    // A full FIFO drops the record: the screen is behind, and the audio thread never waits.
    const auto scope = historyFifo.write (1);
    if (scope.blockSize1 > 0)
        historyBuffer[(size_t) scope.startIndex1].gainReductionDb = recordDb;
    else if (scope.blockSize2 > 0)
        historyBuffer[(size_t) scope.startIndex2].gainReductionDb = recordDb;
}

//==============================================================================
// Lookahead: a change fades over 10 ms and is reported to the host at once.
void QuellProcessor::updateLookahead (bool snap) noexcept
{
    const int delay = lookaheadSamples();
    const int targetDelay =
        lookaheadLine.getPendingDelay() >= 0 ? lookaheadLine.getPendingDelay() : lookaheadLine.getDelay();
    if (delay == targetDelay)
        return;
    if (snap)
        lookaheadLine.jumpTo (delay);
    else
        lookaheadLine.setDelay (delay, juce::roundToInt (lookaheadFadeSeconds * sampleRate));
    setLatencyAndDryDelay (delay);
}

// The band edges glide to the parameters' values; returns whether they are still gliding. The shape is
// already updated.
bool QuellProcessor::updateBandEdges (bool bandOn, bool shapeChanged) noexcept
{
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

    const bool ramping = fromSmoother.isSmoothing() || toSmoother.isSmoothing();
    if (!ramping)
        updateCrossover (from, to, shapeChanged);
    else if (shapeChanged)
        dynamicFilter.setBand (fromSmoother.getCurrentValue(), toSmoother.getCurrentValue(), bandOn);
    return ramping;
}

// Band shape: a change crossfades from the old filter to the new one over 20 ms.
void QuellProcessor::updateBandShape (bool bandOn, bool snap) noexcept
{
    const bool shapeChanged = bandOn != lastBandOn;
    lastBandOn = bandOn;
    if (snap)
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
const DetectorCoefficients& QuellProcessor::detectorCoefficients() noexcept
{
    const float releaseMs = release->get();
    if (releaseMs != coefficientsRelease || sampleRate != coefficientsRate)
    {
        coefficients = DetectorCoefficients::make (sampleRate, releaseMs);
        coefficientsRelease = releaseMs;
        coefficientsRate = sampleRate;
    }
    return coefficients;
}

QuellProcessor::BlockSettings QuellProcessor::beginBlock (const juce::AudioBuffer<float>& main) noexcept
{
    const bool snap = firstBlockAfterReset;
    if (snap)
        resetDsp();
    updateLookahead (snap);

    const bool bandOn = frequencyHigh->get() < openBandFrequency;
    const bool shapeChanged = bandOn != lastBandOn;
    updateBandShape (bandOn, snap);
    const bool ramping = updateBandEdges (bandOn, shapeChanged);

    const bool relative = choiceOf<Detection> (*detection) == Detection::relative;
    GainComputerSettings settings;
    settings.thresholdDb = relative ? relativeThreshold (threshold->get()) : threshold->get();
    settings.rangeDb = range->get();
    settings.link = link->get() / 100.0f;

    setTargetOrSnap (wideSmoother, choiceOf<Mode> (*mode) == Mode::wideBand ? 1.0f : 0.0f);
    setTargetOrSnap (listenSmoother, listen->get() ? 1.0f : 0.0f);
    setTargetOrSnap (mixSmoother, mix->get() / 100.0f);
    setTargetOrSnap (outputGainSmoother, decibelsToGain (output->get()));

    const bool external = externalSc->get();
    gainComputer.updateSwitchHold (external, sampleRate);

    // Levels this far below the threshold sit below the knee, with 0.01 dB to spare, as a squared ratio.
    constexpr float kneeMarginDb = 3.01f;
    const float belowKneeSquared = std::pow (10.0f, (settings.thresholdDb - kneeMarginDb) * 0.1f);
    const float fadeStep = (float) (1.0 / (bandShapeFadeSeconds * sampleRate));

    return { std::min (main.getNumChannels(), 2),
             main.getNumSamples(),
             bandOn,
             ramping,
             relative,
             external,
             fadeStep,
             belowKneeSquared,
             settings,
             detectorCoefficients() };
}

void QuellProcessor::processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain)
{
    const auto block = beginBlock (main);
    const float blockDeepest = block.numChannels == 0   ? 0.0f
                               : block.numChannels == 1 ? processSamplesFor<1> (main, sidechain, block)
                                                        : processSamplesFor<2> (main, sidechain, block);
    gainReductionDb.store (blockDeepest, std::memory_order_relaxed);
}
} // namespace quell
