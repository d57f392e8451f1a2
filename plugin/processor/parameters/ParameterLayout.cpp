#include "plugin/processor/parameters/ParameterLayout.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "framework/processor/parameters/ValueText.h"
#include "plugin/processor/parameters/Choices.h"
#include "plugin/processor/parameters/ParameterIds.h"

namespace quell
{
namespace
{
// Lookahead changes the latency the host compensates for, so it is a setting, not an automation
// lane, and watched: the latency is decided the moment it is set. Its skew puts 2.5 ms at the middle of the
// travel.
std::unique_ptr<zell::params::WatchedFloatParameter> makeLookahead()
{
    constexpr float maximumMs = 10.0f, defaultMs = 2.0f, skew = 0.5f;
    return zell::params::watchedFloatParameter (
        juce::ParameterID{ ids::lookahead, 1 }, "Lookahead",
        juce::NormalisableRange<float> (0.0f, maximumMs, 0.0f, skew), defaultMs,
        [] (float value) { return zell::params::timeText (value); },
        [] (const juce::String& text) { return zell::params::parseTime (text); },
        juce::AudioParameterFloatAttributes().withAutomatable (false));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout()
{
    namespace p = zell::params;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (p::decibels (ids::threshold, "Threshold", -60.0f, 0.0f, -30.0f, 0.0f),
                p::decibelAmount (ids::range, "Range", 0.0f, 24.0f, 10.0f),
                p::frequency (ids::frequency, "Frequency From", 2000.0f, 16000.0f, 5500.0f),
                p::choice (ids::mode, "Mode", modeChoices(), (int) Mode::splitBand),
                p::choice (ids::detection, "Detection", detectionChoices(), (int) Detection::relative), makeLookahead(),
                p::timeMs (ids::release, "Release", 10.0f, 500.0f, 60.0f),
                p::percent (ids::link, "Stereo Link", 0.0f, 100.0f, 100.0f), p::toggle (ids::listen, "Listen", false),
                p::frequency (ids::frequencyHigh, "Frequency To", 3000.0f, 20000.0f, 20000.0f),
                p::percent (ids::mix, "Mix", 0.0f, 100.0f, 100.0f),
                p::decibels (ids::output, "Output", -24.0f, 24.0f, 0.0f, 0.0f),
                p::toggle (ids::externalSc, "External Sidechain", false));
    return layout;
}
} // namespace quell
