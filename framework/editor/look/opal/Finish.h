#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace zell::opal
{
enum class Finish
{
    black = 0,
    purple = 1
};

// Root property of the plug-in state: true is purple, false black, absent purple. It travels with
// the host state like the other root properties and never with presets.
extern const juce::Identifier finishProperty;

struct FinishColours
{
    juce::Colour textureTop, textureMid, textureEnd;
    juce::Colour sheen, flowAccent;
    juce::Colour bodyTop, bodyUpper, bodyLower, bodyBottom;
    juce::Colour screwLight, screwMid, screwDark;
    juce::Colour wellTop, wellBottom;
};

// The purple set for Finish::purple, the black set for any other value.
const FinishColours& finishColours (Finish finish);

Finish readFinish (const juce::ValueTree& state);
} // namespace zell::opal
