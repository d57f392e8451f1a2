#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zell
{
// In place, any thread, allocation-free: NaN and ±infinity become 0, magnitudes above 1e6 become
// ±1e6. The buffer counts as written (not clear) afterwards.
void sanitiseBuffer (juce::AudioBuffer<float>& buffer) noexcept;
} // namespace zell
