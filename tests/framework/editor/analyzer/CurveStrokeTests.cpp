#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <limits>

#include "framework/editor/analyzer/CurveStroke.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/CurveFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PixelHash.h"

namespace
{
using zell::test::CurveCase;
using zell::test::CurveShape;

const juce::Colour screenInk (0xff15131f);

juce::Image screenImage (int width, int height, juce::Image::PixelFormat format = juce::Image::RGB)
{
    juce::Image image (format, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), format == juce::Image::RGB ? screenInk : screenInk.withAlpha (0.5f));
    return image;
}

void drawOurs (juce::Image& image, juce::Rectangle<int> clip, const std::vector<juce::Point<float>>& points,
               float width, const std::vector<juce::PixelARGB>& colours)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    zell::strokeCurve (data, clip, points.data(), (int) points.size(), width, colours.data());
}

// Per-channel differences in levels of 255, over the pixels either stroke touched.
struct Difference
{
    int largest = 0, atX = -1, atY = -1, pixels = 0;
    double mean = 0.0, bias = 0.0;
};

Difference compare (const juce::Image& ours, const juce::Image& theirs, const juce::Image& background)
{
    Difference d;
    double sum = 0.0;
    const juce::Image::BitmapData a (ours, juce::Image::BitmapData::readOnly),
        b (theirs, juce::Image::BitmapData::readOnly), c (background, juce::Image::BitmapData::readOnly);
    // Stored (premultiplied) bytes, so a translucent frame's differences are not magnified.
    const auto bytes = (size_t) a.pixelStride;
    for (int y = 0; y < ours.getHeight(); ++y)
        for (int x = 0; x < ours.getWidth(); ++x)
        {
            const auto *pa = a.getPixelPointer (x, y), *pb = b.getPixelPointer (x, y), *pc = c.getPixelPointer (x, y);
            if (std::memcmp (pa, pc, bytes) == 0 && std::memcmp (pb, pc, bytes) == 0)
                continue;
            ++d.pixels;
            for (size_t i = 0; i < bytes; ++i)
            {
                const auto signedDiff = (int) pa[i] - (int) pb[i];
                sum += std::abs (signedDiff) / (double) bytes;
                d.bias += signedDiff / (double) bytes;
                if (std::abs (signedDiff) > d.largest)
                {
                    d.largest = std::abs (signedDiff);
                    d.atX = x;
                    d.atY = y;
                }
            }
        }
    d.mean = d.pixels > 0 ? sum / d.pixels : 0.0;
    d.bias = d.pixels > 0 ? d.bias / d.pixels : 0.0;
    return d;
}

struct Drawn
{
    juce::Image ours, theirs, background;
};

Drawn drawBoth (const std::vector<juce::Point<float>>& points, int width, int height, float strokeWidth,
                const juce::FillType& fill, juce::Image::PixelFormat format = juce::Image::RGB)
{
    Drawn d{ screenImage (width, height, format), screenImage (width, height, format),
             screenImage (width, height, format) };
    const auto clip = d.ours.getBounds();
    drawOurs (d.ours, clip, points, strokeWidth, zell::test::columnColoursOf (fill, { 0, width }));
    zell::test::juceStroke (d.theirs, clip, zell::test::pathThrough (points), strokeWidth, fill);
    return d;
}

std::ostream& operator<< (std::ostream& out, const Difference& d)
{
    return out << "largest " << d.largest << " at (" << d.atX << ", " << d.atY << "), mean " << d.mean << " bias "
               << d.bias << " over " << d.pixels << " pixels";
}

// What a user could see: a few levels of 255 on average over the line's pixels. Sharp corners
// and mitre tips differ most (an eighth of full scale at most), where JUCE takes a steep edge's
// place once per row and so misplaces part of a pixel's area.
constexpr double meanTolerance = 3.0;
constexpr int largestTolerance = 32;

Difference expectCloseToJuce (const Drawn& drawn, int minimumPixels)
{
    const auto d = compare (drawn.ours, drawn.theirs, drawn.background);
    EXPECT_GT (d.pixels, minimumPixels) << "nothing was drawn";
    EXPECT_LT (d.mean, meanTolerance) << d;
    EXPECT_LE (d.largest, largestTolerance) << d;
    return d;
}

// The analyzer's curves at its three usual scales and both widths, against JUCE's strokePath with
// the same colours into the same image.
TEST (CurveStroke, MatchesJuceStrokeOnAnalyzerCurves)
{
    const CurveCase cases[] = {
        { "random 1.4 @1", CurveShape::randomSpectrum, 1.0f, 1.4f, 0.0f, 0.0f, 1 },
        { "random 1.4 @1.5", CurveShape::randomSpectrum, 1.5f, 2.1f, 0.25f, 0.5f, 2 },
        { "random 1.4 @2", CurveShape::randomSpectrum, 2.0f, 2.8f, 0.0f, 0.0f, 3 },
        { "random 1.0 @1 offset", CurveShape::randomSpectrum, 1.0f, 1.0f, 0.37f, 0.61f, 4 },
        { "random 1.0 @1.5", CurveShape::randomSpectrum, 1.5f, 1.5f, 0.0f, 0.0f, 5 },
        { "random 1.0 @2", CurveShape::randomSpectrum, 2.0f, 2.0f, 0.5f, 0.13f, 6 },
        { "peaks 1.4 @1", CurveShape::singlePeaks, 1.0f, 1.4f, 0.0f, 0.0f, 7 },
        { "peaks 1.4 @2", CurveShape::singlePeaks, 2.0f, 2.8f, 0.3f, 0.7f, 8 },
        { "peaks 1.0 @1.5", CurveShape::singlePeaks, 1.5f, 1.5f, 0.0f, 0.25f, 9 },
        { "flat 1.4 @1", CurveShape::flatRuns, 1.0f, 1.4f, 0.0f, 0.5f, 10 },
        { "flat 1.0 @2", CurveShape::flatRuns, 2.0f, 2.0f, 0.75f, 0.33f, 11 },
        { "clamped 1.4 @1", CurveShape::clamped, 1.0f, 1.4f, 0.0f, 0.0f, 12 },
        { "clamped 1.4 @2", CurveShape::clamped, 2.0f, 2.8f, 0.5f, 0.5f, 13 },
        { "clamped 1.0 @1.5", CurveShape::clamped, 1.5f, 1.5f, 0.2f, 0.0f, 14 },
        { "voice 1.4 @1", CurveShape::voice, 1.0f, 1.4f, 0.0f, 0.0f, 15 },
        { "voice 1.4 @2", CurveShape::voice, 2.0f, 2.8f, 0.5f, 0.25f, 16 },
        { "voice 1.0 @1.5", CurveShape::voice, 1.5f, 1.5f, 0.0f, 0.5f, 17 },
    };
    constexpr int designWidth = 300, designHeight = 120;

    Difference all;
    double sum = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto width = (int) std::ceil (designWidth * c.scale), height = (int) std::ceil (designHeight * c.scale);
        const auto area = juce::Rectangle<float> ((float) width, (float) height).translated (c.offsetX, c.offsetY);
        const auto points = zell::test::makeCurve (c.shape, area, c.scale, c.seed);
        const auto drawn = drawBoth (points, width, height, c.width, zell::test::curveGradient (width));
        const auto d = expectCloseToJuce (drawn, width);
        std::cout << c.name << ": " << d << "\n";
        sum += d.mean * d.pixels;
        all.pixels += d.pixels;
        all.largest = std::max (all.largest, d.largest);
        if (c.shape == CurveShape::singlePeaks && c.scale == 2.0f)
        {
            zell::test::saveSnapshot (drawn.ours, "curve-stroke-peaks-ours");
            zell::test::saveSnapshot (drawn.theirs, "curve-stroke-peaks-juce");
        }
    }
    std::cout << "all cases: largest " << all.largest << ", mean " << sum / all.pixels << " over " << all.pixels
              << " pixels\n";
}

// Where both know a pixel's exact area, the bytes are JUCE's: a level band from whole columns,
// its edges at a quarter, a half and three quarters of a row, blends as PixelRGB::blend does. With
// one colour JUCE scales a run of equal pixels by one level more than a lone pixel, so there its
// bytes may be one higher.
TEST (CurveStroke, BlendsExactlyAsJuceWhereTheAreaIsExact)
{
    const std::vector<juce::Point<float>> band{ { 3.0f, 13.0f }, { 60.0f, 13.0f }, { 117.0f, 13.0f } };
    struct Case
    {
        const char* name;
        float width;
        juce::FillType fill;
        int largest;
    };
    const Case cases[] = {
        { "gradient, edges at 1/4", 7.5f, zell::test::curveGradient (120), 0 },
        { "gradient, edges at 1/2", 7.0f, zell::test::curveGradient (120), 0 },
        { "gradient, edges at 3/4", 6.5f, zell::test::curveGradient (120), 0 },
        { "translucent colour", 6.5f, juce::Colour (0xffd8ccff).withAlpha (0.4f), 1 },
        { "opaque colour", 5.5f, juce::Colour (0xffc9c4dc), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Over every shade from black to white, so that each of the blend's sums is seen.
        Drawn drawn{ screenImage (120, 26), screenImage (120, 26), screenImage (120, 26) };
        for (auto* image : { &drawn.ours, &drawn.theirs, &drawn.background })
        {
            juce::Graphics g (*image);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black, 3.0f, 0.0f, juce::Colour (0xffffeedd),
                                                     117.0f, 0.0f, false));
            g.fillAll();
        }
        drawOurs (drawn.ours, drawn.ours.getBounds(), band, c.width, zell::test::columnColoursOf (c.fill, { 0, 120 }));
        zell::test::juceStroke (drawn.theirs, drawn.theirs.getBounds(), zell::test::pathThrough (band), c.width,
                                c.fill);
        const auto d = compare (drawn.ours, drawn.theirs, drawn.background);
        EXPECT_GT (d.pixels, 114 * 5);
        EXPECT_LE (d.largest, c.largest) << d;
    }
}

// The faint pre curve and the peak trace are drawn in one colour; a frame with alpha, or alpha only,
// blends as JUCE blends into it.
TEST (CurveStroke, MatchesJuceWithASolidColourAndIntoAnImageWithAlpha)
{
    struct Case
    {
        const char* name;
        juce::Colour colour;
        juce::Image::PixelFormat format;
        float width;
    };
    const Case cases[] = {
        { "pre curve, RGB", juce::Colour (0xffedeaf2).withAlpha (0.16f * 0.85f), juce::Image::RGB, 1.0f },
        { "peak trace @2, RGB", juce::Colour (0xffc9c4dc).withAlpha (0.55f), juce::Image::RGB, 2.0f },
        { "opaque, ARGB", juce::Colour (0xffd8ccff), juce::Image::ARGB, 1.4f },
        { "translucent @1.5, ARGB", juce::Colour (0xffedeaf2).withAlpha (0.6f), juce::Image::ARGB, 2.1f },
        { "translucent, alpha only", juce::Colour (0xffedeaf2).withAlpha (0.6f), juce::Image::SingleChannel, 1.4f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto points =
            zell::test::makeCurve (CurveShape::randomSpectrum, { 0.0f, 0.0f, 400.0f, 160.0f }, 1.0f, 21);
        expectCloseToJuce (drawBoth (points, 400, 160, c.width, c.colour, c.format), 400);
    }
}

// Polylines the analyzer never draws still come out as JUCE draws them: x going back (a zigzag and
// a loop), a lone steep segment, and an image taller than one pass of rows holds.
TEST (CurveStroke, MatchesJuceOnOtherPolylines)
{
    struct Case
    {
        const char* name;
        std::vector<juce::Point<float>> points;
        int width, height;
    };
    std::vector<juce::Point<float>> loop; // most of a turn, not crossing itself
    for (int i = 0; i <= 18; ++i)
        loop.push_back ({ 60.0f + 40.0f * std::cos ((float) i * 0.3f), 60.0f + 30.0f * std::sin ((float) i * 0.3f) });
    const Case cases[] = {
        { "zigzag", { { 10, 10 }, { 90, 30 }, { 15, 50 }, { 95, 70 }, { 20, 90 } }, 110, 100 },
        { "loop", loop, 120, 120 },
        { "steep", { { 3.3f, 2.0f }, { 5.7f, 95.5f } }, 10, 100 },
        // An offset edge that crosses a row's edge by a hair over a long way.
        { "level across a row's edge", { { 2.0f, 10.6998997f }, { 300.0f, 10.6998997f + 298.0f * 1.2e-6f } }, 320, 20 },
        { "taller than a pass",
          { { 2.0f, 40.0f }, { 4.5f, 16500.0f }, { 7.0f, 30.0f }, { 9.0f, 16900.0f } },
          12,
          17000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectCloseToJuce (drawBoth (c.points, c.width, c.height, 1.4f, juce::Colour (0xffedeaf2).withAlpha (0.75f)),
                           c.height / 2);
    }
}

// Columns are drawn alone: a clip gives exactly the full drawing's pixels inside it and leaves every
// pixel outside it as it was, also where the clip or the curve reach past the frame. The frame is a
// window into a larger image, so a write past its edges would show.
// A clip, or a list of them drawn in one call, gives each pixel inside it the stroke's whole picture
// and leaves every other alone.
TEST (CurveStroke, ClipsGiveTheSamePixelsAndGuardTheRest)
{
    const juce::Rectangle<int> frame{ 50, 40, 300, 140 };
    const auto fill = zell::test::curveGradient (frame.getWidth());
    const auto colours = zell::test::columnColoursOf (fill, { 0, frame.getWidth() });
    // Whatever a clip's columns beyond the frame are given is never used.
    const auto coloursOf = [&] (juce::Rectangle<int> clip)
    {
        std::vector<juce::PixelARGB> c;
        for (auto x = clip.getX(); x < clip.getRight(); ++x)
            c.push_back (colours[(size_t) juce::jlimit (0, frame.getWidth() - 1, x)]);
        return c;
    };
    const auto drawInFrame =
        [&] (juce::Image& image, juce::Rectangle<int> clip, const std::vector<juce::Point<float>>& points)
    {
        const juce::Image::BitmapData data (image, frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(),
                                            juce::Image::BitmapData::readWrite);
        const auto c = coloursOf (clip);
        zell::strokeCurve (data, clip, points.data(), (int) points.size(), 2.1f, c.data());
    };

    // One curve over the whole width, beyond the top and bottom; one that starts and ends inside.
    const auto wide = zell::test::makeCurve (CurveShape::clamped, { 0.0f, -3.0f, 300.0f, 143.0f }, 1.5f, 3);
    const auto inside = zell::test::makeCurve (CurveShape::randomSpectrum, { 100.0f, 10.0f, 90.0f, 120.0f }, 1.5f, 4);
    const juce::Rectangle<int> clips[] = { { 0, 0, 150, 140 },    { 151, 0, 149, 140 }, { 37, 21, 90, 60 },
                                           { 80, 60, 1, 1 },      { 0, 100, 300, 40 },  { 250, -20, 100, 200 },
                                           { -30, -50, 90, 300 }, { 120, 0, 40, 140 } };
    // Lists (of clips that do not overlap): side by side from left to right, stacked in the same
    // columns, out of order, past the edges.
    using Clips = std::vector<juce::Rectangle<int>>;
    // Bands across the frame, each with rows of its own, as the analyzer repaints them: a tile's
    // sums run down from its top, which must not follow the clips.
    Clips bands;
    for (int x = 0; x < frame.getWidth(); x += 6)
        bands.push_back ({ x, (x * 37) % 50, 6, 30 + (x * 13) % 90 });
    const Clips lists[] = {
        bands,
        { { 0, 0, 12, 140 }, { 12, 30, 12, 50 }, { 24, 0, 6, 140 }, { 30, 70, 100, 20 }, { 130, 0, 170, 140 } },
        { { 100, 0, 20, 60 }, { 100, 60, 20, 80 }, { 120, 10, 1, 100 } },
        { { 200, 0, 50, 140 }, { 20, 0, 50, 140 }, { 170, 40, 30, 30 }, { 0, 100, 20, 5 } },
        { { -30, -20, 40, 200 }, { 290, -20, 40, 200 } },
    };
    // Which pixels of the 400 x 220 image the clips let the stroke draw.
    const auto drawnBy = [&] (const Clips& drawnClips)
    {
        std::vector<char> drawn (400 * 220, 0);
        for (const auto& clip : drawnClips)
            for (const auto& r : { clip.translated (frame.getX(), frame.getY()).getIntersection (frame) })
                for (int y = r.getY(); y < r.getBottom(); ++y)
                    std::fill_n (drawn.begin() + y * 400 + r.getX(), r.getWidth(), 1);
        return drawn;
    };
    const auto wrongPixels = [&] (const juce::Image& image, const juce::Image& full, const std::vector<char>& drawn)
    {
        const juce::Image::BitmapData a (image, juce::Image::BitmapData::readOnly),
            b (full, juce::Image::BitmapData::readOnly);
        int wrong = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                wrong +=
                    a.getPixelColour (x, y) != (drawn[(size_t) (y * 400 + x)] ? b.getPixelColour (x, y) : screenInk)
                        ? 1
                        : 0;
        return wrong;
    };
    const auto voice = zell::test::makeCurve (CurveShape::voice, { 0.0f, 0.0f, 300.0f, 140.0f }, 1.5f, 5);
    const auto peaks = zell::test::makeCurve (CurveShape::singlePeaks, { 0.0f, 0.0f, 300.0f, 140.0f }, 2.0f, 6);
    for (const auto* points : { &wide, &inside, &voice, &peaks })
    {
        auto full = screenImage (400, 220);
        drawInFrame (full, { 0, 0, frame.getWidth(), frame.getHeight() }, *points);
        for (const auto& clip : clips)
        {
            SCOPED_TRACE (clip.toString());
            auto image = screenImage (400, 220);
            drawInFrame (image, clip, *points);
            EXPECT_EQ (wrongPixels (image, full, drawnBy ({ clip })), 0);
        }
        for (const auto& list : lists)
        {
            SCOPED_TRACE ("clips from " + list.front().toString());
            auto image = screenImage (400, 220);
            {
                const juce::Image::BitmapData data (image, frame.getX(), frame.getY(), frame.getWidth(),
                                                    frame.getHeight(), juce::Image::BitmapData::readWrite);
                zell::strokeCurve (data, list.data(), (int) list.size(), points->data(), (int) points->size(), 2.1f,
                                   colours.data());
            }
            EXPECT_EQ (wrongPixels (image, full, drawnBy (list)), 0);
        }
    }
    const auto inBandsDrawn = drawnBy (bands);
    // Over the bands, curves enough that some pixel's sum would round the other way were the tiles
    // to start where the clips do.
    for (int seed = 1; seed < 40; ++seed)
        for (const auto shape : { CurveShape::randomSpectrum, CurveShape::voice })
            for (const auto width : { 1.0f, 1.4f, 2.8f })
            {
                SCOPED_TRACE ("seed " + juce::String (seed) + ", width " + juce::String (width));
                const auto points = zell::test::makeCurve (shape, { 0.0f, 0.0f, 300.0f, 140.0f }, 1.0f, seed);
                auto full = screenImage (400, 220), image = screenImage (400, 220);
                const juce::Image::BitmapData whole (full, frame.getX(), frame.getY(), frame.getWidth(),
                                                     frame.getHeight(), juce::Image::BitmapData::readWrite);
                zell::strokeCurve (whole, { 0, 0, frame.getWidth(), frame.getHeight() }, points.data(),
                                   (int) points.size(), width, colours.data());
                const juce::Image::BitmapData inBands (image, frame.getX(), frame.getY(), frame.getWidth(),
                                                       frame.getHeight(), juce::Image::BitmapData::readWrite);
                zell::strokeCurve (inBands, bands.data(), (int) bands.size(), points.data(), (int) points.size(), width,
                                   colours.data());
                EXPECT_EQ (wrongPixels (image, full, inBandsDrawn), 0);
            }
}

// In fixed bands of rows a pixel depends only on the segments whose stroke reaches its column, and on
// the parts of them above it: a moved point changes nothing beyond the reach of the segments whose
// outline it shapes (its own two and, through their corners, the ones beside them), and nothing above
// them. Fitted rows start each tile where its part of the line starts, so there a move changes a
// level of rounding here and there far along the line. Clips drawn apart give the bytes of the whole.
TEST (CurveStroke, InFixedBandsAMovedPointChangesOnlyWhatItsSegmentsReach)
{
    const auto width = 400, height = 160;
    const auto colours = zell::test::columnColoursOf (zell::test::curveGradient (width), { 0, width });
    const auto draw = [&] (const std::vector<juce::Point<float>>& points, float strokeWidth,
                           const std::vector<juce::Rectangle<int>>& clips)
    {
        auto image = screenImage (width, height);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        zell::strokeCurve (data, clips.data(), (int) clips.size(), points.data(), (int) points.size(), strokeWidth,
                           colours.data(), zell::StrokeRows::fixedBands);
        return image;
    };
    const std::vector<juce::Rectangle<int>> whole{ { width, height } };
    std::vector<juce::Rectangle<int>> bands;
    for (int x = 0; x < width; x += 12)
        bands.push_back ({ x, (x * 7) % 40, 12, 60 + (x * 11) % 100 });

    struct Move
    {
        float along; // where the moved point lies, as a part of the line
        float by;    // its move in pixels
    };
    const Move moves[] = { { 0.0f, 3.0f }, { 0.31f, 0.3f }, { 0.5f, -12.0f }, { 0.77f, 40.0f }, { 1.0f, -5.0f } };
    int outsideChanges = 0, changes = 0;
    // Enough curves that a level of rounding would show somewhere were the tiles to follow the line.
    for (int seed = 1; seed <= 12; ++seed)
        for (const auto shape : { CurveShape::voice, CurveShape::randomSpectrum, CurveShape::singlePeaks })
            for (const auto strokeWidth : { 1.0f, 1.4f, 2.8f })
                for (const auto& move : moves)
                {
                    SCOPED_TRACE ("seed " + juce::String (seed) + ", shape " + juce::String ((int) shape) + ", width " +
                                  juce::String (strokeWidth) + ", move at " + juce::String (move.along) + " by " +
                                  juce::String (move.by));
                    const auto points =
                        zell::test::makeCurve (shape, { 0.0f, 10.0f, (float) width, 140.0f }, 1.0f, seed);
                    auto moved = points;
                    const auto k = (int) std::round (move.along * (float) (points.size() - 1));
                    moved[(size_t) k].y += move.by;

                    // What the move can reach: the segments from point k - 2 to point k + 2, in both places.
                    const auto reach = zell::strokeReach (strokeWidth);
                    auto left = std::numeric_limits<float>::max(), right = -left, top = left;
                    for (int i = std::max (0, k - 2); i <= std::min ((int) points.size() - 1, k + 2); ++i)
                        for (const auto& p : { points[(size_t) i], moved[(size_t) i] })
                        {
                            left = std::min (left, p.x);
                            right = std::max (right, p.x);
                            top = std::min (top, p.y);
                        }
                    const auto before = draw (points, strokeWidth, whole), after = draw (moved, strokeWidth, whole);
                    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly),
                        b (after, juce::Image::BitmapData::readOnly);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), 3) != 0)
                            {
                                ++changes;
                                const auto reached = (float) x + 1.0f > left - reach && (float) x < right + reach &&
                                                     (float) y + 1.0f > top - reach;
                                outsideChanges += reached ? 0 : 1;
                            }

                    if (seed == 1)
                    {
                        const auto inBands = draw (moved, strokeWidth, bands);
                        const juce::Image::BitmapData c (inBands, juce::Image::BitmapData::readOnly);
                        int wrong = 0;
                        for (const auto& band : bands)
                            for (int y = band.getY(); y < std::min (band.getBottom(), height); ++y)
                                wrong +=
                                    std::memcmp (c.getPixelPointer (band.getX(), y), b.getPixelPointer (band.getX(), y),
                                                 (size_t) (3 * (std::min (band.getRight(), width) - band.getX()))) != 0;
                        EXPECT_EQ (wrong, 0) << "clips drawn apart differ from the whole";
                    }
                }
    EXPECT_GT (changes, 1000) << "the moves changed nothing";
    EXPECT_EQ (outsideChanges, 0) << "a move changed pixels its segments do not reach";
}

// A backdrop that varies both ways, translucent at one corner: every blend's arithmetic shows.
juce::Image backdropBothWays (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, 0.0f,
                                                 juce::Colour (0xffffeedd), (float) width, (float) height, false));
        g.fillAll();
    }
    return image;
}

// The stroke's exact bytes, pinned: hashes of these pictures as the stroke first drew them, so a
// faster stroke must draw the very same pixels. Over a backdrop that varies both ways, in every
// pixel format, at the analyzer's scales and widths, with fractional offsets and clip windows.
TEST (CurveStroke, PicturesKeepTheirExactBytes)
{
    struct Case
    {
        const char* name;
        CurveShape shape;
        float scale, width;
        juce::Point<float> offset;
        juce::Image::PixelFormat format;
        bool gradient;
        juce::Rectangle<int> clip; // empty: the whole image
        std::uint64_t hash;
    };
    constexpr auto voice = CurveShape::voice, noisy = CurveShape::randomSpectrum, peaks = CurveShape::singlePeaks,
                   flat = CurveShape::flatRuns, wild = CurveShape::clamped;
    constexpr auto rgb = juce::Image::RGB, argb = juce::Image::ARGB, alpha = juce::Image::SingleChannel;
    const Case cases[] = {
        { "voice 1.4 @1", voice, 1.0f, 1.4f, {}, rgb, true, {}, 0x386e1e259537ec44ull },
        { "voice 1.4 @2", voice, 2.0f, 2.8f, {}, rgb, true, {}, 0xa1cca42285f64802ull },
        { "voice 1.4 @1.5", voice, 1.5f, 2.1f, { 0.25f, 0.5f }, rgb, true, {}, 0x8931b27852be964bull },
        { "random 1.0 @1", noisy, 1.0f, 1.0f, { 0.37f, 0.61f }, rgb, false, {}, 0xe4f7e6a2ed7fe352ull },
        { "random 1.0 @2", noisy, 2.0f, 2.0f, {}, rgb, false, {}, 0x8b6c1ec11f84cf11ull },
        { "peaks 1.4 @2", peaks, 2.0f, 2.8f, { 0.3f, 0.7f }, rgb, true, {}, 0x64792bf7f5902e17ull },
        { "flat 1.0 @1.5", flat, 1.5f, 1.5f, { 0.75f, 0.33f }, rgb, true, {}, 0x5f0b0c3f7994a41full },
        { "clamped 1.4 @1", wild, 1.0f, 1.4f, {}, rgb, true, { 37, 21, 190, 60 }, 0x1117b2c6d7823418ull },
        { "clamped 1.4 @2",
          wild,
          2.0f,
          2.8f,
          { 0.5f, 0.5f },
          rgb,
          false,
          { 301, -10, 200, 400 },
          0x52838489fcd4b97dull },
        { "random ARGB", noisy, 1.5f, 2.1f, {}, argb, true, {}, 0x92a2264e0aa71e20ull },
        { "voice ARGB", voice, 1.0f, 1.0f, {}, argb, false, { 0, 30, 150, 60 }, 0xe163c03dc4023dcaull },
        { "random alpha", noisy, 2.0f, 2.8f, { 0.5f, 0.13f }, alpha, true, {}, 0x22f981d9e40d0ca2ull },
    };
    constexpr int designWidth = 300, designHeight = 120;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto width = (int) std::ceil (designWidth * c.scale), height = (int) std::ceil (designHeight * c.scale);
        auto image = backdropBothWays (c.format, width, height);
        const auto area = juce::Rectangle<float> ((float) width, (float) height).translated (c.offset.x, c.offset.y);
        const auto points = zell::test::makeCurve (c.shape, area, c.scale, 7);
        const auto clip = c.clip.isEmpty() ? image.getBounds() : c.clip;
        const auto fill = c.gradient ? zell::test::curveGradient (width)
                                     : juce::FillType (juce::Colour (0xffc9c4dc).withAlpha (0.55f));
        auto colours = zell::test::columnColoursOf (fill, { 0, width });
        colours.erase (colours.begin(), colours.begin() + juce::jlimit (0, width, clip.getX()));
        colours.resize ((size_t) clip.getWidth(), colours.empty() ? juce::PixelARGB() : colours.back());
        drawOurs (image, clip, points, c.width, colours);
        EXPECT_EQ (zell::test::pixelHash (image), c.hash);
    }
}

// Tall pictures' exact bytes, pinned as above: tiles of a few columns, and one column taller than a
// tile holds, where an outline closes below the tile's rows.
TEST (CurveStroke, TallPicturesKeepTheirExactBytes)
{
    struct Case
    {
        const char* name;
        std::vector<juce::Point<float>> points;
        int width, height;
        juce::Image::PixelFormat format;
        std::uint64_t hash;
    };
    const Case cases[] = {
        { "steep in a few columns",
          { { 1.0f, 20.0f },
            { 3.2f, 2900.0f },
            { 5.1f, 40.0f },
            { 7.7f, 2950.0f },
            { 9.0f, 700.0f },
            { 17.0f, 2000.0f } },
          19,
          3000,
          juce::Image::RGB,
          0xefd5b3b2afb208e3ull },
        { "taller than a tile",
          { { 2.0f, 40.0f }, { 4.5f, 16500.0f }, { 7.0f, 30.0f }, { 9.0f, 16900.0f } },
          12,
          17000,
          juce::Image::RGB,
          0x978c4167524da010ull },
        { "taller than a tile, ARGB",
          { { 2.0f, 16900.0f }, { 4.5f, 40.0f }, { 7.0f, 16500.0f }, { 9.0f, 30.0f } },
          12,
          17000,
          juce::Image::ARGB,
          0x3941b158f9c684e6ull },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = backdropBothWays (c.format, c.width, c.height);
        const auto colours = zell::test::columnColoursOf (zell::test::curveGradient (c.width), { 0, c.width });
        drawOurs (image, image.getBounds(), c.points, 1.4f, colours);
        EXPECT_EQ (zell::test::pixelHash (image), c.hash);
    }
}

// Bad input draws nothing wrong: points that are not finite are left out as if absent, and nothing
// outside the clip is ever written.
TEST (CurveStroke, BadInputDrawsNothingWrong)
{
    constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<juce::Point<float>> curve{ { 0, 40 }, { 11, 30 }, { 23, 52 }, { 35, 41 }, { 47, 45 } };
    struct Case
    {
        const char* name;
        std::vector<juce::Point<float>> points;
        float width;
        std::vector<juce::Point<float>> drawsLike; // what it must draw; empty for nothing
    };
    const Case cases[] = {
        { "NaN point", { { 0, 40 }, { 11, 30 }, { nan, 5 }, { 23, 52 }, { 35, 41 }, { 47, 45 } }, 1.4f, curve },
        { "infinite points",
          { { -inf, 3 }, { 0, 40 }, { 11, 30 }, { 23, 52 }, { 17, inf }, { 35, 41 }, { 47, 45 } },
          1.4f,
          curve },
        { "no points", {}, 1.4f, {} },
        { "one point", { { 20, 20 } }, 1.4f, {} },
        { "one point and NaNs", { { nan, nan }, { 20, 20 }, { nan, 1 } }, 1.4f, {} },
        { "one point twice", { { 20, 20 }, { 20, 20 } }, 1.4f, {} },
        { "zero width", curve, 0.0f, {} },
        { "negative width", curve, -2.0f, {} },
        { "NaN width", curve, nan, {} },
        { "infinite width", curve, inf, {} },
    };
    const juce::Rectangle<int> clip{ 5, 10, 40, 40 };
    const auto colours = zell::test::columnColoursOf (juce::Colour (0xccedeaf2), { 0, clip.getWidth() });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = screenImage (60, 60), expected = screenImage (60, 60);
        drawOurs (image, clip, c.points, c.width, colours);
        if (!c.drawsLike.empty())
            drawOurs (expected, clip, c.drawsLike, c.width, colours);
        EXPECT_TRUE (zell::test::samePixels (image, expected));
    }

    // Points far outside draw as lines towards them, and a stroke wider than everything covers the
    // whole clip: nothing overflows into a wrong picture, and nothing outside the clip changes.
    const std::vector<juce::Point<float>> wild{ { -1.0e30f, 1.0e30f }, { 20, 20 }, { 3.0e38f, -3.0e38f },
                                                { 25, 1.0e-30f },      { 25, 40 }, { 1.0e7f, 40 } };
    const std::vector<juce::Point<float>> tame{ { -1.0e4f, 1.0e4f }, { 20, 20 }, { 1.0e4f, -1.0e4f },
                                                { 25, 0 },           { 25, 40 }, { 1.0e4f, 40 } };
    Drawn wildAndTame{ screenImage (60, 60), screenImage (60, 60), screenImage (60, 60) };
    drawOurs (wildAndTame.ours, clip, wild, 1.4f, colours);
    drawOurs (wildAndTame.theirs, clip, tame, 1.4f, colours);
    expectCloseToJuce (wildAndTame, clip.getWidth());

    auto covered = screenImage (60, 60), allOver = screenImage (60, 60);
    drawOurs (covered, clip, wild, 3.0e38f, colours);
    {
        juce::Graphics g (allOver);
        g.setColour (juce::Colour (0xccedeaf2));
        g.fillRect (clip);
    }
    EXPECT_TRUE (zell::test::samePixels (covered, allOver)) << "a stroke wider than the clip";

    auto image = screenImage (60, 60);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    zell::strokeCurve (data, clip, nullptr, 5, 1.4f, colours.data());
    zell::strokeCurve (data, clip, curve.data(), (int) curve.size(), 1.4f, nullptr);
    zell::strokeCurve (data, clip, curve.data(), -3, 1.4f, colours.data());
    EXPECT_EQ (image.getPixelAt (30, 35), screenInk);
}
// Drawn once per frame on the message thread: never a heap allocation, at any size or shape.
TEST (CurveStroke, AllocatesNothing)
{
    const auto fill = zell::test::curveGradient (1640);
    const auto colours = zell::test::columnColoursOf (fill, { 0, 1640 });
    for (const auto shape : { CurveShape::voice, CurveShape::singlePeaks, CurveShape::clamped })
    {
        auto image = screenImage (1640, 600);
        const auto points = zell::test::makeCurve (shape, image.getBounds().toFloat(), 2.0f, 9);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        const zell::test::ScopedAllocationCounter counter;
        zell::strokeCurve (data, image.getBounds(), points.data(), (int) points.size(), 2.8f, colours.data());
        EXPECT_EQ (counter.allocations(), 0u);
    }
}
} // namespace
