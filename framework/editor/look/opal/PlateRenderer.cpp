/*
 * Renders a plate into an image, painting in this order: drop shadows, gradient body, corner
 * facets, textured face and four screws. renderPlate sets a transform so every helper draws in
 * plate units, with the face's corner at the shadow margin. The generator seeded from the seed
 * reaches only the texture, so equal inputs draw equal grain. The texture is also blitted on the
 * device grid so it stays sharp.
 */
#include "framework/editor/look/opal/PlateRenderer.h"

#include <cmath>

#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/opal/FinishTexture.h"
#include "framework/editor/look/opal/PlateRandom.h"
#include "framework/editor/look/opal/ShadowCache.h"

namespace zell::opal
{
namespace
{
// The plate's corner sits this many units inside the image (32 logical pixels).
constexpr float plateOffsetUnits = 40.0f;
// Width in plate units of each bevel strip along a corner cut.
constexpr float facetDepth = 2.5f;
// Device pixels along the face's edges where the stretched texture can show.
constexpr float edgeBandPixels = 3.0f;

// Negative sizes become zero, so an inset larger than a tiny plate still gives a valid rectangle.
juce::Rectangle<float> clampedRect (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

void fillQuad (juce::Graphics& g, juce::Colour colour, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
               juce::Point<float> d)
{
    juce::Path quad;
    quad.startNewSubPath (a);
    quad.lineTo (b);
    quad.lineTo (c);
    quad.lineTo (d);
    quad.closeSubPath();
    g.setColour (colour);
    g.fillPath (quad);
}

// The top corner bevels are lit with the sheen, the left one brighter; the bottom ones are shaded
// black, the right one darkest.
void drawFacets (juce::Graphics& g, float W, float H, float c, const FinishColours& colours)
{
    const auto d = facetDepth;
    fillQuad (g, colours.sheen.withAlpha (0.55f), { 0, c }, { c, 0 }, { c + d, d }, { d, c + d });
    fillQuad (g, colours.sheen.withAlpha (0.22f), { W - c, 0 }, { W, c }, { W - d, c + d }, { W - c - d, d });
    fillQuad (g, juce::Colours::black.withAlpha (0.35f), { 0, H - c }, { c, H }, { c + d, H - d }, { d, H - c - d });
    fillQuad (g, juce::Colours::black.withAlpha (0.6f), { W, H - c }, { W - c, H }, { W - c - d, H - d },
              { W - d, H - c - d });
}

void drawShadows (juce::Graphics& g, const juce::Path& outline, float W, float H, float c)
{
    // The opaque body covers both shadows but near its edges, so they are drawn only there: a whole
    // unit inside the outline every device pixel is the body's anyway.
    juce::Graphics::ScopedSaveState save (g);
    // With W 250, H 125 and c 18 this excludes x 18 to 232 and y 1 to 124, keeping the chamfered
    // ends and a one-unit rim above and below.
    const auto left = (int) std::ceil (c);
    const auto right = (int) std::floor (W - c);
    const auto bottom = (int) std::floor (H) - 1;
    if (right > left && bottom > 1)
        g.excludeClipRegion ({ left, 1, right - left, bottom - 1 });

    // The blurs are in plate units and depend on the plate's size alone: a new scale or finish
    // draws them from the shared shadow cache instead of blurring again. The key knows a shadow's
    // size, not its shape, so the chamfer goes into the name.
    const auto name = "plate" + juce::String (c);
    // First a soft halo round the outline, then a darker shadow inset 4 units at the sides and 8
    // at the top, thrown 14 units down.
    drawCachedShadow (g, outline, juce::Colours::black.withAlpha (0.55f), 30, {}, name.toRawUTF8());
    drawCachedShadow (g, chamferedRect (clampedRect (4.0f, 8.0f, W - 8.0f, H - 8.0f), c),
                      juce::Colours::black.withAlpha (0.95f), 22, { 0, 14 }, name.toRawUTF8());
}

void drawTexture (juce::Graphics& g, juce::Rectangle<float> inner, float chamfer, float u, int finish,
                  PlateRandomState& state)
{
    // One texture pixel per device pixel of the inner face, at least one each way.
    const auto pw = juce::jmax (1, juce::roundToInt (inner.getWidth() * u));
    const auto ph = juce::jmax (1, juce::roundToInt (inner.getHeight() * u));
    juce::Image texture (juce::Image::RGB, pw, ph, false);
    renderFinishTexture (texture, inner.getWidth(), inner.getHeight(), u, finish, state);
    // Images take the context's opacity, which the facets left below 1.
    g.setOpacity (1.0f);

    // Stretched over the whole inner area first, then once more pixel for pixel on the device
    // grid, so the grain stays sharp wherever the stretched copy had to be resampled. The opaque
    // second copy hides the first everywhere but along the edges, so the first is drawn only in a
    // band a few device pixels wide inside the clip; the result is the same.
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path band;
        // The expanded rectangle and the reduced chamfer, with even-odd winding, leave a ring from
        // one unit outside the face to edgeBandPixels device pixels inside it.
        band.addRectangle (inner.expanded (1.0f));
        band.addPath (chamferedRect (inner.reduced (edgeBandPixels / u), chamfer - 1.0f));
        band.setUsingNonZeroWinding (false);
        g.reduceClipRegion (band);
        g.drawImageTransformed (
            texture, juce::AffineTransform::scale (inner.getWidth() / (float) pw, inner.getHeight() / (float) ph)
                         .translated (inner.getX(), inner.getY()));
    }

    // Rounds the face's edge, measured from the image origin, to a whole device pixel and converts
    // back to units: u 1.6 and inner.x 3 give 43 units, or 68.8 pixels, rounded to 69. One origin
    // serves both axes because inner starts at 3, 3.
    const auto devicePixel = (float) juce::roundToInt ((plateOffsetUnits + inner.getX()) * u);
    const auto origin = (devicePixel + blitSnapNudge) / u - plateOffsetUnits;
    // A scale of 1 / u maps each texture pixel onto one device pixel.
    g.drawImageTransformed (texture, juce::AffineTransform::scale (1.0f / u).translated (origin, origin));
}

void drawLightSpot (juce::Graphics& g, juce::Point<float> spot)
{
    constexpr float radius = 250.0f;
    juce::Graphics::ScopedSaveState save (g);
    // Squashed vertically about the spot, the 250-unit circle lights an ellipse 500 units wide and
    // 300 high.
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.6f, spot.x, spot.y));

    juce::ColourGradient light (juce::Colours::white.withAlpha (0.17f), spot, juce::Colours::white.withAlpha (0.0f),
                                spot + juce::Point<float> (radius, 0.0f), true);
    light.addColour (0.35, juce::Colours::white.withAlpha (0.085f));
    light.addColour (0.7, juce::Colours::white.withAlpha (0.015f));
    g.setGradientFill (light);
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (spot));
}

void drawFace (juce::Graphics& g, float W, float H, float c, float u, int finish, juce::Point<float> lightSpot,
               const FinishColours& colours, PlateRandomState& state)
{
    const auto inner = clampedRect (3.0f, 3.0f, W - 6.0f, H - 6.0f);
    const auto iw = inner.getWidth();
    const auto ih = inner.getHeight();

    juce::Graphics::ScopedSaveState save (g);
    // Every overlay below fills the whole inner rectangle; this clip trims them to the face's
    // chamfer.
    g.reduceClipRegion (chamferedRect (inner, c - 1.0f));

    drawTexture (g, inner, c, u, finish, state);

    juce::ColourGradient sheen (colours.sheen.withAlpha (0.1f), 3.0f, 3.0f, juce::Colours::transparentBlack,
                                0.55f * iw + 3.0f, H - 3.0f, false);
    sheen.addColour (0.3, colours.sheen.withAlpha (0.02f));
    g.setGradientFill (sheen);
    g.fillRect (inner);

    // The glow's centre lies above the plate, so only its lower fringe shows.
    const auto glowY = 3.0f - 0.4f * ih;
    g.setGradientFill (juce::ColourGradient (colours.sheen.withAlpha (0.12f), 0.2f * iw + 3.0f, glowY,
                                             juce::Colours::transparentBlack, 0.7f * iw + 3.0f, glowY, true));
    g.fillRect (inner);

    // Only the black finish gets a thin diagonal glint, between stops 0.18 and 0.3 of a
    // corner-to-corner gradient.
    if (finish == (int) Finish::black)
    {
        juce::ColourGradient streak (juce::Colours::white.withAlpha (0.0f), 3.0f, 3.0f,
                                     juce::Colours::white.withAlpha (0.0f), W - 3.0f, H - 3.0f, false);
        streak.addColour (0.18, juce::Colours::white.withAlpha (0.0f));
        streak.addColour (0.26, juce::Colours::white.withAlpha (0.045f));
        streak.addColour (0.3, juce::Colours::white.withAlpha (0.0f));
        g.setGradientFill (streak);
        g.fillRect (inner);
    }

    // Darkens the face slightly down to 60 percent of its height, then more steeply to the bottom.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, 0.0f, 3.0f, juce::Colours::black.withAlpha (0.35f),
                                   0.0f, H - 3.0f, false);
    vignette.addColour (0.6, juce::Colours::black.withAlpha (0.05f));
    g.setGradientFill (vignette);
    g.fillRect (inner);

    // lightSpot is in logical pixels: a 200-pixel plate's spot at {60, 6.4} becomes {75, 8} in
    // units.
    drawLightSpot (g, lightSpot / plateUnit);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A one-unit dark line centred half a unit inside the face's edge, so it covers units 3 to 4.
    g.strokePath (chamferedRect (clampedRect (3.5f, 3.5f, W - 7.0f, H - 7.0f), c - 1.0f), juce::PathStrokeType (1.0f));

    g.setColour (colours.sheen.withAlpha (0.22f));
    g.drawLine (c + 3.0f, 4.5f, W - 3.0f - c, 4.5f, 1.0f);
}
} // namespace

// Runs clockwise from the end of the top-left cut through all eight corners.
juce::Path chamferedRect (juce::Rectangle<float> r, float c)
{
    const auto x = r.getX();
    const auto y = r.getY();
    const auto w = r.getWidth();
    const auto h = r.getHeight();

    juce::Path path;
    path.startNewSubPath (x + c, y);
    path.lineTo (x + w - c, y);
    path.lineTo (x + w, y + c);
    path.lineTo (x + w, y + h - c);
    path.lineTo (x + w - c, y + h);
    path.lineTo (x + c, y + h);
    path.lineTo (x, y + h - c);
    path.lineTo (x, y + c);
    path.closeSubPath();
    return path;
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishColours& colours)
{
    constexpr float headRadius = 5.0f;
    constexpr float shadowRadius = 5.4f;
    constexpr float socketRadius = 2.2f;
    const auto x = centre.x;
    const auto y = centre.y;

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // The shadow disc is slightly wider than the head and sits offset down and to the right.
    g.fillEllipse (x + 0.8f - shadowRadius, y + 1.4f - shadowRadius, 2.0f * shadowRadius, 2.0f * shadowRadius);

    const auto head = juce::Rectangle<float> (2.0f * headRadius, 2.0f * headRadius).withCentre (centre);
    juce::ColourGradient metal (colours.screwLight, x - 1.8f, y - 2.0f, colours.screwDark, x + 3.2f, y + 3.0f, true);
    metal.addColour (0.45, colours.screwMid);
    g.setGradientFill (metal);
    g.fillEllipse (head);

    g.setColour (colours.sheen.withAlpha (0.25f));
    g.drawEllipse (head, 0.7f);

    juce::Path socket;
    for (int k = 0; k < 6; ++k)
    {
        // Corners lie 60 degrees apart, and index adds 0.6 radians per screw. Screws 0 to 3 start
        // at 0.2, 0.8, 1.4 and 2.0 radians, which all differ modulo 60 degrees.
        const auto angle = (float) k * juce::MathConstants<float>::pi / 3.0f + (float) index * 0.6f + 0.2f;
        const juce::Point<float> corner (x + socketRadius * std::cos (angle), y + socketRadius * std::sin (angle));
        if (k == 0)
            socket.startNewSubPath (corner);
        else
            socket.lineTo (corner);
    }
    socket.closeSubPath();
    g.setColour (juce::Colour (0xff050407));
    g.fillPath (socket);
}

juce::Image renderPlate (int width, int height, float scale, int finish, int seed, juce::Point<float> lightSpot,
                         float chamfer)
{
    auto state = plateRandomStart (seed);
    const auto& colours = finishColours ((Finish) finish);

    const auto margin = 2 * plateShadowMargin;
    // A 200 x 100 plate at scale 2 gets 264 x 164 logical pixels, or 528 x 328 device pixels,
    // cleared to transparent; it is 250 x 125 units with u at 1.6.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) (width + margin) * scale)),
                       juce::jmax (1, juce::roundToInt ((float) (height + margin) * scale)), true);

    const auto W = (float) width / plateUnit;
    const auto H = (float) height / plateUnit;
    const auto u = plateUnit * scale;
    const auto c = chamfer;
    // A zero, negative or non-finite scale returns the blank image rather than drawing through a
    // degenerate transform.
    if (!(u > 0.0f) || !std::isfinite (u))
        return image;

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (plateOffsetUnits, plateOffsetUnits).scaled (u));

    const auto outline = chamferedRect (clampedRect (0.0f, 0.0f, W, H), c);
    // Shadows go first so the opaque body covers their inner parts.
    drawShadows (g, outline, W, H, c);

    juce::ColourGradient body (colours.bodyTop, 0.0f, 0.0f, colours.bodyBottom, 0.35f * W, 1.4f * H, false);
    body.addColour (0.22, colours.bodyUpper);
    body.addColour (0.7, colours.bodyLower);
    g.setGradientFill (body);
    g.fillPath (outline);

    drawFacets (g, W, H, c, colours);
    drawFace (g, W, H, c, u, finish, lightSpot, colours, state);

    // Screws sit 14 units in from each corner.
    drawScrew (g, { 14.0f, 14.0f }, 0, colours);
    drawScrew (g, { W - 14.0f, 14.0f }, 1, colours);
    drawScrew (g, { 14.0f, H - 14.0f }, 2, colours);
    drawScrew (g, { W - 14.0f, H - 14.0f }, 3, colours);
    return image;
}
} // namespace zell::opal
