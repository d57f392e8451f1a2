#include "framework/editor/look/RadialGradientFill.h"

#include <cmath>

#include <emmintrin.h>

namespace zell
{
namespace
{
// A pixel's distance from the centre as JUCE's radial gradient iterators work it out: the squared
// distance is (a x + b)^2 + (c x + d)^2 for pixel column x, with a, b, c and d fixed along a row.
struct RowTerms
{
    double a, b, c, d;
};

class RadialLookup
{
public:
    RadialLookup (const juce::ColourGradient& gradient, const juce::AffineTransform& transform)
    {
        // As JUCE's software renderer prepares a gradient fill: pixel centres, and a pure translation
        // folded into the points.
        auto g = gradient;
        auto t = transform.translated (-0.5f, -0.5f);
        identity = t.isOnlyTranslation();
        if (identity)
        {
            g.point1.applyTransform (t);
            g.point2.applyTransform (t);
            t = {};
        }
        entries = g.createLookupTable (t, table) - 1;
        centreX = g.point1.x;
        centreY = g.point1.y;
        const auto diff = g.point1 - g.point2;
        maxDist = diff.x * diff.x + diff.y * diff.y;
        invScale = entries / std::sqrt (maxDist);
        inverse = t.inverted();
    }

    RowTerms row (int y) const noexcept
    {
        if (identity)
            return { 1.0, -centreX, 0.0, (double) y - centreY };

        const auto floatY = (float) y;
        return { (double) inverse.mat00, inverse.mat01 * floatY + inverse.mat02 - centreX, (double) inverse.mat10,
                 inverse.mat11 * floatY + inverse.mat12 - centreY };
    }

    // The lookup table's entries for pixels x0 .. x0 + count - 1 of a row.
    void indices (const RowTerms& r, int x0, int count, int* out) const noexcept
    {
        const auto a = _mm_set1_pd (r.a), b = _mm_set1_pd (r.b), c = _mm_set1_pd (r.c), d = _mm_set1_pd (r.d);
        const auto limit = _mm_set1_pd (maxDist);
        const auto scale = _mm_set1_pd (invScale);
        const auto last = _mm_set1_epi32 (entries);
        const auto two = _mm_set1_pd (2.0);
        auto x = _mm_set_pd ((double) x0 + 1.0, (double) x0);

        int i = 0;
        for (; i + 2 <= count; i += 2, x = _mm_add_pd (x, two))
        {
            const auto u = _mm_add_pd (_mm_mul_pd (a, x), b);
            const auto v = _mm_add_pd (_mm_mul_pd (c, x), d);
            const auto d2 = _mm_add_pd (_mm_mul_pd (u, u), _mm_mul_pd (v, v));
            const auto outside = _mm_castpd_si128 (_mm_cmpge_pd (d2, limit));
            // Round to nearest, halves to even, as roundToInt does.
            auto index = _mm_cvtpd_epi32 (_mm_mul_pd (_mm_sqrt_pd (d2), scale));
            // Lanes past the gradient's end, and any that rounded beyond it, take the last entry.
            const auto outside32 = _mm_shuffle_epi32 (outside, _MM_SHUFFLE (3, 3, 2, 0));
            index = _mm_or_si128 (_mm_and_si128 (outside32, last), _mm_andnot_si128 (outside32, index));
            const auto over = _mm_cmpgt_epi32 (index, last);
            index = _mm_or_si128 (_mm_and_si128 (over, last), _mm_andnot_si128 (over, index));
            out[i] = _mm_cvtsi128_si32 (index);
            out[i + 1] = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
        }
        for (; i < count; ++i)
            out[i] = index (r, x0 + i);
    }

    // One pixel, in JUCE's own arithmetic.
    int index (const RowTerms& r, int px) const noexcept
    {
        const auto x = (double) px;
        const auto u = r.a * x + r.b;
        const auto v = r.c * x + r.d;
        const auto d2 = u * u + v * v;
        return d2 >= maxDist ? entries : juce::jmin (entries, juce::roundToInt (std::sqrt (d2) * invScale));
    }

    const juce::PixelARGB& colour (int i) const noexcept { return table[i]; }

private:
    juce::HeapBlock<juce::PixelARGB> table;
    juce::AffineTransform inverse;
    bool identity = false;
    int entries = 0;
    double centreX = 0.0, centreY = 0.0, maxDist = 0.0, invScale = 0.0;
};
} // namespace

void fillRadialGradientRect (juce::Image& target, const juce::AffineTransform& transform, juce::Rectangle<int> clip,
                             const juce::ColourGradient& gradient, juce::Rectangle<float> area)
{
    const auto device = area.getIntersection (clip.toFloat()).transformedBy (transform);
    const auto whole = juce::Rectangle<int>::leftTopRightBottom (
                           (int) std::ceil (device.getX()), (int) std::ceil (device.getY()),
                           (int) std::floor (device.getRight()), (int) std::floor (device.getBottom()))
                           .getIntersection (target.getBounds());

    // What the area covers in part, and anything the fast form cannot take, JUCE draws itself. Cut
    // out before the transform, the pixels taken here leave the clip's edges as they were.
    const bool fast = target.getFormat() == juce::Image::RGB && gradient.isRadial && !whole.isEmpty() &&
                      transform.mat01 == 0.0f && transform.mat10 == 0.0f;
    {
        juce::Graphics g (target);
        if (fast)
            g.excludeClipRegion (whole);
        g.addTransform (transform);
        g.reduceClipRegion (clip);
        g.setGradientFill (gradient);
        g.fillRect (area);
    }
    if (!fast)
        return;

    const RadialLookup lookup (gradient, transform);
    const juce::Image::BitmapData pixels (target, juce::Image::BitmapData::readWrite);
    juce::HeapBlock<int> rowIndices ((size_t) whole.getWidth());

    for (int y = whole.getY(); y < whole.getBottom(); ++y)
    {
        lookup.indices (lookup.row (y), whole.getX(), whole.getWidth(), rowIndices);
        auto* pixel = pixels.getPixelPointer (whole.getX(), y);
        for (int i = 0; i < whole.getWidth(); ++i, pixel += pixels.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (pixel)->blend (lookup.colour (rowIndices[i]));
    }
}
} // namespace zell
