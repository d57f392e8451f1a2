#include "tests/testplugin/TestPluginProcessor.h"

#include "framework/editor/Theme.h"
#include "tests/testplugin/TestPluginEditor.h"

namespace zell::test
{
const juce::Identifier TestPluginProcessor::latencyProperty{ "testLatencySamples" };

TestPluginProcessor::TestPluginProcessor()
    : ZellProcessor ({}, "ZellTestPlugin", {}, Options{ true })
{
}

juce::AudioProcessorEditor* TestPluginProcessor::createEditor()
{
    skinOverride() = { (int) Skin::opal, true };
    return new TestPluginEditor (*this);
}

void TestPluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    ZellProcessor::setStateInformation (data, sizeInBytes);

    const auto wanted = juce::jlimit (0, 1 << 20, (int) apvts.state.getProperty (latencyProperty, 0));
    wantedLatency.store (wanted);

    // Reported from here, as the framework's parameter listener reports a wish that a parameter
    // changed; the audio thread moves the dry path when it next runs the plug-in.
    if (wanted != getLatencySamples())
        setLatencySamples (wanted);
}

void TestPluginProcessor::prepareDsp (double, int)
{
    appliedLatency = wantedLatency.load();
    setLatencyAndDryDelay (appliedLatency);
}

// Leaves the audio untouched; a latency wish from a restored state is taken up here, on the
// audio thread, as a plug-in with a lookahead would.
void TestPluginProcessor::processDsp (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*)
{
    const auto wanted = wantedLatency.load();
    if (wanted != appliedLatency)
    {
        appliedLatency = wanted;
        setLatencyAndDryDelay (wanted);
    }
}

int TestPluginProcessor::getWantedLatencySamples() const
{
    return wantedLatency.load();
}
} // namespace zell::test

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new zell::test::TestPluginProcessor();
}
