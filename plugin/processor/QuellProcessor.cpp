#include "plugin/processor/QuellProcessor.h"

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
    lookahead = findParameter<zell::params::WatchedFloatParameter> (apvts, ids::lookahead);
    release = findParameter<juce::AudioParameterFloat> (apvts, ids::release);
    link = findParameter<juce::AudioParameterFloat> (apvts, ids::link);
    mode = findParameter<juce::AudioParameterChoice> (apvts, ids::mode);
    detection = findParameter<juce::AudioParameterChoice> (apvts, ids::detection);
    mix = findParameter<juce::AudioParameterFloat> (apvts, ids::mix);
    output = findParameter<juce::AudioParameterFloat> (apvts, ids::output);
    listen = findParameter<juce::AudioParameterBool> (apvts, ids::listen);
    externalSc = findParameter<juce::AudioParameterBool> (apvts, ids::externalSc);

    // Before it is set from more than one thread: the value a user's Default preset gave it is decided here.
    lookahead->onSet = [this] { decideLatency(); };
    decideLatency();
}

QuellProcessor::~QuellProcessor()
{
    // The parameter outlives this part of the processor: the base's members go after it.
    lookahead->onSet = nullptr;
}

// createEditor is defined with the editor (plugin/editor/QuellEditorFactory.cpp): the processor's code
// never includes the editor's.

//==============================================================================
void QuellProcessor::decideLatency() noexcept
{
    // Whichever thread stores last has read the inputs after every earlier store: should the lookahead or the
    // rate change on another thread meanwhile, the decision is taken again, so none stands on older inputs.
    for (;;)
    {
        const double rate = latencyRate.load();
        const float lookaheadMs = lookahead->get();
        wantedLatency.store (juce::roundToInt ((float) rate * (lookaheadMs * 0.001f)));
        if (rate == latencyRate.load() && lookaheadMs == lookahead->get())
            return;
    }
}

int QuellProcessor::getWantedLatencySamples() const
{
    return wantedLatency.load();
}

DeesserSettings QuellProcessor::currentSettings() const noexcept
{
    DeesserSettings settings;
    settings.thresholdDb = threshold->get();
    settings.rangeDb = range->get();
    settings.fromHz = frequency->get();
    settings.toHz = frequencyHigh->get();
    settings.wideBand = choiceOf<Mode> (*mode) == Mode::wideBand;
    settings.relative = choiceOf<Detection> (*detection) == Detection::relative;
    settings.lookaheadSamples = wantedLatency.load();
    settings.releaseMs = release->get();
    settings.linkPercent = link->get();
    settings.listen = listen->get();
    settings.mixPercent = mix->get();
    settings.outputDb = output->get();
    settings.externalSidechain = externalSc->get();
    return settings;
}

void QuellProcessor::prepareDsp (double sampleRate, int)
{
    engine.prepare (sampleRate);
    latencyRate.store (engine.getSampleRate());
    decideLatency();
    setLatencyAndDryDelay (wantedLatency.load());
}

void QuellProcessor::resetDsp()
{
    engine.reset();
}

void QuellProcessor::bypassedBlock (juce::AudioBuffer<float>&)
{
    gainReductionDb.store (0.0f, std::memory_order_relaxed);
}

void QuellProcessor::processDsp (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain)
{
    runBlock (engine, main, sidechain);
}
} // namespace quell
