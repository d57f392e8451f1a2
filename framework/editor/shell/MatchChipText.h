#pragma once

#include <juce_core/juce_core.h>

namespace zell
{
// The Match chip's text: "Match" while off, else the level correction to the nearest 0.5 dB
// ("Match +1.5", "Match 0.0", "Match -0.5").
juce::String matchChipText (bool matchOn, float matchGainDb);
} // namespace zell
