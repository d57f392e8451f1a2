#include "framework/editor/look/opal/ShadowCache.h"

#include <cmath>

namespace zell::opal
{
namespace
{
ShadowCache* instance = nullptr;

struct Phase
{
    float x, y;
};

// The offset of the bounds from the pixel grid, in quarter pixels.
Phase phaseOf (juce::Rectangle<float> bounds)
{
    return { std::round (4.0f * (bounds.getX() - std::floor (bounds.getX()))) / 4.0f,
             std::round (4.0f * (bounds.getY() - std::floor (bounds.getY()))) / 4.0f };
}
} // namespace

ShadowCache::~ShadowCache()
{
    instance = nullptr;
}

ShadowCache& ShadowCache::get()
{
    if (instance == nullptr)
        instance = new ShadowCache();
    return *instance;
}

ShadowCache* ShadowCache::existing() noexcept
{
    return instance;
}

juce::String ShadowCache::keyFor (const char* name, juce::Rectangle<float> bounds, juce::Colour colour, int radius,
                                  juce::Point<int> offset)
{
    const auto phase = phaseOf (bounds);
    return juce::String (name) + ":" + juce::String (juce::roundToInt (4.0f * bounds.getWidth())) + "x" +
           juce::String (juce::roundToInt (4.0f * bounds.getHeight())) + ":" + juce::String (phase.x) + "," +
           juce::String (phase.y) + ":" + juce::String (colour.getARGB()) + ":" + juce::String (radius) + ":" +
           juce::String (offset.x) + "," + juce::String (offset.y);
}

const juce::Image& ShadowCache::store (const juce::String& key, juce::Image image)
{
    if (images.size() > maximumImages)
        images.clear();
    return images.emplace (key, std::move (image)).first->second;
}

void drawCachedShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius,
                       juce::Point<int> offset, const char* name)
{
    auto& cache = ShadowCache::get();

    const auto b = path.getBounds();
    const auto fx = std::floor (b.getX());
    const auto fy = std::floor (b.getY());
    const auto phase = phaseOf (b);
    const auto m = (float) radius + 2.0f;
    // A shadow thrown up or left starts before the path: the image grows that way instead.
    const auto ox = (float) juce::jmax (0, -offset.x);
    const auto oy = (float) juce::jmax (0, -offset.y);

    const auto key = ShadowCache::keyFor (name, b, colour, radius, offset);
    const auto found = cache.images.find (key);
    juce::Image logical;
    if (found != cache.images.end())
    {
        logical = found->second;
    }
    else
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (b.getWidth() + 2.0f * m) + std::abs (offset.x) + 2,
                           (int) std::ceil (b.getHeight() + 2.0f * m) + std::abs (offset.y) + 2, true);
        {
            juce::Graphics ig (image);
            auto placed = path;
            placed.applyTransform (
                juce::AffineTransform::translation (ox + phase.x + m - b.getX(), oy + phase.y + m - b.getY()));
            juce::DropShadow (colour, radius, offset).drawForPath (ig, placed);
        }
        logical = cache.store (key, std::move (image));
    }

    // The colour is in the image; the context's own opacity must not fade it again.
    g.setOpacity (1.0f);
    const auto x = (int) (fx - ox - std::trunc (m));
    const auto y = (int) (fy - oy - std::trunc (m));
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto wholeScale = std::round (scale);
    if (wholeScale < 2.0f || std::abs (scale - wholeScale) > 1.0e-4f)
    {
        g.drawImageAt (logical, x, y);
        return;
    }

    // At a whole device scale the shadow is scaled up once, into an image of its own, and then
    // only copied: the same pixels as scaling it up at every paint, but along a clip's edge, where
    // JUCE's scaled image fill blends at 255/256 and a copy at full strength.
    const auto factor = (int) wholeScale;
    const auto deviceKey = key + ":x" + juce::String (factor);
    const auto device = cache.images.find (deviceKey);
    juce::Image scaledUp;
    if (device != cache.images.end())
    {
        scaledUp = device->second;
    }
    else
    {
        juce::Image image (juce::Image::ARGB, logical.getWidth() * factor, logical.getHeight() * factor, true);
        {
            juce::Graphics ig (image);
            ig.addTransform (juce::AffineTransform::scale ((float) factor));
            ig.drawImageAt (logical, 0, 0);
        }
        scaledUp = cache.store (deviceKey, std::move (image));
    }
    g.drawImageTransformed (scaledUp,
                            juce::AffineTransform::scale (1.0f / (float) factor).translated ((float) x, (float) y));
}
} // namespace zell::opal
