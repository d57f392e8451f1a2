#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// Draws the polyline through points as a stroke `width` pixels wide, blended over dest inside clip.
//
// The shape is JUCE's strokePath with PathStrokeType (width): mitred corners bevelled past three
// widths, butt ends, steps under 0.01 px left out. Each pixel gets its exactly covered area (JUCE's
// edge table takes a steep edge's place once per row, so the two differ by a few levels on average
// and most at sharp corners), blended as JUCE blends: PixelRGB / PixelARGB / PixelAlpha ::blend.
// Where a line crosses itself the pixels there sum both passes, up to full.
//
// points are in dest's pixel coordinates; the work stays with the columns and rows the stroke
// touches when x never decreases along them (the analyzer's curves), any polyline is drawn right.
// columnColours[x - clip.getX()] is the premultiplied colour of column x, alpha included.
// Never allocates; writes only inside clip and dest. Points that are not finite are left out;
// fewer than two points, or a width that is not a number above 0, draw nothing.
void strokeCurve (const juce::Image::BitmapData& dest, juce::Rectangle<int> clip, const juce::Point<float>* points,
                  int count, float width, const juce::PixelARGB* columnColours);

// How a drawing lays out the rows of its tiles: fitted to the rows the line reaches near each tile
// (the fewest cells), or in fixed bands from dest's top (all of its rows, up to what a tile holds).
// In fixed bands a pixel's bytes depend only on the segments whose stroke reaches its column, and of
// those only on the parts above it and in its row (coverage sums run down a column): where a line
// moves, every other pixel keeps its bytes.
enum class StrokeRows
{
    fitted,
    fixedBands
};

// The same inside each of clips, which must not overlap, where columnColours[x] is the colour of
// dest's column x: inside each clip, the very bytes one call over the whole of dest gives. Clips in
// order from left to right share one walk along the points.
void strokeCurve (const juce::Image::BitmapData& dest, const juce::Rectangle<int>* clips, int numClips,
                  const juce::Point<float>* points, int count, float width, const juce::PixelARGB* columnColours,
                  StrokeRows rows = StrokeRows::fitted);

// How far from its polyline a stroke this wide can cover a pixel: its offsets and mitred corners,
// and a pixel for the antialiasing.
float strokeReach (float width) noexcept;
} // namespace zell
