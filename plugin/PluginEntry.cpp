#include "plugin/processor/QuellProcessor.h"

// The module's plug-in entry: JUCE's VST3 wrapper calls it when the host creates the audio component.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quell::QuellProcessor();
}
