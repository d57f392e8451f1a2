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
//
// Of a curve that moved only in places, only its segments that moved can change a band, and only from
// their highest point down, where each pixel depends only on the segments that reach its column and
// sums their coverage down the column (the analyzer's fills, and its strokes in fixed bands of rows).
class CurveExtents
{
public:
    static constexpr int maxBands = 128;

    // Nothing yet, over a picture this many units wide.
    void clear (int width, float reach) noexcept;

    // A polyline's points; a band takes every segment whose stroke reaches into it, as moved unless
    // told otherwise.
    void add (const juce::Point<float>* points, int count, bool asMoved = true) noexcept;

    // Forgets which segments moved.
    void clearMoved() noexcept;
    // For a polyline (as added) that another frame draws as other, as many points: marks as moved the
    // segments where a point of theirs, or of the corners at their ends, differs from other's.
    void markMoved (const juce::Point<float>* points, const juce::Point<float>* other, int count) noexcept;

    int bands() const noexcept { return numBands; }
    float bandWidth() const noexcept { return width; }

    // movedTop: the highest point of the segments marked as moved; none (above every value) where none is.
    std::array<float, maxBands> top{}, bottom{}, movedTop{};

private:
    // take (first band, last band, highest point, lowest point) for each segment; with other, for each
    // one that moved from other's.
    template <typename Take>
    void forEachSegment (const juce::Point<float>* points, int count, const juce::Point<float>* other,
                         Take&& take) const noexcept;

    int numBands = 0;
    float width = 1.0f, reach = 0.0f;
};

// What a frame must repaint going from the curves of `before` to those of `after` (laid out alike):
// in each band, the rows from the highest point either frame's moved segments reach there down to the
// lowest point either frame's curves reach, within `bounds`. The rectangles do not
// overlap and run from left to right; neighbouring bands are joined where one rectangle repaints
// little more than two. Into
// `area`, whose storage is reused: a frame allocates nothing.
void curveChangeArea (const CurveExtents& before, const CurveExtents& after, juce::Rectangle<int> bounds,
                      juce::RectangleList<int>& area);
} // namespace zell
