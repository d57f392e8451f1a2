#include "framework/editor/look/CachedLayer.h"

#include <cmath>

#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/ScreenDrawing.h"

namespace zell
{
void CachedLayer::paint (juce::Graphics& g, const juce::Component& component, juce::Rectangle<int> area,
                         juce::int64 key, const std::function<void (juce::Graphics&)>& draw)
{
    if (area.isEmpty() || !g.getClipBounds().intersects (area))
        return;

    const auto device = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (pixels == Pixels::device && device < 1.0f)
    {
        // Below one device pixel per unit a small circle flattens a hair differently in a picture
        // than in place; those scales have few pixels to draw anyway.
        draw (g);
        return;
    }
    const auto s = pixels == Pixels::device ? device : imageCacheScale (g, component, 1.0f, 4.0f);
    const auto placement = cachedImagePlacement (g, component);
    const auto k = placement.componentScale;
    const auto d = placement.deviceScale;
    if (!(s > 0.0f) || !(d > 0.0f))
        return;

    // Where the area's corner falls on the device pixels, and its offset from the whole pixel below.
    const auto corner = [&] (float origin, float p) { return d * (origin + k * p); };
    const auto cx = corner (placement.origin.x, (float) area.getX());
    const auto cy = corner (placement.origin.y, (float) area.getY());
    const juce::Point<float> phase (cx - std::floor (cx), cy - std::floor (cy));
    // A phase this close is the same picture: the position wobbles in its last digits.
    const auto samePhase = std::abs (phase.x - drawnPhase.x) < 1.0e-3f && std::abs (phase.y - drawnPhase.y) < 1.0e-3f;

    if (!image.isValid() || area != drawnArea || s != drawnScale || key != drawnKey || !samePhase)
    {
        const auto w = (int) std::ceil ((float) area.getWidth() * s + phase.x) + 1;
        const auto h = (int) std::ceil ((float) area.getHeight() * s + phase.y) + 1;
        // A picture that changes often keeps its image: drawing it again allocates nothing.
        if (image.isValid() && image.getWidth() == w && image.getHeight() == h)
            image.clear (image.getBounds());
        else
            image = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                                .scaled (s)
                                .translated (phase.x, phase.y));
        draw (layer);
        drawnArea = area;
        drawnScale = s;
        drawnPhase = phase;
        drawnKey = key;
        ++renderCount;
    }

    // The image's first pixel goes on the whole device pixel below the area's corner.
    drawCachedImage (g, component, image,
                     { (float) area.getX() - phase.x / (d * k), (float) area.getY() - phase.y / (d * k) }, s);
}
} // namespace zell
