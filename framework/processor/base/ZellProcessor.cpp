/*
 * Runs each audio block through a fixed sequence around the plug-in's DSP hooks: restarts from
 * reset requests and timeline gaps, sanitised inputs, a delay line that aligns the dry signal with
 * the reported latency, the effect or the bypassed block, the bypass crossfade with its latency
 * mute, delta, the discontinuity repair and the meters. prepareToPlay sets up sizes and smoothers
 * and then calls prepareDsp while preparing is true, so any latency set from there jumps at once.
 * Atomic flags carry reset requests and the prepared state between the host's threads and the
 * audio thread. State, presets, undo and A/B comparison go to their helpers.
 */
#include "framework/processor/base/ZellProcessor.h"

#include <cmath>

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/dsp/SanitiseBuffer.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "framework/processor/state/HostState.h"

namespace zell
{
namespace
{
constexpr int undoUnits = 30000;
constexpr int undoTransactionsKept = 30;
// Twice maxDelaySamples, the longest delay that clampDelay allows.
constexpr int dryDelayLineLength = 131072;
// 441 samples at 44.1 kHz, the same as the field's default before prepareToPlay.
constexpr double dryCrossfadeSeconds = 0.01;
constexpr double bypassFadeSeconds = 0.03;
constexpr double deltaFadeSeconds = 0.02;

int clampDelay (int samples) noexcept
{
    // A negative latency gives no delay, and anything past 65536 samples is held at 65536.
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
    // This is the parameter added by withBypassParameter; isBypassOn dereferences the pointer in
    // every block.
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ids::bypass));
    jassert (bypassParameter != nullptr);
    HostState::arrangeParameterChildren (apvts.state, *this);
    // The processor listens to itself so that parameter changes and gestures reach gestureUndo and
    // the latency check.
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

    // The sidechain is declared but not enabled by default; isBusesLayoutSupported accepts it as
    // mono or stereo.
    if (options.hasSidechain)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

juce::AudioProcessorValueTreeState::ParameterLayout
ZellProcessor::withBypassParameter (juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    // Through the maker, so a typed text that is no on or off leaves the bypass as it is.
    layout.add (params::toggle (ids::bypass, "Bypass", false));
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
    // The tail is the reported latency: 480 samples at 48 kHz give 0.01 s. It is 0 before a sample
    // rate is known.
    return rate > 0.0 ? (double) getLatencySamples() / rate : 0.0;
}

void ZellProcessor::reset()
{
    // This only flags the request; the audio thread restarts at the start of its next block in
    // handleResetRequest.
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
    // A missing output bus gives an empty set, which fails this check.
    if (mainOutput != mono && mainOutput != stereo)
        return false;

    const auto mainInput = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet() : layouts.inputBuses.getReference (0);
    // The main input must match the main output exactly, so mono in with stereo out is refused.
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
    // HostState::read may hand the state and its version to the plug-in's upgradeState hook
    // through this callback.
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
    // Changes from any other thread skip both the latency report and the undo record.
    if (!GestureUndo::isOnMessageThread())
        return;

    // A parameter change reports the plug-in's new wanted latency only between prepareToPlay and
    // releaseResources, and not while prepareDsp runs.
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

    // The first call saves Match's state and forces it on together with bypass; the next call
    // restores that state and lifts bypass.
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

    // Wrapped in a gesture so the host records one change and gestureUndo sees both a begin and an
    // end.
    bypassParameter->beginChangeGesture();
    bypassParameter->setValueNotifyingHost (newBypass);
    bypassParameter->endChangeGesture();

    return matchBypassActive;
}

//==============================================================================
void ZellProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // While preparing is true, a setLatencyAndDryDelay call from prepareDsp jumps the delay and
    // reports the latency without asking getWantedLatencySamples, and the parameter listener
    // leaves latency alone.
    preparing.exchange (true);

    const auto maxBlock = juce::jmax (0, maximumExpectedSamplesPerBlock);
    // One dry channel per main output channel, and none when there is no output bus.
    const auto channels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;
    dryBuffer.setSize (channels, maxBlock, false, false, true);

    // The delay line gets at least one channel even when the bus has none.
    dryDelay.prepare (juce::jmax (1, channels), dryDelayLineLength);
    dryDelay.clear();

    // At 48 kHz this gives 480 samples, and never fewer than 1.
    dryCrossfadeSamples = juce::jmax (1, juce::roundToInt (newSampleRate * dryCrossfadeSeconds));

    const auto bypassOn = isBypassOn();
    // At 48 kHz the bypass ramp lasts 1440 samples. The smoother starts at its final value, so the
    // first block does not fade.
    bypassSmoother.reset ((int) std::floor (newSampleRate * bypassFadeSeconds));
    bypassSmoother.setCurrentAndTargetValue (bypassOn ? 0.0f : 1.0f);

    deltaSmoother.reset ((int) std::floor (newSampleRate * deltaFadeSeconds));
    deltaSmoother.setCurrentAndTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    loudnessMatcher.prepare (newSampleRate);
    // Match starts from a gain of 0 dB after each prepare.
    matchGainDb.exchange (0.0f);

    gapDetector.prepare (newSampleRate);
    repair.prepare (newSampleRate);

    preAnalyzerFifo.sampleRate.store (newSampleRate, std::memory_order_relaxed);
    postAnalyzerFifo.sampleRate.store (newSampleRate, std::memory_order_relaxed);

    // This comes after the other setup, so any latency calls the plug-in makes find the delay line
    // and smoothers already prepared.
    prepareDsp (newSampleRate, maximumExpectedSamplesPerBlock);

    // The listener reports latency only once prepared is set, and that happens after preparing is
    // cleared.
    preparing.exchange (false);
    prepared.exchange (true);

    resetDsp();

    // The first block starts from scratch: the bypass snaps, no reset is pending because this
    // prepare already is one, and no mute is active.
    firstBlockAfterReset = true;
    resetRequested.exchange (false);
    latencyMute.clear();
    snapBypassNextBlock = true;

    // The dry delay starts at whatever prepareDsp reported, without a crossfade.
    dryDelay.jumpTo (clampDelay (dryLatencySamples));
}

void ZellProcessor::releaseResources()
{
    // Stops the listener's latency reports until the next prepare.
    prepared.exchange (false);
}

void ZellProcessor::resetDryDelay()
{
    // The line is cleared first so the jump cannot bring back audio from before the restart.
    dryDelay.clear();
    dryDelay.jumpTo (clampDelay (dryLatencySamples));
}

// What every restart has in common: a reset request and a gap both start over from here.
void ZellProcessor::restartAfterReset() noexcept
{
    resetDryDelay();
    resetDsp();
    // With this set, the next audible block in which the bypass ramps starts the latency mute.
    firstBlockAfterReset = true;
    latencyMute.clear();
}

bool ZellProcessor::isDrySignalAudible() const noexcept
{
    // Dry audio reaches the output while the bypass ramps or is not fully on, while the latency
    // mute holds it, and while delta ramps or is on. Reading deltaEnabled also covers a toggle
    // that applyDelta has not yet passed to the smoother.
    return bypassSmoother.isSmoothing() || bypassSmoother.getTargetValue() < 1.0f ||
           latencyMute.holdsDryAudible (dryLatencySamples) || deltaSmoother.isSmoothing() ||
           deltaSmoother.getTargetValue() > 0.0f || deltaEnabled.load();
}

void ZellProcessor::setLatencyAndDryDelay (int samples)
{
    // The dry delay follows every change, even when the host already has the new latency.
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

    // Nothing needs reporting when the host already has this latency.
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
    // Returns -1, as GapDetector expects, when there is no play head, no position, a stopped
    // transport or no time in samples.
    if (auto* playHead = getPlayHead())
        if (const auto position = playHead->getPosition())
            if (position->getIsPlaying())
                if (const auto samples = position->getTimeInSamples())
                    return *samples;

    return -1;
}

//==============================================================================
// One block, in the order of its steps: restarts, sanitised inputs, the dry path, the plug-in (or
// its bypassed block) with Match and the bypass crossfade, delta, the repair, then meters.
void ZellProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto n = buffer.getNumSamples();
    // One reading serves the reset check, the gap check and blockEnded, so all three see the same
    // time.
    const auto now = nowMilliseconds();

    // 1. A pending reset request and a gap in the host's timeline (both may apply to one block).
    handleResetRequest (now);
    const auto hostPosition = readHostPosition();
    handleGap (now, hostPosition);

    // Views into the host's buffer, never past the channels it really has.
    juce::AudioBuffer<float> main (buffer.getArrayOfWritePointers(), clearExtraOutputs (buffer), n);
    // main covers only the main bus's channels as clearExtraOutputs counts them. This view will
    // refer to the sidechain's channels in the same host buffer.
    juce::AudioBuffer<float> sidechainView;
    const auto* sidechain = referToSidechain (buffer, sidechainView);

    // Only when the host exceeds the block size it announced: this allocates on the audio thread.
    if (n > dryBuffer.getNumSamples())
        dryBuffer.setSize (dryBuffer.getNumChannels(), n, true, false, true);

    // 2. Sanitised inputs, before anything else sees them; the pre-effect analyzer.
    sanitiseBuffer (main);
    if (sidechain != nullptr)
        sanitiseBuffer (sidechainView);

    preAnalyzerFifo.push (main);

    // At most the dry buffer's channels; the mix, delta and the repair touch only these.
    const auto channels = blockChannels (main);

    // 3. The input into the dry delay line.
    const auto bypassOn = isBypassOn();
    // Runs before processDsp changes main, so the delay line is fed the sanitised input.
    writeDryPath (channels, bypassOn);
    // Runs after writeDryPath because writeDryPath reads snapBypassNextBlock, which this call
    // clears. Only a settled, fully bypassed state then skips the plug-in; during a ramp in either
    // direction the plug-in still runs.
    const auto bypassTarget = updateBypassTarget (bypassOn);

    // 4 and 5. The plug-in, Match and the bypass crossfade, or the bypassed block; then delta and,
    // after a reset while audio runs, the discontinuity repair.
    if (bypassSmoother.isSmoothing() || bypassSmoother.getTargetValue() != 0.0f)
        processAudibleBlock (main, sidechain, channels, bypassTarget);
    else
        processBypassedBlock (main, channels);

    // Delta works on the final mix against the delayed dry signal.
    applyDelta (channels);
    repair.process (channels.out, channels.count, n);
    // Updates the clock for the next block's gap check, after both of this block's checks have
    // used the old one.
    gapDetector.blockEnded (now, hostPosition, n);

    // 6. Meters and the post-effect analyzer.
    outputMeter.push (main);
    postAnalyzerFifo.push (main);
}

int ZellProcessor::clearExtraOutputs (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    const auto totalOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Clears the output channels whose index reaches past the total input count, within the
    // buffer.
    for (int ch = getTotalNumInputChannels(); ch < totalOutputs; ++ch)
        buffer.clear (ch, 0, n);

    // Returns 0 when there is no output bus.
    return juce::jmin (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0, buffer.getNumChannels());
}

ZellProcessor::BlockChannels ZellProcessor::blockChannels (juce::AudioBuffer<float>& main) noexcept
{
    BlockChannels channels;
    // dryBuffer got the main output bus's channel count in prepareToPlay.
    channels.count = juce::jmin (dryBuffer.getNumChannels(), main.getNumChannels(), BlockChannels::maxChannels);
    channels.numSamples = main.getNumSamples();
    for (int ch = 0; ch < channels.count; ++ch)
    {
        channels.out[ch] = main.getWritePointer (ch);
        channels.dry[ch] = dryBuffer.getWritePointer (ch);
    }
    return channels;
}

void ZellProcessor::handleResetRequest (juce::uint32 nowMs) noexcept
{
    // exchange consumes the request atomically, so a reset that arrives after it waits for the
    // next block.
    if (!resetRequested.exchange (false))
        return;

    restartAfterReset();
    snapBypassNextBlock = true;
    // The repair is armed only when the previous block ended within 100 ms, meaning playback was
    // running through the reset.
    repair.resetHappened (gapDetector.blocksKeepArriving (nowMs));
}

void ZellProcessor::handleGap (juce::uint32 nowMs, juce::int64 hostPosition) noexcept
{
    const auto gap = gapDetector.gapBefore (nowMs, hostPosition);
    if (gap == GapDetector::Gap::none)
        return;

    restartAfterReset();
    // Only a broken timeline snaps. A continuous gap overrides a snap set by a reset in the same
    // block, and for a non-bypassed plug-in its current value of 0 plus the target of 1 set in
    // updateBypassTarget makes the smoother ramp, so processAudibleBlock also starts the latency
    // mute.
    snapBypassNextBlock = gap == GapDetector::Gap::broken;

    // The host kept playing: this block fades the effect in instead of starting at full level.
    if (gap == GapDetector::Gap::continuous && !isBypassOn())
        bypassSmoother.setCurrentAndTargetValue (0.0f);
}

const juce::AudioBuffer<float>* ZellProcessor::referToSidechain (juce::AudioBuffer<float>& buffer,
                                                                 juce::AudioBuffer<float>& sidechainView)
{
    // The sidechain is input bus 1; without it the hook gets null.
    if (getBusCount (true) < 2)
        return nullptr;

    auto* bus = getBus (true, 1);
    if (bus == nullptr || !bus->isEnabled() || bus->getNumberOfChannels() <= 0)
        return nullptr;

    const auto first = getChannelIndexInProcessBlockBuffer (true, 1, 0);
    // A sidechain whose channels would reach past the buffer is treated as absent.
    if (first + bus->getNumberOfChannels() > buffer.getNumChannels())
        return nullptr;

    // setDataToReferTo makes the view point into the host buffer without copying.
    sidechainView.setDataToReferTo (buffer.getArrayOfWritePointers() + first, bus->getNumberOfChannels(),
                                    buffer.getNumSamples());
    return &sidechainView;
}

void ZellProcessor::writeDryPath (const BlockChannels& channels, bool bypassOn) noexcept
{
    // A snapped start while bypassed takes the plug-in's wanted latency at once.
    if (snapBypassNextBlock && bypassOn)
    {
        // wanted is non-negative here, and jmin caps it like clampDelay.
        const auto wanted = getWantedLatencySamples();
        if (wanted >= 0)
            dryDelay.jumpTo (juce::jmin (wanted, maxDelaySamples));
    }

    // Fills the dry channels with the delayed input, read before processDsp overwrites main.
    dryDelay.process (channels.out, channels.dry, channels.count, channels.numSamples);
}

float ZellProcessor::updateBypassTarget (bool bypassOn) noexcept
{
    const auto target = bypassOn ? 0.0f : 1.0f;

    // A snap sets both values, so the block starts at full effect or full bypass; otherwise the
    // smoother ramps over 30 ms towards the target.
    if (snapBypassNextBlock)
    {
        snapBypassNextBlock = false;
        bypassSmoother.setCurrentAndTargetValue (target);
    }
    else
    {
        bypassSmoother.setTargetValue (target);
    }

    return target;
}

void ZellProcessor::processAudibleBlock (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain,
                                         const BlockChannels& channels, float bypassTarget)
{
    // A restart that fades in mutes the effect while the freshly reset plug-in fills its lookahead.
    const auto fadingRestart = firstBlockAfterReset && bypassSmoother.isSmoothing();
    // This holds after a reset, a gap or a bypassed block while the bypass ramps, for example from
    // 0 towards 1 after a continuous gap.
    if (fadingRestart)
        latencyMute.startAfterRestart (dryLatencySamples);

    // processDsp may call setLatencyAndDryDelay, which changes dryLatencySamples; the comparison
    // below detects that.
    const auto latencyBefore = dryLatencySamples;
    processDsp (main, sidechain);

    // The smoother's current value tells the mute how loud the effect is now, which is where its
    // fade-out starts.
    if (dryLatencySamples != latencyBefore)
        latencyMute.latencyChanged (dryLatencySamples, fadingRestart, bypassSmoother.getCurrentValue(),
                                    dryCrossfadeSamples);

    // Cleared only after processDsp, which reads it.
    firstBlockAfterReset = false;

    // Match gets the dry and processed signals before the bypass mix.
    loudnessMatcher.process (dryBuffer, main, channels.count, channels.numSamples, matchEnabled.load());

    // nextEffectGain does not advance the smoother while the mute holds, so the smoother keeps
    // ramping and this branch keeps running until the mute has passed.
    if (bypassSmoother.isSmoothing() || latencyMute.isFading())
        mixWithDry (channels, bypassTarget);

    latencyMute.blockEnded (channels.numSamples);
}

void ZellProcessor::mixWithDry (const BlockChannels& channels, float bypassTarget) noexcept
{
    for (int i = 0; i < channels.numSamples; ++i)
    {
        const auto effectGain = latencyMute.nextEffectGain (bypassSmoother, bypassTarget);

        // A linear crossfade: a gain of 1 gives only the effect, 0 only the delayed dry, and 0.25
        // three quarters dry.
        for (int ch = 0; ch < channels.count; ++ch)
            channels.out[ch][i] = (1.0f - effectGain) * channels.dry[ch][i] + effectGain * channels.out[ch][i];
    }
}

void ZellProcessor::processBypassedBlock (juce::AudioBuffer<float>& main, const BlockChannels& channels)
{
    // The dry path follows the plug-in's wanted latency while the plug-in is not called.
    if (auto wanted = getWantedLatencySamples(); wanted >= 0)
    {
        // heading is where a pending crossfade is going, or else the current delay, so an
        // unchanged wish does not restart the crossfade in every block.
        wanted = juce::jmin (wanted, maxDelaySamples);
        const auto heading = dryDelay.getPendingDelay() >= 0 ? dryDelay.getPendingDelay() : dryDelay.getDelay();
        if (wanted != heading)
            dryDelay.setDelay (wanted, dryCrossfadeSamples);
    }

    // The output of a bypassed block is the delayed dry signal.
    for (int ch = 0; ch < channels.count; ++ch)
        main.copyFrom (ch, 0, dryBuffer, ch, 0, channels.numSamples);

    bypassedBlock (main);

    // Leaving bypass later counts as a restart that fades in, so the latency is muted while the
    // plug-in fills its lookahead; stop ends the tracking since the last restart.
    firstBlockAfterReset = true;
    latencyMute.stop();
}

void ZellProcessor::applyDelta (const BlockChannels& channels) noexcept
{
    // The flag is read every block, so a toggle starts its ramp in the first block after it
    // arrives.
    deltaSmoother.setTargetValue (deltaEnabled.load() ? 1.0f : 0.0f);

    if (deltaSmoother.isSmoothing())
    {
        for (int i = 0; i < channels.numSamples; ++i)
        {
            // The amount ramps between 0 and 1 over 20 ms, so the output moves smoothly between
            // the mix and the pure difference.
            const auto amount = deltaSmoother.getNextValue();
            for (int ch = 0; ch < channels.count; ++ch)
                channels.out[ch][i] -= amount * channels.dry[ch][i];
        }
    }
    else if (deltaSmoother.getTargetValue() > 0.0f)
    {
        // Delta fully on: what the effect removed or added.
        for (int ch = 0; ch < channels.count; ++ch)
            juce::FloatVectorOperations::subtract (channels.out[ch], channels.dry[ch], channels.numSamples);
    }
}
} // namespace zell
