#pragma once

namespace zell
{
// The wheel delta of one notch of a standard mouse wheel as JUCE 7.0.5's X11 layer reports it: a
// click of button 4 or 5 is 50/256. Counting notches by anything else leaves a remainder that makes
// some notches do nothing.
constexpr float wheelNotchDelta = 50.0f / 256.0f;
} // namespace zell
