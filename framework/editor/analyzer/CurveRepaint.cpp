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
}

void CurveExtents::take (int band, float high, float low) noexcept
{
    auto& t = top[(size_t) band];
    auto& b = bottom[(size_t) band];
    t = std::min (t, high);
    b = std::max (b, low);
}

void CurveExtents::add (const juce::Point<float>* points, int count) noexcept
{
    const auto bandOf = [this] (float x)
    {
        // Points past the edges (and NaN) count in the edge bands.
        const auto b = std::isfinite (x) ? std::floor (x / width) : 0.0f;
        return (int) std::clamp (b, 0.0f, (float) (numBands - 1));
    };
    const auto finiteY = [] (float y) { return std::isfinite (y) ? y : 0.0f; };
    for (int i = 0; i < count; ++i)
    {
        const auto& p = points[i];
        const auto& q = points[std::min (i + 1, count - 1)];
        const auto y1 = finiteY (p.y), y2 = finiteY (q.y);
        const auto high = std::min (y1, y2) - reach, low = std::max (y1, y2) + reach;
        const auto from = bandOf (std::min (p.x, q.x) - reach), to = bandOf (std::max (p.x, q.x) + reach);
        for (int b = from; b <= to; ++b)
            take (b, high, low);
    }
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
        const auto high = std::max (std::min (before.top[(size_t) b], after.top[(size_t) b]), (float) bounds.getY() - 1.0f);
        const auto low = std::min (std::max (before.bottom[(size_t) b], after.bottom[(size_t) b]), (float) bounds.getBottom() + 1.0f);
        const auto x1 = (int) std::floor ((float) b * after.bandWidth());
        const auto x2 = b == n - 1 ? bounds.getRight() : (int) std::floor ((float) (b + 1) * after.bandWidth());
        // A band no curve reaches in either frame has an empty range.
        const auto band = !(high < low) ? juce::Rectangle<int>()
                              : juce::Rectangle<int>::leftTopRightBottom (x1, (int) std::floor (high), x2, (int) std::ceil (low))
                                    .getIntersection (bounds);
        if (band.isEmpty())
        {
            flush();
            continue;
        }
        // Joined unless the joint rectangle repaints much more than the two.
        const auto joint = pending.isEmpty() ? band : pending.getUnion (band);
        const auto separate = (juce::int64) pending.getWidth() * pending.getHeight() + (juce::int64) band.getWidth() * band.getHeight();
        if (!pending.isEmpty() && (juce::int64) joint.getWidth() * joint.getHeight() > separate + joinedAreaMore)
            flush();
        pending = pending.isEmpty() ? band : joint;
    }
    flush();
}
} // namespace zell
