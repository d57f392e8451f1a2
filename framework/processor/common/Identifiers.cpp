#include "framework/processor/common/Identifiers.h"

namespace zell::ids
{
const juce::String bypass{ "bypass" };

// "PARAM", "id" and "value" match the texts of JUCE's value-tree state, so snapshot children
// and the live state's children have one shape.
const juce::Identifier abCompare{ "AB_COMPARE" };
const juce::Identifier active{ "active" };
const juce::Identifier snapshot{ "SNAPSHOT" };
const juce::Identifier param{ "PARAM" };
const juce::Identifier id{ "id" };
const juce::Identifier value{ "value" };
const juce::Identifier presetName{ "presetName" };
const juce::Identifier uiScale{ "uiScale" };
const juce::Identifier stateVersion{ "stateVersion" };
const juce::Identifier savedBy{ "savedBy" };
} // namespace zell::ids
