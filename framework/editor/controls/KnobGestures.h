#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/editor/compat/WheelNotch.h"

namespace zell::gesture
{
// Vertical pixels that sweep the whole range; horizontal movement counts a quarter, Shift a tenth.
constexpr float dragPixelsForFullRange = 220.0f;
constexpr int dragThresholdPixels = 3;

// Travel in pixels since the drag was anchored: up and right increase.
float dragTravel (juce::Point<int> offset, juce::Point<int> anchorOffset);

// The normalised value a drag has reached, from its anchor value and its travel.
float dragValue (float anchorValue, float travel, bool fine);

// The anchor value that keeps `currentValue` where it is when Shift flips mid-drag.
float reanchoredValue (float currentValue, float travel, bool fine);

// Whole notches in a wheel delta (one notch is wheelNotchDelta), carrying the fraction in
// `remainder`, so that the smaller deltas of smooth wheels and touchpads add up to notches; a change
// of direction drops the carried fraction first.
int takeWheelNotches (float delta, float& remainder);

using WheelStep = std::function<float (float value, int direction, bool fine)>;

// The normalised value after `notches` wheel notches from `normalised`: through the step function in
// the parameter's units, or by `fallbackStep` (an eighth of it with Shift) when there is none.
float wheelTarget (const juce::RangedAudioParameter& parameter, float normalised, int notches, bool fine,
                   const WheelStep& step, float fallbackStep);

// Whether typed or pasted text may go to the parameter's parser at all: not empty, and for a float
// parameter it needs a digit or an infinity. The parser still refuses what names no value.
bool typedTextAccepted (const juce::RangedAudioParameter& parameter, const juce::String& text);
} // namespace zell::gesture
