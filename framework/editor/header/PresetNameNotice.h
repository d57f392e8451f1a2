#pragma once

#include <juce_core/juce_core.h>

namespace zell
{
// What the save and rename prompts tell the user when the name typed is not the name a preset
// would be stored under: empty when the typed name (trimmed) is stored as it is.
juce::String presetNameNotice (const juce::String& typed);
} // namespace zell
