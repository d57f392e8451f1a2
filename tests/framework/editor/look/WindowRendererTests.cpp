/*
 * Checks that WindowRenderer draws images byte for byte the same as
 * juce::LowLevelGraphicsSoftwareRenderer. Each renderer is built over the same noise window image
 * with the same origin and clip list. Each case sets up the context, draws one source image with a
 * transform and counts heap allocations during that draw alone. Cases marked ours must allocate
 * nothing; the rest must allocate exactly as much as JUCE does. A second test repeats blits into a
 * clip with holes and expects no allocation at all.
 */
#include <gtest/gtest.h>

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/WindowRenderer.h"
#include "tests/support/AllocationGuard.h"

namespace zell
{
namespace
{
// Random pixels; ARGB ones premultiplied, with fully transparent and fully opaque ones among them.
juce::Image noiseImage (juce::Image::PixelFormat format, int width, int height, juce::int64 seed)
{
    juce::Image image (format, width, height, false);
    // Seeded so that both renderers get identical window and source noise: 11 for the window and
    // 12 for the source in drawWith.
    juce::Random random (seed);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto* p = data.getPixelPointer (x, y);
            if (format == juce::Image::SingleChannel)
            {
                p[0] = (juce::uint8) random.nextInt (256);
                continue;
            }
            if (format == juce::Image::RGB)
            {
                for (int c = 0; c < 3; ++c)
                    p[c] = (juce::uint8) random.nextInt (256);
                continue;
            }
            // A quarter of ARGB pixels are fully transparent, a quarter fully opaque, and half
            // random.
            const auto pick = random.nextInt (4);
            const auto alpha = pick == 0 ? 0 : pick == 1 ? 255 : random.nextInt (256);
            // Channels are drawn up to the alpha, so values stay valid as premultiplied colour. An
            // alpha of 0 forces every channel to 0.
            for (int c = 0; c < 3; ++c)
                p[c] = (juce::uint8) random.nextInt (alpha + 1);
            p[3] = (juce::uint8) alpha;
        }
    return image;
}

// The first pixel where two images differ, or nothing.
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    // Compares raw bytes over the pixel stride, which is stricter than comparing colours. An empty
    // string means no pixel differs.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                return "(" + std::to_string (x) + ", " + std::to_string (y) + "): ours " +
                       a.getPixelAt (x, y).toString().toStdString() + ", JUCE's " +
                       b.getPixelAt (x, y).toString().toStdString();
    return {};
}

constexpr int destWidth = 64, destHeight = 48;
// 53 pixels: three of the widest steps and a tail.
constexpr int sourceWidth = 53, sourceHeight = 19;

// A single image draw, with the context set up as described and checked against JUCE's renderer.
struct Case
{
    const char* what;
    juce::Image::PixelFormat source, dest;
    // Sets the context up (clip, opacity, transform), then the image is drawn with the transform.
    std::function<void (juce::Graphics&)> prepare;
    juce::AffineTransform transform;
    // The draw is one this renderer takes itself rather than handing it to JUCE.
    bool ours;
    // Defaults to the whole destination image.
    juce::RectangleList<int> windowClip{ juce::Rectangle<int> (destWidth, destHeight) };
    juce::Point<int> windowOrigin{};
    // Draws from a sub-image clipped out of a larger noise image instead of a standalone one.
    bool subsection = false;
};

const auto nothing = [] (juce::Graphics&) {};
const auto at = [] (float x, float y) { return juce::AffineTransform::translation (x, y); };
const auto rgb = juce::Image::RGB;
const auto argb = juce::Image::ARGB;
const auto alphaOnly = juce::Image::SingleChannel;

// Three separate rectangles with gaps between them, so the clip list is not one rectangle.
juce::RectangleList<int> severalRectangles()
{
    juce::RectangleList<int> list;
    list.add ({ 0, 0, 20, 10 });
    list.add ({ 25, 3, 30, 30 });
    list.add ({ 2, 30, 60, 17 });
    return list;
}

std::vector<Case> cases()
{
    const auto excluded = [] (juce::Graphics& g)
    {
        g.excludeClipRegion ({ 10, 10, 8, 6 });
        g.excludeClipRegion ({ 30, 12, 5, 20 });
    };
    const auto reduced = [] (juce::Graphics& g) { g.reduceClipRegion (12, 6, 29, 13); };
    // The clip and opacity set inside are undone by restoreState, so the draw must show no trace
    // of them.
    const auto savedAndRestored = [] (juce::Graphics& g)
    {
        g.saveState();
        g.reduceClipRegion (0, 0, 3, 3);
        g.setOpacity (0.25f);
        g.restoreState();
    };
    const auto halfOpaque = [] (juce::Graphics& g) { g.setOpacity (0.5f); };
    const auto ellipse = [] (juce::Graphics& g)
    {
        juce::Path p;
        p.addEllipse (4.0f, 4.0f, 50.0f, 30.0f);
        g.reduceClipRegion (p);
    };
    const auto lowQuality = [] (juce::Graphics& g)
    { g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality); };
    // Under this doubled context, the case's transform scale(0.5) then (3, 2.5) maps a point p to
    // p + (6, 5), a whole-pixel move.
    const auto doubled = [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); };

    // Fields in order: what, source, dest, prepare, transform, ours, windowClip, windowOrigin,
    // subsection. A translation 1/64 past a pixel is marked ours, while 1/64 short is not.
    return {
        { "rgb into argb", rgb, argb, nothing, at (5, 7), true },
        { "rgb into rgb", rgb, rgb, nothing, at (5, 7), true },
        { "argb over argb", argb, argb, nothing, at (5, 7), true },
        { "argb over rgb", argb, rgb, nothing, at (5, 7), false },
        { "rgb at a negative offset", rgb, argb, nothing, at (-9, -4), true },
        { "argb at a negative offset", argb, argb, nothing, at (-9, -4), true },
        { "argb partly past the right and bottom", argb, argb, nothing, at (30, 40), true },
        { "rgb wholly outside", rgb, argb, nothing, at (70, 10), true },
        { "argb wholly outside above", argb, argb, nothing, at (3, -30), true },
        { "argb in several rectangles", argb, argb, nothing, at (4, 2), true, severalRectangles() },
        { "rgb in several rectangles", rgb, argb, nothing, at (4, 2), true, severalRectangles() },
        { "argb with rectangles excluded", argb, argb, excluded, at (1, 3), true },
        { "rgb into rgb with rectangles excluded", rgb, rgb, excluded, at (1, 3), true },
        { "argb in a reduced clip", argb, argb, reduced, at (2, 1), true },
        { "argb after a save and restore", argb, argb, savedAndRestored, at (6, 6), true },
        { "argb from a window's origin", argb, argb, nothing, at (6, 6), true, severalRectangles(), { -3, 5 } },
        { "argb a sixty-fourth past the pixel", argb, argb, nothing, at (5.0f + 1.0f / 64.0f, -7.0f + 1.0f / 64.0f),
          true },
        { "argb a sixty-fourth short of the pixel", argb, argb, nothing, at (5.0f, 7.0f - 1.0f / 64.0f), false },
        { "argb at a fraction in low quality", argb, argb, lowQuality, at (5.4f, 7.6f), true },
        { "argb from a sub-section", argb, argb, nothing, at (3, 4), true, {}, {}, true },
        { "rgb from a sub-section", rgb, argb, nothing, at (3, 4), true, {}, {}, true },
        { "argb at half scale in a doubled context", argb, argb, doubled,
          juce::AffineTransform::scale (0.5f).translated (3.0f, 2.5f), true },
        { "argb at half opacity", argb, argb, halfOpaque, at (5, 7), false },
        { "rgb at half opacity", rgb, argb, halfOpaque, at (5, 7), false },
        { "argb scaled", argb, argb, nothing, juce::AffineTransform::scale (1.5f).translated (2.0f, 1.0f), false },
        { "argb at a fractional offset", argb, argb, nothing, at (5.5f, 7.25f), false },
        { "rgb at a fractional offset", rgb, argb, nothing, at (5.5f, 7.0f), false },
        { "argb in a path's clip", argb, argb, ellipse, at (5, 7), false },
        { "single channel into argb", alphaOnly, argb, nothing, at (5, 7), false },
        { "argb into single channel", argb, alphaOnly, nothing, at (5, 7), false },
    };
}

// Draws the case's image into a noisy window image with the given renderer; counts what the draw itself
// allocates.
template <typename Renderer>
juce::Image drawWith (const Case& c, std::size_t& allocations)
{
    auto window = noiseImage (c.dest, destWidth, destHeight, 11);
    // The sub-section starts at (13, 5) in a larger image, so rows of the source are not
    // contiguous from its first pixel.
    auto source = c.subsection ? noiseImage (c.source, sourceWidth + 20, sourceHeight + 9, 12)
                                     .getClippedImage ({ 13, 5, sourceWidth, sourceHeight })
                               : noiseImage (c.source, sourceWidth, sourceHeight, 12);
    // An empty clip list, as in the sub-section cases, stands for the whole window.
    auto windowClip = c.windowClip.isEmpty() ? juce::RectangleList<int> (window.getBounds()) : c.windowClip;
    // Both renderers take the same window image, origin and clip list.
    Renderer renderer (window, c.windowOrigin, windowClip);
    juce::Graphics g (renderer);
    c.prepare (g);

    // The counter is scoped to the draw alone, so building the images and the renderer does not
    // count.
    const test::ScopedAllocationCounter counter;
    g.drawImageTransformed (source, c.transform);
    allocations = counter.allocations();
    return window;
}

TEST (WindowRenderer, DrawsImagesByteForByteAsJucesRenderer)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.what);
        std::size_t ourAllocations = 0, jucesAllocations = 0;
        const auto ours = drawWith<WindowRenderer> (c, ourAllocations);
        const auto juces = drawWith<juce::LowLevelGraphicsSoftwareRenderer> (c, jucesAllocations);
        // Comparing with the empty string makes a failure print where the images differ.
        EXPECT_EQ (firstDifference (ours, juces), "");
        // Draws that WindowRenderer takes itself must allocate nothing; the others must match
        // JUCE's allocation count.
        if (c.ours)
            EXPECT_EQ (ourAllocations, 0u) << "its own blit allocates nothing";
        else
            EXPECT_EQ (ourAllocations, jucesAllocations) << "JUCE's own drawing";
    }
}

// What a window's paint does: the frame and its layers drawn again and again into a clip with holes,
// as a paint draws around opaque children.
TEST (WindowRenderer, RepeatedBlitsAllocateNothing)
{
    auto window = noiseImage (argb, 200, 120, 1);
    const auto frame = noiseImage (rgb, 180, 100, 2);
    const auto layer = noiseImage (argb, 120, 60, 3);
    // The window origin is (−10, −4) with one clip rectangle. The two exclusions and the reduction
    // below then cut the clip into several rectangles.
    WindowRenderer renderer (window, { -10, -4 }, juce::RectangleList<int> ({ 10, 4, 200, 120 }));
    juce::Graphics g (renderer);
    g.excludeClipRegion ({ 40, 30, 20, 20 });
    g.excludeClipRegion ({ 100, 10, 30, 70 });
    g.reduceClipRegion (5, 2, 170, 110);

    const test::ScopedAllocationCounter counter;
    // The count covers all 40 draws. The frame's x cycles over 12 to 14, and the layer stays 1/64
    // past a whole pixel.
    for (int i = 0; i < 20; ++i)
    {
        g.drawImageAt (frame, 12 + i % 3, 6);
        g.drawImageTransformed (layer, juce::AffineTransform::translation (30.0f + 1.0f / 64.0f, 20.0f));
    }
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace
} // namespace zell
