/*
 * Checks that fillRadialGradientRect writes the same bytes as JUCE's own Graphics path, which is a
 * transform, an integer clip, a gradient fill and then fillRect. Both fills start from identical
 * patterned images and are compared pixel by pixel. The first test covers several scales,
 * fractional translations, areas off the pixel grid, clips wider than the image and a three-stop
 * gradient. The second test expects the same byte-for-byte match for a rotated transform, a linear
 * gradient and a half-transparent ARGB target.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/RadialGradientFill.h"

namespace zell
{
namespace
{
// Every byte different, so a blend that reads the wrong pixel or skips one shows.
juce::Image patterned (int width, int height)
{
    // The image is created without clearing because the loop below writes every byte of every
    // pixel.
    juce::Image image (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto* p = pixels.getPixelPointer (x, y);
            // For example, pixel (1, 1) gets 20, 111 and 202 in its three channels; the mask wraps
            // larger sums into 0..255.
            for (int c = 0; c < 3; ++c)
                p[c] = (juce::uint8) ((x * 7 + y * 13 + c * 91) & 0xff);
        }
    return image;
}

// Holds the number of pixels that differ and the first one found in row order.
struct Difference
{
    int pixels = 0;
    // This stays (0, 0) when nothing differs, so it only means something when pixels is above
    // zero.
    juce::Point<int> first;
};

// Iterates over a's size and reads b at the same coordinates, so b must be at least as large as a;
// every call here passes two images of the same size.
Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    // The post-increment compares the old count, so only the first mismatch, scanning y and then
    // x, sets first; later mismatches only add to the count.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && d.pixels++ == 0)
                d.first = { x, y };
    return d;
}

TEST (RadialGradientFill, WritesTheBytesJuceWritesAtEveryScaleAndPlacement)
{
    const juce::Colour ink (0xff0c0b10);
    // area is the filled rectangle in user space, clip is the integer clip in that same space, and
    // threeColours adds a middle stop to the gradient.
    struct Case
    {
        const char* what;
        float scale, tx, ty;
        juce::Rectangle<float> area;
        juce::Rectangle<int> clip;
        juce::Point<float> centre, edge;
        bool threeColours;
    };
    // An edge of (0, 0) puts the outer stop at the top-left corner, so the first case's radius is
    // sqrt(100² + 54²), about 113.6. The last case has a radius of 5 inside a 100 by 60 area, so
    // most of the area lies past the last stop.
    const Case cases[] = {
        { "screen vignette at 100 %",
          1.0f,
          0.0f,
          0.0f,
          { 0, 0, 200, 120 },
          { 0, 0, 200, 120 },
          { 100, 54 },
          { 0, 0 },
          false },
        { "screen vignette at 200 %",
          2.0f,
          0.0f,
          0.0f,
          { 0, 0, 200, 120 },
          { 0, 0, 200, 120 },
          { 100, 54 },
          { 0, 0 },
          false },
        { "at 125 %, the edges in part",
          1.25f,
          0.0f,
          0.0f,
          { 0, 0, 203, 117 },
          { 0, 0, 203, 117 },
          { 101.5f, 52.65f },
          { 0, 0 },
          false },
        { "at 150 %, moved by a fraction",
          1.5f,
          0.3f,
          0.7f,
          { 0, 0, 201, 119 },
          { 0, 0, 201, 119 },
          { 100.5f, 53.55f },
          { 0, 0 },
          false },
        { "at 300 %", 3.0f, 0.0f, 0.0f, { 0, 0, 90, 60 }, { 0, 0, 90, 60 }, { 45, 27 }, { 0, 0 }, false },
        { "an area off the pixel grid, clipped to whole units",
          1.0f,
          0.0f,
          0.0f,
          { 20.3f, 10.0f, 160.0f, 100.0f },
          { 20, 10, 160, 100 },
          { 100.3f, 55 },
          { 20.3f, 10 },
          false },
        { "a blotch in pixels, cut by the image's edge",
          1.0f,
          0.0f,
          0.0f,
          { 150.4f, -30.2f, 90.7f, 90.1f },
          { 0, -100, 400, 400 },
          { 195.6f, 14.8f },
          { 240.1f, 14.8f },
          true },
        { "a small gradient far inside a big area",
          2.0f,
          0.0f,
          0.0f,
          { 0, 0, 100, 60 },
          { 0, 0, 100, 60 },
          { 50, 30 },
          { 55, 30 },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A point p lands at p * scale + (tx, ty). At 150 % the centre (100.5, 53.55) lands at
        // (151.05, 81.025), off the device pixel grid.
        const auto transform = juce::AffineTransform::scale (c.scale).translated (c.tx, c.ty);
        // The gradient is clear at the centre and reaches 0.7 alpha at the edge point.
        juce::ColourGradient gradient (ink.withAlpha (0.0f), c.centre, ink.withAlpha (0.7f), c.edge, true);
        if (c.threeColours)
            gradient.addColour (0.4, juce::Colour (0xffe0d0ff).withAlpha (0.3f));

        // JUCE's result is drawn inside braces so that the Graphics object is gone before the
        // image is compared.
        auto expected = patterned (260, 250);
        {
            juce::Graphics g (expected);
            g.addTransform (transform);
            g.reduceClipRegion (c.clip);
            g.setGradientFill (gradient);
            g.fillRect (c.area);
        }
        auto ours = patterned (260, 250);
        // Gets the same transform, clip, gradient and area as the JUCE draw above.
        fillRadialGradientRect (ours, transform, c.clip, gradient, c.area);

        const auto d = compare (expected, ours);
        // On failure the message names the first differing pixel and gives both colours.
        EXPECT_EQ (d.pixels, 0) << "first at " << d.first.x << ", " << d.first.y << ": JUCE "
                                << expected.getPixelAt (d.first.x, d.first.y).toDisplayString (false) << ", ours "
                                << ours.getPixelAt (d.first.x, d.first.y).toDisplayString (false);
        // This guards against a vacuous pass, because two fills that drew nothing would also match
        // each other.
        EXPECT_NE (compare (patterned (260, 250), ours).pixels, 0) << "the fill drew nothing";
    }
}

TEST (RadialGradientFill, LeavesATurnedOrLinearFillOrAnArgbTargetToJuce)
{
    const juce::Colour ink (0xff0c0b10);
    // Rotation followed by scaling leaves the transform no longer axis-aligned.
    const auto turned = juce::AffineTransform::rotation (0.3f).scaled (1.5f);
    // The radial gradient is centred at (60, 40) with its outer stop at the origin; the linear one
    // runs from the origin to (100, 80).
    const juce::ColourGradient radial (ink.withAlpha (0.0f), 60, 40, ink, 0, 0, true);
    const juce::ColourGradient linear (ink.withAlpha (0.0f), 0, 0, ink, 100, 80, false);
    struct Case
    {
        juce::AffineTransform transform;
        juce::ColourGradient gradient;
        juce::Image::PixelFormat format;
    };
    // Three cases: the rotated radial fill on RGB, the linear fill with no transform on RGB, and
    // the radial fill on ARGB.
    for (const auto& [transform, gradient, format] :
         { Case{ turned, radial, juce::Image::RGB }, Case{ {}, linear, juce::Image::RGB },
           Case{ {}, radial, juce::Image::ARGB } })
    {
        // Half transparent, where an ARGB pixel blends unlike an RGB one.
        const auto patternedAs = [format = format] (int w, int h)
        {
            // Alphas are halved only when the converted image has an alpha channel, so the RGB
            // targets stay opaque.
            auto image = patterned (w, h).convertedToFormat (format);
            if (image.hasAlphaChannel())
                image.multiplyAllAlphas (0.5f);
            return image;
        };
        auto expected = patternedAs (200, 150);
        {
            juce::Graphics g (expected);
            g.addTransform (transform);
            g.reduceClipRegion (0, 0, 120, 90);
            g.setGradientFill (gradient);
            g.fillRect (juce::Rectangle<float> (0, 0, 120, 90));
        }
        auto ours = patternedAs (200, 150);
        // The clip and the area match the JUCE draw's reduceClipRegion and fillRect exactly.
        fillRadialGradientRect (ours, transform, { 0, 0, 120, 90 }, gradient, { 0, 0, 120, 90 });
        EXPECT_EQ (compare (expected, ours).pixels, 0);
    }
}
} // namespace
} // namespace zell
