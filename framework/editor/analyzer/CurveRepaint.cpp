#include "framework/editor/analyzer/CurveRepaint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zell
{
namespace
{
constexpr float nothing = std::numeric_limits<float>::max();
// Narrow bands follow the curves closely; neighbours are joined again unless that repaints this many
// square units more: each rectangle costs a frame about as much as that many pixels at 200 % (a
// stroke's tiles and each blit start again at its edge).
constexpr float narrowestBand = 6.0f;
constexpr juce::int64 joinedAreaMore = 2000;
} // namespace

void CurveExtents::clear (int pictureWidth, float strokeReach) noexcept
{
    const auto w = (float) std::max (pictureWidth, 1);
    width = std::max (narrowestBand, std::ceil (w / (float) maxBands));
    numBands = std::clamp ((int) std::ceil (w / width), 1, maxBands);
    reach = std::isfinite (strokeReach) ? std::max (strokeReach, 0.0f) : 0.0f;
    top.fill (nothing);
    bottom.fill (-nothing);
    movedTop.fill (nothing);
}

void CurveExtents::clearMoved() noexcept
{
    movedTop.fill (nothing);
}

template <typename Take>
void CurveExtents::forEachSegment (const juce::Point<float>* points, int count, const juce::Point<float>* other,
                                   Take&& take) const noexcept
{
    const auto bandOf = [this] (float x)
    {
        // Points past the edges (and NaN) count in the edge bands.
        const auto b = std::isfinite (x) ? std::floor (x / width) : 0.0f;
        return (int) std::clamp (b, 0.0f, (float) (numBands - 1));
    };
    const auto finiteY = [] (float y) { return std::isfinite (y) ? y : 0.0f; };
    // A stroke's outline along a segment ends in the corners its neighbours make, so the segment moves
    // with the point before it and the one after its end too: differs holds points i - 1 ... i + 2. A
    // point that is not a number never equals the other, so it counts as moved.
    const auto differsAt = [&] (int j)
    { return other == nullptr || points[std::min (j, count - 1)] != other[std::min (j, count - 1)]; };
    bool differs[4] = { false, count > 0 && differsAt (0), count > 0 && differsAt (1), count > 0 && differsAt (2) };
    differs[0] = differs[1];
    for (int i = 0; i < count; ++i)
    {
        if (differs[0] || differs[1] || differs[2] || differs[3])
        {
            const auto& p = points[i];
            const auto& q = points[std::min (i + 1, count - 1)];
            const auto y1 = finiteY (p.y), y2 = finiteY (q.y);
            take (bandOf (std::min (p.x, q.x) - reach), bandOf (std::max (p.x, q.x) + reach), std::min (y1, y2) - reach,
                  std::max (y1, y2) + reach);
        }
        differs[0] = differs[1];
        differs[1] = differs[2];
        differs[2] = differs[3];
        differs[3] = differsAt (i + 3);
    }
}

void CurveExtents::add (const juce::Point<float>* points, int count, bool asMoved) noexcept
{
    forEachSegment (points, count, nullptr,
                    [this, asMoved] (int from, int to, float high, float low)
                    {
                        for (int b = from; b <= to; ++b)
                        {
                            top[(size_t) b] = std::min (top[(size_t) b], high);
                            bottom[(size_t) b] = std::max (bottom[(size_t) b], low);
                            if (asMoved)
                                movedTop[(size_t) b] = std::min (movedTop[(size_t) b], high);
                        }
                    });
}

void CurveExtents::markMoved (const juce::Point<float>* points, const juce::Point<float>* other, int count) noexcept
{
    forEachSegment (points, count, other,
                    [this] (int from, int to, float high, float)
                    {
                        for (int b = from; b <= to; ++b)
                            movedTop[(size_t) b] = std::min (movedTop[(size_t) b], high);
                    });
}

void curveChangeArea (const CurveExtents& before, const CurveExtents& after, juce::Rectangle<int> bounds,
                      juce::RectangleList<int>& area)
{
    const auto n = std::min (before.bands(), after.bands());
    area.clear();
    juce::Rectangle<int> pending;
    const auto flush = [&]
    {
        if (!pending.isEmpty())
            area.addWithoutMerging (pending);
        pending = {};
    };
    for (int b = 0; b < n; ++b)
    {
        // Held to just past the bounds, so wild points make whole rows.
        const auto high =
            std::max (std::min (before.movedTop[(size_t) b], after.movedTop[(size_t) b]), (float) bounds.getY() - 1.0f);
        const auto low = std::min (std::max (before.bottom[(size_t) b], after.bottom[(size_t) b]),
                                   (float) bounds.getBottom() + 1.0f);
        const auto x1 = (int) std::floor ((float) b * after.bandWidth());
        const auto x2 = b == n - 1 ? bounds.getRight() : (int) std::floor ((float) (b + 1) * after.bandWidth());
        // A band no moved segment reaches in either frame has an empty range.
        const auto band = !(high < low) ? juce::Rectangle<int>()
                                        : juce::Rectangle<int>::leftTopRightBottom (x1, (int) std::floor (high), x2,
                                                                                    (int) std::ceil (low))
                                              .getIntersection (bounds);
        if (band.isEmpty())
        {
            flush();
            continue;
        }
        // Joined unless the joint rectangle repaints much more than the two.
        const auto joint = pending.isEmpty() ? band : pending.getUnion (band);
        const auto separate =
            (juce::int64) pending.getWidth() * pending.getHeight() + (juce::int64) band.getWidth() * band.getHeight();
        if (!pending.isEmpty() && (juce::int64) joint.getWidth() * joint.getHeight() > separate + joinedAreaMore)
            flush();
        pending = pending.isEmpty() ? band : joint;
    }
    flush();
}
} // namespace zell
