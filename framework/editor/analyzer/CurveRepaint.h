#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// Where a picture's curves can cover pixels, band by band across it: in each band of columns, the
// highest and the lowest point any curve's stroke can reach there (the line widened by `reach`: how far
// a stroke's corners and antialiasing reach from it, sideways and up and down). Between two frames
// whose curves alone differ, only the rows between the highest and lowest point either frame has in a
// band can change: above them both frames show the backdrop alone, below them every fill covers each
// pixel whole in both.
class CurveExtents
{
public:
    static constexpr int maxBands = 128;

    // Nothing yet, over a picture this many units wide.
    void clear (int width, float reach) noexcept;

    // A polyline's points; a band takes every segment whose stroke reaches into it.
    void add (const juce::Point<float>* points, int count) noexcept;

    int bands() const noexcept { return numBands; }
    float bandWidth() const noexcept { return width; }

    std::array<float, maxBands> top{}, bottom{};

private:
    void take (int band, float high, float low) noexcept;

    int numBands = 0;
    float width = 1.0f, reach = 0.0f;
};

// What a frame must repaint going from the curves of `before` to those of `after` (laid out alike):
// in each band the rows either frame's curves reach there, within `bounds`. The rectangles do not
// overlap and run from left to right; neighbouring bands are joined where one rectangle repaints
// little more than two. Into
// `area`, whose storage is reused: a frame allocates nothing.
void curveChangeArea (const CurveExtents& before, const CurveExtents& after, juce::Rectangle<int> bounds,
                      juce::RectangleList<int>& area);
} // namespace zell
