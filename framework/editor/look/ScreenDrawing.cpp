/*
 * Places cached images on whole device pixels and draws the screens' icon, guide lines and ringed
 * background. cachedImagePlacement measures how a component maps to its window and device,
 * cachedImageTransform snaps an image's corner with that, and drawCachedImage joins the two.
 * paintRingBackground draws into a target image it is handed and takes the rings' shape from
 * forEachBackgroundRing.
 */
#include "framework/editor/look/ScreenDrawing.h"

#include <cmath>

#include "framework/editor/look/Palette.h"

namespace zell
{
namespace
{
const juce::Colour ringColour{ 0xffcdcdd4 };
} // namespace

// Example: k 1, d 2, origin 10 and p 3.3 give 2 × 13.3 = 26.6, rounded to 27, plus the nudge
// 27.015625, halved 13.5078, less the origin 3.5078, so the corner lands on device pixel 27.
juce::AffineTransform cachedImageTransform (const CachedImagePlacement& placement, juce::Point<float> position,
                                            float imageScale)
{
    const auto k = placement.componentScale;
    const auto d = placement.deviceScale;

    // The device pixel nearest to where the image's corner would fall, taken back into the
    // component's coordinates. std::round rounds halves away from zero.
    auto snap = [&] (float origin, float p)
    { return ((std::round (d * (origin + k * p)) + blitSnapNudge) / d - origin) / k; };

    return juce::AffineTransform::scale (1.0f / imageScale)
        .translated (snap (placement.origin.x, position.x), snap (placement.origin.y, position.y));
}

CachedImagePlacement cachedImagePlacement (juce::Graphics& g, const juce::Component& c)
{
    const auto* top = c.getTopLevelComponent();
    CachedImagePlacement placement;
    placement.origin = top->getLocalPoint (&c, juce::Point<float>());

    // A component inside a scaled parent (the editor's content) measures its window in larger steps.
    const auto unit = top->getLocalPoint (&c, juce::Point<float> (1.0f, 0.0f)) - placement.origin;
    // The floor keeps the division below off zero. Example: a context factor of 3 and
    // componentScale 1.5 give deviceScale 2.
    placement.componentScale = juce::jmax (1.0e-6f, unit.getDistanceFromOrigin());
    placement.deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor() / placement.componentScale;
    return placement;
}

void drawCachedImage (juce::Graphics& g, const juce::Component& c, const juce::Image& image,
                      juce::Point<float> position, float scale)
{
    // The negated test also turns away a NaN scale.
    if (!image.isValid() || !(scale > 0.0f))
        return;

    const auto placement = cachedImagePlacement (g, c);
    if (!(placement.deviceScale > 0.0f))
        return;

    // Images take the context's opacity: a cached image is drawn as it was rendered.
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, cachedImageTransform (placement, position, scale), false);
}

juce::Path headphonesIcon()
{
    juce::Path icon;
    icon.startNewSubPath (4.5f, 16.0f);
    icon.lineTo (4.5f, 12.5f);
    icon.cubicTo (4.5f, 8.0f, 7.8f, 4.5f, 12.0f, 4.5f);
    icon.cubicTo (16.2f, 4.5f, 19.5f, 8.0f, 19.5f, 12.5f);
    icon.lineTo (19.5f, 16.0f);
    icon.addRoundedRectangle (3.5f, 13.5f, 4.5f, 6.5f, 1.5f);
    icon.addRoundedRectangle (16.0f, 13.5f, 4.5f, 6.5f, 1.5f);
    return icon;
}

void drawDashedLine (juce::Graphics& g, juce::Line<float> line, float alpha, float dashLength, float gapLength)
{
    // Dash and gap lengths alternate, and starting at index 0 opens the line with a dash.
    const float dashes[] = { dashLength, gapLength };
    g.setColour (palette::mist.withAlpha (alpha));
    g.drawDashedLine (line, dashes, 2, 1.2f, 0);
}

void drawDottedLine (juce::Graphics& g, juce::Line<float> line, float alpha)
{
    const float dashes[] = { 1.0f, 5.0f };
    g.setColour (palette::mist.withAlpha (alpha));
    g.drawDashedLine (line, dashes, 2, 1.0f, 0);
}

void paintRingBackground (juce::Image& target, const juce::AffineTransform& transform, juce::Rectangle<float> area)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    // The ink fills the unrounded area before the clip is cut to whole units, so its fractional
    // edges are covered too; only rings and vignette are clipped.
    const juce::Rectangle<int> clip (juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w),
                                     juce::roundToInt (h));
    juce::Graphics g (target);
    g.addTransform (transform);
    g.setColour (palette::ink);
    g.fillRect (area);
    g.reduceClipRegion (clip);

    // The rings' centre lies far below and left of the area, so only long faint
    // arcs cross it.
    const auto cx = x - 0.25f * w;
    const auto cy = y + 1.9f * h;
    // Example: an area at 0, 0 of 400 by 200 puts the centre at (-100, 380). Each ellipse is
    // turned about that centre before it moves there.
    const auto placement = juce::AffineTransform::rotation (-0.12f).translated (cx, cy);

    juce::Path ring;
    forEachBackgroundRing (
        [&] (const BackgroundRing& r)
        {
            ring.clear();
            // Each ring is 1.5 times as wide as tall; the one path is cleared and refilled for
            // every ring.
            ring.addEllipse (-1.5f * r.radius, -r.radius, 3.0f * r.radius, 2.0f * r.radius);
            g.setColour (ringColour.withAlpha (r.alpha));
            g.strokePath (ring, juce::PathStrokeType (r.thickness), placement);
        });

    // Transparent just above the middle, reaching 0.7 ink at the top-left corner, whose distance
    // sets the radius; pixels past it keep the outer colour, so the corners darken.
    g.setGradientFill (juce::ColourGradient (palette::ink.withAlpha (0.0f), x + 0.5f * w, y + 0.45f * h,
                                             palette::ink.withAlpha (0.7f), x, y, true));
    g.fillRect (area);
}

juce::String withTypographicMinus (const juce::String& text)
{
    // Every hyphen is replaced, not only leading signs.
    return text.replace ("-", juce::String::charToString ((juce::juce_wchar) 0x2212));
}
} // namespace zell
