#include "framework/editor/analyzer/CurveRepaint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zell
{
namespace
{
constexpr float nothing = std::numeric_limits<float>::max();
// Narrower bands cost more rectangles to blit than they save.
constexpr float narrowestBand = 24.0f;
} // namespace

void CurveExtents::clear (int pictureWidth) noexcept
{
    const auto w = (float) std::max (pictureWidth, 1);
    width = std::max (narrowestBand, std::ceil (w / (float) maxBands));
    numBands = std::clamp ((int) std::ceil (w / width), 1, maxBands);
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
        const auto high = std::min (y1, y2), low = std::max (y1, y2);
        const auto from = bandOf (std::min (p.x, q.x)), to = bandOf (std::max (p.x, q.x));
        for (int b = from; b <= to; ++b)
            take (b, high, low);
    }
}

void curveChangeArea (const CurveExtents& before, const CurveExtents& after, float reach, juce::Rectangle<int> bounds,
                      juce::RectangleList<int>& area)
{
    // Band b's rows: what either frame's curves reach in it and its neighbours (a stroke reaches
    // sideways less than a band's width), widened by the reach. The bands tile the picture.
    const auto n = std::min (before.bands(), after.bands());
    const auto rowsOf = [&] (int b)
    {
        auto high = nothing, low = -nothing;
        for (int k = std::max (b - 1, 0); k <= std::min (b + 1, n - 1); ++k)
        {
            high = std::min ({ high, before.top[(size_t) k], after.top[(size_t) k] });
            low = std::max ({ low, before.bottom[(size_t) k], after.bottom[(size_t) k] });
        }
        return juce::Range<float> (high - reach, low + reach);
    };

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
        const auto rows = rowsOf (b);
        const auto x1 = (int) std::floor ((float) b * after.bandWidth());
        const auto x2 = b == n - 1 ? bounds.getRight() : (int) std::floor ((float) (b + 1) * after.bandWidth());
        // A band no curve reaches in either frame, nor beside it, has an empty range.
        const auto band = rows.isEmpty() ? juce::Rectangle<int>()
                              : juce::Rectangle<int>::leftTopRightBottom (x1, (int) std::floor (rows.getStart()), x2,
                                                                          (int) std::ceil (rows.getEnd()))
                                    .getIntersection (bounds);
        if (band.isEmpty())
        {
            flush();
            continue;
        }
        // Joined when the joint rectangle is at most a quarter larger than the two.
        const auto joint = pending.isEmpty() ? band : pending.getUnion (band);
        const auto separate = (juce::int64) pending.getWidth() * pending.getHeight() + (juce::int64) band.getWidth() * band.getHeight();
        if (!pending.isEmpty() && 4 * (juce::int64) joint.getWidth() * joint.getHeight() > 5 * separate)
            flush();
        pending = pending.isEmpty() ? band : joint;
    }
    flush();
}
} // namespace zell
