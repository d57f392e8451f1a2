#pragma once

#include <juce_graphics/juce_graphics.h>

// Fixed colours of the plug-in screens and meters, the same in every skin.
namespace zell::palette
{
extern const juce::Colour ink;       // editor, content and screen backgrounds, bead fill
extern const juce::Colour mist;      // lines and text on screens
extern const juce::Colour pearl;     // highlights on screens and knobs
extern const juce::Colour signalRed; // clip lamps
} // namespace zell::palette
