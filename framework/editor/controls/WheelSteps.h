#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

// Mouse-wheel steps in a parameter's real units: given the value, the direction (above 0 up, else
// down) and whether the fine modifier is held, a step function returns the next value. The caller
// clamps it to the parameter's range.
namespace zell::wheel
{
using StepFunction = std::function<float (float value, int direction, bool fine)>;

// The next multiple of step (a fifth of it when fine) above or below the value.
StepFunction linear (float step);

// A millisecond ladder: fine steps for short times, coarse ones for long times.
StepFunction time();

// The step for a parameter from its kind and the unit of its value text; empty when none fits.
StepFunction defaultFor (juce::RangedAudioParameter& parameter);
} // namespace zell::wheel
