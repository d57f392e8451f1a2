#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/editor/analyzer/SpectrumRaster.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/PixelDifference.h"
#include "tests/support/PixelHash.h"
#include "tests/support/SpectrumCurves.h"

namespace
{
using zell::SpectrumRaster;
const juce::Range<float> levels (-72.0f, -6.0f);

// A backdrop that varies in both directions, so a pixel taken from the wrong place shows.
juce::Image backdropOf (int width, int height, juce::uint8 tint = 0)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (20 + (x * 7) % 60), (juce::uint8) (tint + (y * 3) % 50),
                                            (juce::uint8) (40 + ((x + y) % 30)), (juce::uint8) 255));
    return image;
}

// Two fills as the analyzer draws them: the input's solid faint shape under the output's gradient.
struct FillScene
{
    FillScene (int designWidth, int designHeight, float scale, juce::Point<float> offset, int numFillsToUse)
        : width ((int) std::ceil ((float) designWidth * scale + offset.x))
        , height ((int) std::ceil ((float) designHeight * scale + offset.y))
        , numFills (numFillsToUse)
        , toFrame (juce::AffineTransform::scale (scale).translated (offset))
        , area (0.0f, 0.0f, (float) designWidth, (float) designHeight)
        , backdrop (backdropOf (width, height))
    {
        const auto bins = std::max (1, (int) std::ceil ((float) designWidth / 2.0f));
        gradient = juce::ColourGradient (juce::Colour (0xffedeaf2).withAlpha (0.255f), 0.0f, 0.25f * area.getHeight(),
                                         juce::Colour (0xffc9c4dc).withAlpha (0.02f), 0.0f, area.getBottom(), false);
        for (int k = 0; k < numFills; ++k)
        {
            values[k] = zell::test::spectrumLike (bins, levels, 7u * (unsigned) designWidth + (unsigned) k);
            points[k] = zell::test::fillOutline (values[k], area, levels, toFrame);
            rows[k].resize ((size_t) height);
        }
        setAlpha (1.0f);
    }

    void setAlpha (float alpha)
    {
        solid = juce::Colour (0xfff2f2f6).withAlpha (0.04f * alpha);
        std::fill (rows[0].begin(), rows[0].end(), solid.getPixelARGB());
        gradient.setColour (0, juce::Colour (0xffedeaf2).withAlpha (0.255f * alpha));
        if (numFills > 1)
            zell::verticalGradientRows (gradient, toFrame, rows[1].data(), height);
    }

    // Row colours far from the analyzer's faint ones: dense alphas, bright channels, a new colour a row.
    void setStrongRows()
    {
        for (int k = 0; k < numFills; ++k)
            for (int y = 0; y < height; ++y)
                rows[k][(size_t) y] = juce::PixelARGB ((juce::uint8) (200 - 40 * k), (juce::uint8) (230 + y % 20),
                                                       (juce::uint8) (y * 7), (juce::uint8) (90 + 60 * k));
    }

    juce::Image paintWith (SpectrumRaster& raster)
    {
        juce::Image frame (juce::Image::RGB, width, height, false);
        paintInto (raster, frame, { frame.getBounds() });
        return frame;
    }

    void paintInto (SpectrumRaster& raster, juce::Image& frame, std::initializer_list<juce::Rectangle<int>> areas)
    {
        const juce::Image::BitmapData to (frame, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
        SpectrumRaster::Fill fills[2];
        for (int k = 0; k < numFills; ++k)
            fills[k] = { points[k].data(), (int) points[k].size(), rows[k].data() };
        if (areas.size() == 1 && *areas.begin() == frame.getBounds())
            raster.paint (to, from, fills, numFills);
        else
            raster.paint (to, from, fills, numFills, areas.begin(), (int) areas.size());
    }

    // The same fills drawn by JUCE's path rasteriser over the same backdrop.
    juce::Image paintWithJuce() const
    {
        auto frame = backdrop.createCopy();
        juce::Graphics g (frame);
        g.addTransform (toFrame);
        juce::Path path;
        for (int k = 0; k < numFills; ++k)
        {
            if (k == 0)
                g.setColour (solid);
            else
                g.setGradientFill (gradient);
            zell::SpectrumAnalyzer::makePath (values[k], area, levels, true, path);
            g.fillPath (path);
        }
        return frame;
    }

    int width, height, numFills;
    juce::AffineTransform toFrame;
    juce::Rectangle<float> area;
    juce::Image backdrop;
    std::vector<float> values[2];
    std::vector<juce::Point<float>> points[2];
    std::vector<juce::PixelARGB> rows[2];
    juce::Colour solid;
    juce::ColourGradient gradient;
};

// At the analyzer's own alphas: the same pixel wherever it lies wholly under or above a curve (the
// same blends as JUCE's), and up to 6 levels of 255 on a curve's edge. The raster takes each edge pixel's exact
// covered area; JUCE's edge tables take, per scanline, the edge's x at the line's middle, which is
// off by up to an eighth of the pixel where a steep edge crosses it: an eighth of the gradient's
// 0.255 alpha over this backdrop is about 6 levels. The curves here are steeper than any spectrum.
constexpr int tolerance = 6;

TEST (SpectrumRaster, FillsMatchJucesPathRasteriserAtEveryScaleAndOffset)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Point<float> offset;
        int fills;
    };
    const Case cases[] = {
        { 680, 284, 1.0f, {}, 2 },
        { 680, 284, 2.0f, {}, 2 },
        { 680, 284, 1.5f, {}, 2 },
        { 681, 284, 1.0f, {}, 1 },
        { 101, 57, 2.0f, {}, 1 },
        { 101, 57, 1.0f, { 0.3f, 0.6f }, 2 },
        { 64, 40, 1.5f, { 0.5f, 0.25f }, 2 },
        { 7, 9, 1.0f, {}, 2 },
        { 1, 12, 2.0f, {}, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.scale) +
                      ", offset " + c.offset.toString() + ", " + juce::String (c.fills) + " fills");
        FillScene scene (c.width, c.height, c.scale, c.offset, c.fills);
        const auto reference = scene.paintWithJuce();
        SpectrumRaster raster;
        // A raster keeps its buffers from frame to frame: the second frame is the same picture.
        for (const auto* frame : { "first frame", "second frame" })
        {
            SCOPED_TRACE (frame);
            const auto d = zell::test::pixelDifference (scene.paintWith (raster), reference);
            EXPECT_LE (d.largest, tolerance);
            EXPECT_LE (d.pixels, scene.width * scene.height / 20) << "differences beyond the curves' edges";
        }
    }
}

TEST (SpectrumRaster, EachPixelTakesTheExactAreaUnderTheCurve)
{
    // An opaque white fill over black shows the coverage itself; its sum is the area under the curve.
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        FillScene scene (101, 57, scale, { 0.25f, 0.5f }, 1);
        scene.backdrop.clear (scene.backdrop.getBounds(), juce::Colours::black);
        std::fill (scene.rows[0].begin(), scene.rows[0].end(), juce::Colours::white.getPixelARGB());
        SpectrumRaster raster;
        double painted = 0.0;
        const auto frame = scene.paintWith (raster);
        for (int y = 0; y < frame.getHeight(); ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
                painted += frame.getPixelAt (x, y).getRed() / 255.0;

        // The trapezoids between the curve, clamped to the frame, and the frame's bottom.
        const auto& p = scene.points[0];
        const auto bottom = (double) scene.height;
        double exact = 0.0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
        {
            // The curve never rises past the frame's top; below its bottom only the part above counts.
            const auto a = bottom - p[i].y, b = bottom - p[i + 1].y, width = (double) p[i + 1].x - p[i].x;
            if (a >= 0.0 && b >= 0.0)
                exact += 0.5 * (a + b) * width;
            else if (a > 0.0 || b > 0.0)
                exact += 0.5 * std::max (a, b) * width * std::max (a, b) / std::abs (a - b);
        }
        // Half a level of rounding on each edge pixel, at most a few per column.
        EXPECT_NEAR (painted, exact, 0.01 * frame.getWidth());
    }
}

// The fills' exact bytes, pinned: hashes of these frames as the raster first drew them, so a faster
// raster must draw the very same pixels (JUCE's blends, the exact edge areas, the same roundings).
// Both curve orders, fading and strong colours (whose sums need the blend's clamp), fractional
// scales and offsets, one and two fills, wild points.
TEST (SpectrumRaster, FramesKeepTheirExactBytes)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Point<float> offset;
        int fills;
        float alpha;
        bool strong; // opaque-ish colours that are not premultiplied: every blend clamps somewhere
        std::uint64_t hash;
    };
    const Case cases[] = {
        { 680, 284, 1.0f, {}, 2, 1.0f, false, 0xdf83d8895cf83297ull },
        { 680, 284, 2.0f, {}, 2, 1.0f, false, 0x4484d4279ddb0c7full },
        { 680, 284, 1.5f, {}, 2, 1.0f, false, 0x6215cc4254cc5bbeull },
        { 680, 284, 1.0f, { 0.3f, 0.6f }, 2, 0.4f, false, 0x16310d803d875403ull },
        { 681, 284, 2.0f, { 0.5f, 0.25f }, 1, 1.0f, false, 0xe917fc0ad959987dull },
        { 301, 157, 1.5f, { 0.75f, 0.5f }, 2, 1.0f, true, 0x16b53949d79356b3ull },
        { 301, 157, 1.0f, {}, 1, 0.7f, true, 0x9816a0df72f274f9ull },
        { 64, 40, 2.0f, { 0.1f, 0.9f }, 2, 1.0f, true, 0xa27c74e91d85e89aull },
        { 7, 9, 1.0f, {}, 2, 1.0f, false, 0x65dc8965526cb134ull },
        { 1, 12, 2.0f, {}, 1, 1.0f, true, 0x332241c23aff15bcull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.scale) +
                      ", offset " + c.offset.toString() + ", " + juce::String (c.fills) + " fills, alpha " +
                      juce::String (c.alpha) + (c.strong ? ", strong" : ""));
        FillScene scene (c.width, c.height, c.scale, c.offset, c.fills);
        scene.setAlpha (c.alpha);
        if (c.strong)
            scene.setStrongRows();
        SpectrumRaster raster;
        for (const auto* frame : { "first frame", "second frame" })
        {
            SCOPED_TRACE (frame);
            EXPECT_EQ (zell::test::pixelHash (scene.paintWith (raster)), c.hash);
        }
    }

    // Points far outside the frame, steps back in x and a point that is not a number.
    FillScene scene (50, 40, 1.5f, {}, 2);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    scene.points[0] = { { -100.0f, 1.0e9f }, { -5.0f, -1.0e9f }, { 20.0f, 10.0f }, { 20.0f, 30.0f },
                        { 25.0f, nan },      { 30.0f, 12.0f },   { 28.0f, 50.0f }, { 1.0e6f, 5.0f } };
    SpectrumRaster raster;
    EXPECT_EQ (zell::test::pixelHash (scene.paintWith (raster)), 0xc06f5292c7345ceeull);

    // Rows narrower than a vector, crossing curves: pixels under either fill wholly and under both.
    FillScene narrow (4, 12, 1.0f, { 0.25f, 0.5f }, 2);
    narrow.points[0] = { { -1.0f, 3.5f }, { 6.0f, 7.0f } };
    narrow.points[1] = { { -1.0f, 8.25f }, { 6.0f, 2.5f } };
    EXPECT_EQ (zell::test::pixelHash (narrow.paintWith (raster)), 0x3259e68abbb864d4ull);
}

// Parts of a frame: each pixel inside them the whole frame's bytes, none outside them written. The parts cross the
// curves' edges, hold rows under both fills and under none, are narrower than a vector or a column wide, reach past the
// frame's edges, lie above and beside each other and come out of order from left to right.
TEST (SpectrumRaster, AreasGetTheWholeFramesBytesAndNothingElse)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Point<float> offset;
        int fills;
        bool strong;
    };
    const Case scenes[] = { { 680, 284, 1.0f, {}, 2, false },
                            { 301, 157, 1.5f, { 0.75f, 0.5f }, 2, true },
                            { 681, 284, 2.0f, { 0.5f, 0.25f }, 1, false } };
    const juce::Colour marker (0xff123456);
    using Areas = std::initializer_list<juce::Rectangle<int>>;
    for (const auto& c : scenes)
    {
        FillScene scene (c.width, c.height, c.scale, c.offset, c.fills);
        if (c.strong)
            scene.setStrongRows();
        SpectrumRaster raster;
        const auto whole = scene.paintWith (raster);
        const int w = scene.width, h = scene.height;
        const Areas cases[] = {
            { { 100, 40, 64, 50 } },
            { { 0, 0, 5, h } },
            { { w - 3, 10, 3, h - 10 } },
            { { 37, h - 1, 200, 1 } },
            { { 250, 0, 1, h } },
            { { -20, -20, 90, 90 } },
            { { w - 40, h - 30, 99, 99 } },
            { { 13, h / 3, w - 26, h / 3 } },
            { { 0, 0, 40, h },
              { 40, 20, 7, 30 },
              { 47, 0, 100, h / 2 },
              { 47, h / 2, 100, h / 2 },
              { 200, 5, 64, h - 5 } },
            { { 200, 0, 30, h }, { 20, 10, 30, 40 }, { 20, 60, 30, 40 }, { 230, 5, 16, h - 5 } },
            { { w + 1, 0, 10, h } },
        };
        for (const auto& areas : cases)
        {
            juce::String text;
            for (const auto& r : areas)
                text << "[" << r.toString() << "] ";
            SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + ", areas " + text);
            juce::Image frame (juce::Image::RGB, w, h, false);
            frame.clear (frame.getBounds(), marker);
            scene.paintInto (raster, frame, areas);
            int wrongInside = 0, writtenOutside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (std::any_of (areas.begin(), areas.end(), [&] (const auto& r) { return r.contains (x, y); }))
                        wrongInside += frame.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
                    else
                        writtenOutside += frame.getPixelAt (x, y) != marker ? 1 : 0;
            EXPECT_EQ (wrongInside, 0);
            EXPECT_EQ (writtenOutside, 0);
        }
    }
}

// The fills' rows and the strokes' columns: a vertical gradient row by row and a horizontal one column
// by column, as the renderer colours them.
TEST (SpectrumRaster, GradientRowsAreTheRenderersOwnColours)
{
    for (const auto vertical : { true, false })
        for (const auto scale : { 1.0f, 1.5f, 2.0f, 3.0f })
            for (const auto offset : { juce::Point<float>(), juce::Point<float> (0.4f, 0.4f) })
            {
                SCOPED_TRACE (juce::String (vertical ? "rows" : "columns") + " at " + juce::String (scale) +
                              " offset " + offset.toString());
                const int length = (int) std::ceil (284.0f * scale + offset.y);
                const auto transform = juce::AffineTransform::scale (scale).translated (offset);
                const auto from = juce::Colour (0xffedeaf2).withAlpha (0.255f),
                           to = juce::Colour (0xffc9c4dc).withAlpha (0.02f);
                const auto gradient = vertical ? juce::ColourGradient (from, 10.0f, 71.0f, to, 10.0f, 284.0f, false)
                                               : juce::ColourGradient (from, 71.0f, 10.0f, to, 284.0f, 10.0f, false);
                juce::Image strip (juce::Image::ARGB, vertical ? 4 : length, vertical ? length : 4, true);
                {
                    juce::Graphics g (strip);
                    g.addTransform (transform);
                    g.setGradientFill (gradient);
                    g.fillRect (vertical ? juce::Rectangle<float> (0.0f, -10.0f, 4.0f, 400.0f)
                                         : juce::Rectangle<float> (-10.0f, 0.0f, 400.0f, 4.0f));
                }
                std::vector<juce::PixelARGB> colours ((size_t) length);
                if (vertical)
                    zell::verticalGradientRows (gradient, transform, colours.data(), length);
                else
                    zell::horizontalGradientColumns (gradient, transform, colours.data(), length);
                // Read as stored, premultiplied: getPixelAt would round through an unpremultiplied colour.
                const juce::Image::BitmapData drawn (strip, juce::Image::BitmapData::readOnly);
                int wrong = 0;
                for (int i = 0; i < length; ++i)
                {
                    const auto* pixel = drawn.getPixelPointer (vertical ? 1 : i, vertical ? i : 1);
                    wrong += reinterpret_cast<const juce::PixelARGB*> (pixel)->getNativeARGB() !=
                                     colours[(size_t) i].getNativeARGB()
                                 ? 1
                                 : 0;
                }
                EXPECT_EQ (wrong, 0) << "rows or columns whose colour differs from the renderer's";
            }
}

TEST (SpectrumRaster, ANewBackdropOrNewColoursShowInTheNextFrame)
{
    FillScene scene (200, 120, 2.0f, {}, 2);
    SpectrumRaster raster;
    for (int i = 0; i < 3; ++i)
        scene.paintWith (raster);

    scene.backdrop = backdropOf (scene.width, scene.height, 90);
    auto d = zell::test::pixelDifference (scene.paintWith (raster), scene.paintWithJuce());
    EXPECT_LE (d.largest, tolerance) << "a frame drawn over the previous backdrop";

    // A curve fading out, frame by frame.
    for (const auto alpha : { 0.8f, 0.5f, 0.1f })
    {
        scene.setAlpha (alpha);
        d = zell::test::pixelDifference (scene.paintWith (raster), scene.paintWithJuce());
        EXPECT_LE (d.largest, tolerance) << "a frame drawn in the previous colours, alpha " << alpha;
    }
}

TEST (SpectrumRaster, FramesAllocateNothingOnceTheSizeIsSet)
{
    FillScene scene (300, 150, 2.0f, {}, 2);
    juce::Image frame (juce::Image::RGB, scene.width, scene.height, false);
    SpectrumRaster raster;
    const auto paint = [&]
    {
        const juce::Image::BitmapData to (frame, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData from (scene.backdrop, juce::Image::BitmapData::readOnly);
        const SpectrumRaster::Fill fills[2] = {
            { scene.points[0].data(), (int) scene.points[0].size(), scene.rows[0].data() },
            { scene.points[1].data(), (int) scene.points[1].size(), scene.rows[1].data() }
        };
        raster.paint (to, from, fills, 2);
    };
    for (int i = 0; i < 3; ++i)
        paint();

    zell::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 10; ++i)
    {
        scene.rows[0][0] = juce::PixelARGB (10, (juce::uint8) i, 10, 10); // as while a curve fades
        paint();
    }
    EXPECT_EQ (counter.allocations(), 0u);
}

TEST (SpectrumRaster, BadPointsDrawNoFillAndNeverWriteOutsideTheFrame)
{
    FillScene scene (50, 40, 1.0f, {}, 1);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const juce::Point<float> wild[] = { { -100.0f, 1.0e9f }, { -5.0f, -1.0e9f }, { 20.0f, 10.0f }, { 20.0f, 30.0f },
                                        { 25.0f, nan },      { 30.0f, 12.0f },   { 1.0e6f, 5.0f } };
    scene.points[0].assign (std::begin (wild), std::end (wild));
    SpectrumRaster raster;
    for (int i = 0; i < 3; ++i)
        scene.paintWith (raster); // no crash, no write past the frame (ASan watches)

    scene.points[0].resize (1);
    const auto d = zell::test::pixelDifference (scene.paintWith (raster), scene.backdrop);
    EXPECT_EQ (d.pixels, 0) << "a single point fills nothing";
}
} // namespace
