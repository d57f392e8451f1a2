#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// Draws the polyline through points as a stroke `width` pixels wide, blended over dest inside clip.
// The picture is JUCE's strokePath with PathStrokeType (width) (mitred joints, butt ends), anti-aliased
// by covered area, without building an outline or an edge table. points are in dest's pixel
// coordinates with x not decreasing; columnColours[x - clip.getX()] is the premultiplied colour of
// column x (alpha includes the opacity). dest may be RGB or ARGB. Never allocates; writes only
// inside clip and dest; points that are not finite, a count below 2 or a width not above 0 draw nothing.
void strokeCurve (const juce::Image::BitmapData& dest, juce::Rectangle<int> clip, const juce::Point<float>* points,
                  int count, float width, const juce::PixelARGB* columnColours);
} // namespace zell
