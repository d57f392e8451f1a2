/*
 * Runs a sidechain test plug-in with two percent parameters that leaves audio untouched. A state
 * blob tagged as a command is queued under a lock, and handleAsyncUpdate plays it later on the
 * message thread as a full parameter gesture or an undo. Any other blob restores through the
 * framework and may carry a latency wish, which is stored in an atomic. The audio thread picks
 * that wish up in prepareDsp or processDsp and moves the dry path to match.
 */
#include "tests/testplugin/TestPluginProcessor.h"

#include "framework/editor/look/Theme.h"
#include "framework/processor/parameters/ParameterMakers.h"
#include "tests/testplugin/TestPluginEditor.h"

namespace zell::test
{
const juce::Identifier TestPluginProcessor::latencyProperty{ "testLatencySamples" };

TestPluginProcessor::TestPluginProcessor()
    : ZellProcessor (createLayout(), "ZellTestPlugin", {}, Options().withSidechain())
{
}

juce::AudioProcessorValueTreeState::ParameterLayout TestPluginProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (params::percent ("p1", "P1", 0.0f, 100.0f, 50.0f));
    layout.add (params::percent ("p2", "P2", 0.0f, 100.0f, 50.0f));
    return layout;
}

void TestPluginProcessor::handleAsyncUpdate()
{
    juce::OwnedArray<juce::XmlElement> commands;
    {
        const juce::ScopedLock sl (commandLock);
        // Swapping holds the lock only for the exchange; commands that arrive while this loop runs
        // land in the emptied list and trigger another update, and the owned array deletes these
        // when it goes out of scope.
        commands.swapWith (pendingCommands);
    }

    for (auto* command : commands)
    {
        const auto name = command->getStringAttribute ("command");

        if (name == "gesture")
        {
            if (auto* parameter = apvts.getParameter (command->getStringAttribute ("id")))
            {
                parameter->beginChangeGesture();
                // The command's value goes in unchanged, so it must already be normalised to 0..1.
                parameter->setValueNotifyingHost ((float) command->getDoubleAttribute ("value"));
                parameter->endChangeGesture();
            }
        }
        else if (name == "undo")
        {
            undoManager.undo();
        }
    }
}

juce::AudioProcessorEditor* TestPluginProcessor::createEditor()
{
    // The skin is chosen before the editor is built, so the new editor sees it.
    skinOverride() = SkinOverride::chosen (Skin::opal);
    return new TestPluginEditor (*this);
}

void TestPluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A command blob is not a state: nothing is restored and the latency is left as it was.
    if (auto xml = getXmlFromBinary (data, sizeInBytes); xml != nullptr && xml->hasTagName ("ZELL_TEST_COMMAND"))
    {
        {
            const juce::ScopedLock sl (commandLock);
            pendingCommands.add (xml.release());
        }
        triggerAsyncUpdate();
        return;
    }

    ZellProcessor::setStateInformation (data, sizeInBytes);

    // A state without the property asks for 0; a wish of 2000000 is limited to 1048576 (1 << 20).
    const auto wanted = juce::jlimit (0, 1 << 20, (int) apvts.state.getProperty (latencyProperty, 0));
    wantedLatency.store (wanted);

    // Reported from here, as the framework's parameter listener reports a wish that a parameter
    // changed; the audio thread moves the dry path when it next runs the plug-in.
    if (wanted != getLatencySamples())
        setLatencySamples (wanted);
}

void TestPluginProcessor::prepareDsp (double, int)
{
    // Preparing takes the current wish at once, so the first block already runs with it.
    appliedLatency = wantedLatency.load();
    setLatencyAndDryDelay (appliedLatency);
}

// Leaves the audio untouched; a latency wish from a restored state is taken up here, on the
// audio thread, as a plug-in with a lookahead would.
void TestPluginProcessor::processDsp (juce::AudioBuffer<float>&, const juce::AudioBuffer<float>*)
{
    const auto wanted = wantedLatency.load();
    // The comparison calls setLatencyAndDryDelay only when a new wish has arrived, not on every
    // block.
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
