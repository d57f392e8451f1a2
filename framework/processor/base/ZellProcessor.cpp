#include "framework/processor/base/ZellProcessor.h"

#include <cmath>
#include <cstring>

#include "framework/processor/state/HostState.h"
#include "framework/processor/base/Identifiers.h"
#include "framework/processor/dsp/SanitiseBuffer.h"

namespace zell
{
namespace
{
constexpr int undoUnits = 30000;
constexpr int undoTransactionsKept = 30;
constexpr int dryDelayLineLength = 131072;
constexpr double dryCrossfadeSeconds = 0.01;
constexpr double bypassFadeSeconds = 0.03;
constexpr double deltaFadeSeconds = 0.02;
constexpr double repairSeconds = 0.007;
constexpr juce::uint32 gapThresholdMs = 250;
// A reset while blocks keep arriving this closely leaves a jump that the repair smooths.
constexpr juce::uint32 repairWindowMs = 100;
constexpr float sanitiseLimit = 1.0e6f;
constexpr float pi = 3.1415927f;
// The main bus is mono or stereo; this only bounds the per-block pointer tables.
constexpr int maxChannelPointers = 32;

// NaN and infinities become 0 and huge magnitudes are clamped, before anything else sees them.
void sanitiseChannels (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            juce::uint32 bits;
            std::memcpy (&bits, data + i, sizeof (bits));

            if ((bits & 0x7f800000u) == 0x7f800000u)
                data[i] = 0.0f;
            else if (std::abs (data[i]) > sanitiseLimit)
                data[i] = std::copysign (sanitiseLimit, data[i]);
        }
    }
}

int clampDelay (int samples) noexcept
{
    return juce::jlimit (0, ZellProcessor::maxDelaySamples, samples);
}
} // namespace

//==============================================================================
// The matcher only keeps a reference to matchGainDb, which is declared after it.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wuninitialized")

ZellProcessor::ZellProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout,
                              const juce::String& pluginName, std::vector<FactoryPreset> factoryPresets,
                              Options options)
    : juce::AudioProcessor (makeBusesProperties (options))
    , undoManager (undoUnits, undoTransactionsKept)
    , apvts (*this, nullptr, "ZELL_STATE", withBypassParameter (std::move (layout)))
    , gestureUndo (undoManager, apvts)
    , presetManager (apvts, &undoManager, pluginName, std::move (factoryPresets))
    , abCompare (apvts, &undoManager)
    , loudnessMatcher (matchGainDb)
{
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ids::bypass));
    jassert (bypassParameter != nullptr);
    HostState::arrangeParameterChildren (apvts.state, *this);
    addListener (this);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

ZellProcessor::~ZellProcessor()
{
    removeListener (this);
}

juce::AudioProcessor::BusesProperties ZellProcessor::makeBusesProperties (Options options)
{
    auto buses = BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    if (options.hasSidechain)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

juce::AudioProcessorValueTreeState::ParameterLayout
ZellProcessor::withBypassParameter (juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ ids::bypass, 1 }, "Bypass", false));
    return layout;
}

//==============================================================================
const juce::String ZellProcessor::getName() const
{
    return "Motes De-Esser";
}

double ZellProcessor::getTailLengthSeconds() const
{
    const auto rate = getSampleRate();
    return rate > 0.0 ? (double) getLatencySamples() / rate : 0.0;
}

void ZellProcessor::reset()
{
    resetRequested.exchange (true);
}

juce::AudioProcessorParameter* ZellProcessor::getBypassParameter() const
{
    return bypassParameter;
}

bool ZellProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    const auto mainOutput =
        layouts.outputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.outputBuses.getReference (0);
    if (mainOutput != mono && mainOutput != stereo)
        return false;

    const auto mainInput = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.inputBuses.getReference (0);
    if (mainInput != mainOutput)
        return false;

    if (layouts.inputBuses.size() >= 2)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);
        if (!sidechain.isDisabled() && sidechain != mono && sidechain != stereo)
            return false;
    }

    return true;
}

//==============================================================================
void ZellProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    HostState::write (apvts, abCompare, destData);
}

void ZellProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    HostState::read (data, sizeInBytes, apvts, abCompare, &undoManager,
                     [this] (juce::ValueTree& state, int version) { upgradeState (state, version); });
}

//==============================================================================
void ZellProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    gestureUndo.gestureBegan (parameterIndex);
}

void ZellProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    gestureUndo.gestureEnded (parameterIndex);
}

void ZellProcessor::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (!GestureUndo::isOnMessageThread())
        return;

    if (prepared.load() && !preparing.load())
    {
        const auto wanted = getWantedLatencySamples();
        if (wanted >= 0 && wanted != getLatencySamples())
            setLatencySamples (wanted);
    }

    gestureUndo.valueChanged (parameterIndex, newValue);
}

//==============================================================================
float ZellProcessor::getUiScale() const
{
    return (float) apvts.state.getProperty (ids::uiScale, 1.0f);
}

void ZellProcessor::setUiScale (float scale)
{
    apvts.state.setProperty (ids::uiScale, scale, nullptr);
}

bool ZellProcessor::toggleBypassWithMatch()
{
    float newBypass;

    if (!matchBypassActive)
    {
        savedMatchEnabled = matchEnabled.load();
        matchBypassActive = true;
        matchEnabled.exchange (true);
        newBypass = 1.0f;
    }
    else
    {
        matchBypassActive = false;
        matchEnabled.exchange (savedMatchEnabled);
        newBypass = 0.0f;
    }

    bypassParameter->beginChangeGesture();
    bypassParameter->setValueNotifyingHost (newBypass);
    bypassParameter->endChangeGesture();

    return matchBypassActive;
}

//==============================================================================
void ZellProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    preparing.exchange (true);

    const auto maxBlock = juce::jmax (0, maximumExpectedSamplesPerBlock);
    const auto channels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    dryBuffer.setSize (channels, maxBlock, false, false, true);

    dryDelay.prepare (juce::jmax (1, channels), dryDelayLineLength);
    dryDelay.clear();

    dryCrossfadeSamples = juce::jmax (1, juce::roundToInt (newSampleRate * dryCrossfadeSeconds));

    const auto bypassOn = isBypassOn();
    bypassSmoother.reset ((int) std::floor (newSampleRate * bypassFadeSeconds));
    bypassSmoother.setCurrentAndTargetValue (bypassOn ? 0.0f : 1.0f);

    deltaSmoother.reset ((int) std::floor (newSampleRate * deltaFadeSeconds));
    deltaSmoother.setCurrentAndTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    loudnessMatcher.prepare (newSampleRate);
    matchGainDb.exchange (0.0f);

    sampleRate = newSampleRate;

    repairLength = repairPosition = juce::jmax (1, (int) std::lround (newSampleRate * repairSeconds));
    repairArmed = false;
    lastOutputSample[0] = lastOutputSample[1] = 0.0f;
    lastBlockTimeMs = 0;

    expectedHostPosition = -1;

    preAnalyzerFifo.sampleRate.store (newSampleRate, std::memory_order_relaxed);
    postAnalyzerFifo.sampleRate.store (newSampleRate, std::memory_order_relaxed);

    prepareDsp (newSampleRate, maximumExpectedSamplesPerBlock);

    preparing.exchange (false);
    prepared.exchange (true);

    resetDsp();

    firstBlockAfterReset = true;
    resetRequested.exchange (false);
    latencyMuteRemaining = 0;
    latencyTracking = false;
    latencyFadeRemaining = 0;
    snapBypassNextBlock = true;

    dryDelay.jumpTo (clampDelay (dryLatencySamples));
}

void ZellProcessor::releaseResources()
{
    prepared.exchange (false);
}

void ZellProcessor::resetDryDelay()
{
    dryDelay.clear();
    dryDelay.jumpTo (clampDelay (dryLatencySamples));
}

// What every restart has in common: a reset request and a gap both start over from here.
void ZellProcessor::restartAfterReset() noexcept
{
    resetDryDelay();
    resetDsp();
    firstBlockAfterReset = true;
    latencyMuteRemaining = 0;
    latencyTracking = false;
    latencyFadeRemaining = 0;
}

bool ZellProcessor::isDrySignalAudible() const noexcept
{
    return bypassSmoother.isSmoothing() || bypassSmoother.getTargetValue() < 1.0f || latencyMuteRemaining > 0 ||
           latencyFadeRemaining > 0 || deltaSmoother.isSmoothing() || deltaSmoother.getTargetValue() > 0.0f ||
           deltaEnabled.load() || (latencyTracking && dryLatencySamples > latencyTrackedSamples);
}

void ZellProcessor::setLatencyAndDryDelay (int samples)
{
    if (samples != dryLatencySamples)
    {
        dryLatencySamples = samples;
        const auto delay = clampDelay (samples);

        // A dry signal that cannot be heard may jump; one that can is crossfaded.
        if (!preparing.load() && isDrySignalAudible())
            dryDelay.setDelay (delay, dryCrossfadeSamples);
        else
            dryDelay.jumpTo (delay);
    }

    if (samples == getLatencySamples())
        return;

    if (!preparing.load())
    {
        // The wanted latency has moved on already; the parameter listener reports that one.
        const auto wanted = getWantedLatencySamples();
        if (wanted >= 0 && samples != wanted)
            return;
    }

    setLatencySamples (samples);
}

juce::int64 ZellProcessor::readHostPosition() const
{
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            if (position->getIsPlaying())
                if (const auto samples = position->getTimeInSamples())
                    return *samples;

    return -1;
}

//==============================================================================
void ZellProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto n = buffer.getNumSamples();
    const auto now = nowMilliseconds();

    if (resetRequested.exchange (false))
    {
        restartAfterReset();
        snapBypassNextBlock = true;
        repairArmed = lastBlockTimeMs != 0 && (juce::uint32) (now - lastBlockTimeMs) < repairWindowMs;
    }

    const auto hostPosition = readHostPosition();

    if (lastBlockTimeMs != 0)
    {
        const auto elapsedMs = (juce::uint32) (now - lastBlockTimeMs);

        if (elapsedMs > gapThresholdMs)
        {
            // The host kept playing without calling us when its position moved on by about the pause.
            const auto pauseSamples = (double) elapsedMs * 0.001 * sampleRate;
            const auto continuous = hostPosition >= 0 && expectedHostPosition >= 0 &&
                                    std::abs ((double) (hostPosition - expectedHostPosition) - pauseSamples) <=
                                        0.1 * pauseSamples + 0.15 * sampleRate;

            restartAfterReset();
            snapBypassNextBlock = !continuous;

            if (continuous && !isBypassOn())
                bypassSmoother.setCurrentAndTargetValue (0.0f);
        }
    }

    const auto totalInputs = getTotalNumInputChannels();
    const auto totalOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int ch = totalInputs; ch < totalOutputs; ++ch)
        buffer.clear (ch, 0, n);

    // Views into the host's buffer, never past the channels it really has.
    const auto mainChannels =
        juce::jmin (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0, buffer.getNumChannels());
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(), mainChannels, n);
    juce::AudioBuffer<float> sidechainView;
    const juce::AudioBuffer<float>* sidechain = nullptr;

    if (getBusCount (true) >= 2)
    {
        if (auto* bus = getBus (true, 1); bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0)
        {
            const auto first = getChannelIndexInProcessBlockBuffer (true, 1, 0);
            if (first + bus->getNumberOfChannels() <= buffer.getNumChannels())
            {
                sidechainView.setDataToReferTo (buffer.getArrayOfWritePointers() + first, bus->getNumberOfChannels(),
                                                n);
                sidechain = &sidechainView;
            }
        }
    }

    // Only when the host exceeds the block size it announced: this allocates on the audio thread.
    if (n > dryBuffer.getNumSamples())
        dryBuffer.setSize (dryBuffer.getNumChannels(), n, true, false, true);

    sanitiseChannels (main, n);
    if (sidechain != nullptr)
        sanitiseBuffer (sidechainView);

    preAnalyzerFifo.push (main);

    const auto bypassOn = isBypassOn();

    if (snapBypassNextBlock && bypassOn)
    {
        const auto wanted = getWantedLatencySamples();
        if (wanted >= 0)
            dryDelay.jumpTo (juce::jmin (wanted, maxDelaySamples));
    }

    const auto k = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels(), maxChannelPointers);
    float* out[maxChannelPointers] = {};
    float* dry[maxChannelPointers] = {};
    for (int ch = 0; ch < k; ++ch)
    {
        out[ch] = main.getWritePointer (ch);
        dry[ch] = dryBuffer.getWritePointer (ch);
    }

    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < k; ++ch)
            dry[ch][i] = dryDelay.pushAndRead (ch, out[ch][i]);

        dryDelay.advance();
    }

    const auto bypassTarget = bypassOn ? 0.0f : 1.0f;

    if (snapBypassNextBlock)
    {
        snapBypassNextBlock = false;
        bypassSmoother.setCurrentAndTargetValue (bypassTarget);
    }
    else
    {
        bypassSmoother.setTargetValue (bypassTarget);
    }

    if (bypassSmoother.isSmoothing() || bypassSmoother.getTargetValue() != 0.0f)
    {
        // A restart that fades in mutes the effect while the freshly reset plug-in fills its lookahead.
        const auto fadingRestart = firstBlockAfterReset && bypassSmoother.isSmoothing();
        if (fadingRestart)
        {
            latencyMuteRemaining = dryLatencySamples;
            latencyTracking = true;
            latencyTrackedSamples = 0;
            latencyFadeRemaining = 0;
        }

        const auto latencyBefore = dryLatencySamples;
        processDsp (main, sidechain);
        const auto latencyAfter = dryLatencySamples;

        if (fadingRestart && latencyAfter != latencyBefore)
        {
            latencyMuteRemaining = latencyAfter;
        }
        else if (latencyAfter != latencyBefore && latencyTracking && latencyAfter > latencyTrackedSamples)
        {
            // The new latency reaches beyond the output produced since the restart: the plug-in's
            // output there is not valid yet, so the effect goes silent until it is.
            const auto growth = latencyAfter - latencyTrackedSamples;

            if (latencyFadeRemaining > 0)
            {
                latencyMuteAfterFade = juce::jmax (latencyMuteAfterFade, growth - latencyFadeRemaining);
            }
            else if (bypassSmoother.getCurrentValue() <= 0.0f)
            {
                latencyMuteRemaining = juce::jmax (latencyMuteRemaining, growth);
            }
            else
            {
                const auto quarter = juce::jmax (1, dryCrossfadeSamples / 4);
                const auto shortest = juce::jmin (quarter, 32);
                const auto fade = growth < shortest ? shortest : juce::jmin (quarter, growth);
                latencyFadeRemaining = latencyFadeLength = fade;
                latencyFadeStartGain = bypassSmoother.getCurrentValue();
                latencyMuteAfterFade = juce::jmax (0, growth - fade);
            }
        }

        firstBlockAfterReset = false;

        loudnessMatcher.process (dryBuffer, main, k, n, matchEnabled.load());

        if (bypassSmoother.isSmoothing() || latencyFadeRemaining > 0)
        {
            for (int i = 0; i < n; ++i)
            {
                float effectGain;

                if (latencyFadeRemaining > 0)
                {
                    const auto remaining = latencyFadeRemaining--;
                    effectGain =
                        (std::cos (pi * (float) (latencyFadeLength - remaining + 1) / (float) latencyFadeLength) +
                         1.0f) *
                        latencyFadeStartGain * 0.5f;

                    if (remaining == 1)
                    {
                        latencyMuteRemaining = latencyMuteAfterFade;
                        bypassSmoother.setCurrentAndTargetValue (0.0f);
                        bypassSmoother.setTargetValue (bypassTarget);
                    }
                }
                else if (latencyMuteRemaining > 0)
                {
                    --latencyMuteRemaining;
                    effectGain = 0.0f;
                }
                else
                {
                    effectGain = bypassSmoother.getNextValue();
                }

                for (int ch = 0; ch < k; ++ch)
                    out[ch][i] = (1.0f - effectGain) * dry[ch][i] + effectGain * out[ch][i];
            }
        }

        if (latencyTracking)
        {
            latencyTrackedSamples = juce::jmin (latencyTrackedSamples + n, maxDelaySamples);
            if (latencyTrackedSamples >= maxDelaySamples && latencyFadeRemaining == 0)
                latencyTracking = false;
        }
    }
    else
    {
        // Fully bypassed: the dry path follows the plug-in's wanted latency while it is not called.
        auto wanted = getWantedLatencySamples();
        if (wanted >= 0)
        {
            wanted = juce::jmin (wanted, maxDelaySamples);
            const auto heading = dryDelay.getPendingDelay() >= 0 ? dryDelay.getPendingDelay() : dryDelay.getDelay();
            if (wanted != heading)
                dryDelay.setDelay (wanted, dryCrossfadeSamples);
        }

        for (int ch = 0; ch < k; ++ch)
            main.copyFrom (ch, 0, dryBuffer, ch, 0, n);

        bypassedBlock (main);

        firstBlockAfterReset = true;
        latencyTracking = false;
        latencyFadeRemaining = 0;
    }

    deltaSmoother.setTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    if (deltaSmoother.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto amount = deltaSmoother.getNextValue();
            for (int ch = 0; ch < k; ++ch)
                out[ch][i] -= amount * dry[ch][i];
        }
    }
    else if (deltaSmoother.getTargetValue() > 0.0f)
    {
        // Delta fully on: what the effect removed or added.
        for (int ch = 0; ch < k; ++ch)
            juce::FloatVectorOperations::subtract (out[ch], dry[ch], n);
    }

    const auto repairChannels = juce::jmin (k, 2);

    if (repairArmed && n >= 1)
    {
        for (int ch = 0; ch < repairChannels; ++ch)
            repairOffset[ch] = lastOutputSample[ch] - out[ch][0];

        repairPosition = 0;
        repairArmed = false;
    }

    if (repairPosition < repairLength)
    {
        const auto end = juce::jmin (repairPosition + n, repairLength);

        for (int ch = 0; ch < repairChannels; ++ch)
            for (int j = repairPosition; j < end; ++j)
                out[ch][j - repairPosition] +=
                    (std::cos (pi * (float) j / (float) repairLength) + 1.0f) * 0.5f * repairOffset[ch];

        repairPosition = end;
    }

    if (n >= 1)
    {
        for (int ch = 0; ch < repairChannels; ++ch)
            lastOutputSample[ch] = out[ch][n - 1];

        lastBlockTimeMs = now != 0 ? now : 1;
    }

    expectedHostPosition = hostPosition >= 0 ? hostPosition + n : -1;

    outputMeter.push (main);
    postAnalyzerFifo.push (main);
}
} // namespace zell
