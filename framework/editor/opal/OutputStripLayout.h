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

// The meter's vertical position of a level: 0 dB and above at the top (4.8 inside the well), -24 dB at
// 62 % of the usable height, -60 dB and below at the bottom.
float meterLevelToY (juce::Rectangle<float> meterArea, float dB);

// The scale's values in dB below full scale; a taller meter shows more of them.
const std::vector<int>& meterScaleValues (float meterHeight);
} // namespace zell::opal
