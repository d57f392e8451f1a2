#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace zell::opal
{
// The output strip's fixed places: the readout well near the top, the meter well under the clip
// lamps, and the 60 x 86 knobs stacked from the bottom at a pitch of 101.6.
struct OutputStripLayout
{
    juce::Rectangle<float> readoutArea;
    juce::Rectangle<float> meterArea;
    std::vector<juce::Rectangle<int>> knobBounds; // top to bottom, as the knobs were given
};

OutputStripLayout outputStripLayout (int width, int height, int numKnobs);

// The bars' and the clip lamps' places, fixed from the strip's left edge.
inline constexpr float meterBarX[2] = { 30.4f, 50.4f };
inline constexpr float meterBarWidth = 14.4f;
inline constexpr float clipLampX[2] = { 37.6f, 57.6f };
inline constexpr float clipLampY = 68.8f;
inline constexpr float clipLampRadius = 2.6f;

// All a clip lamp draws: lit, its glow reaches 3.5 radii from its centre; its shadow sits a unit lower.
juce::Rectangle<float> clipLampBounds (int channel);

// The meter's vertical position of a level: 0 dB and above at the top (4.8 inside the well), -24 dB at
// 62 % of the usable height, -60 dB and below at the bottom.
float meterLevelToY (juce::Rectangle<float> meterArea, float dB);

// The scale's values in dB below full scale; a taller meter shows more of them.
const std::vector<int>& meterScaleValues (float meterHeight);
} // namespace zell::opal
