#pragma once

#include <juce_core/juce_core.h>

namespace zell
{
// What a plug-in of the maker's line is, from its short name ("Quell" is a "De-Esser"); a name
// the line does not know stands for itself. Shown in the header and the settings menu.
juce::String productKind (const juce::String& shortName);
} // namespace zell
