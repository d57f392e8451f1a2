// The analyzer's two filled curves at the de-esser screen's plot size (680 x 284 design units) at
// 100 % and 200 %, over a backdrop: SpectrumRaster (row runs and exact edge pixels) against
// JUCE's path rasteriser drawing the same fills over the same backdrop.
//   BM_SpectrumFillsRaster/<scale %>  the raster
//   BM_SpectrumFillsJuce/<scale %>    copy of the backdrop and two fillPath calls
#include <benchmark/benchmark.h>

#include <cstring>

#include "framework/editor/analyzer/SpectrumRaster.h"
#include "framework/editor/look/Palette.h"
#include "tests/support/SpectrumCurves.h"

namespace
{
constexpr int plotWidth = 680, plotHeight = 284;
// The decibel range that maps a value onto the plot's height, shared by the raster's outlines and
// the JUCE paths, so that both draw the same two shapes.
const juce::Range<float> levels (-72.0f, -6.0f);

// Holds the backdrop, the frame both renderers write into, the two curves as values, their
// device-pixel outlines and one colour per device row for each fill. paintRaster and paintJuce
// each start the frame from the backdrop, so their timings cover the same work.
struct FillRig
{
    // Width and height are truncated, e.g. 680 x 284 at scale 2 gives 1360 x 568. The images use
    // them, which works because members initialise in declaration order and width and height come
    // first.
    explicit FillRig (float scale)
        : width ((int) (plotWidth * scale))
        , height ((int) (plotHeight * scale))
        , toFrame (juce::AffineTransform::scale (scale))
        , backdrop (juce::Image::RGB, width, height, false)
        , frame (juce::Image::RGB, width, height, false)
    {
        {
            // Scoped so that this context has finished with the backdrop before the curves are
            // built.
            juce::Graphics g (backdrop);
            g.setGradientFill (juce::ColourGradient (zell::palette::ink, 0.0f, 0.0f, juce::Colours::darkgrey, 0.0f,
                                                     (float) height, false));
            g.fillAll();
        }
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) plotWidth, (float) plotHeight);
        for (int k = 0; k < 2; ++k)
        {
            // 340 values per curve, seeded 10 and 11, so the curves differ from each other but
            // repeat from run to run.
            values[k] = zell::test::spectrumLike (plotWidth / 2, levels, 10u + (unsigned) k);
            for (auto& v : values[k])
                v += k == 0 ? 6.0f : 0.0f; // the input stands above the output
            // The outline is already in device pixels through toFrame, which the raster needs,
            // while paintJuce applies the same transform through the Graphics context.
            points[k] = zell::test::fillOutline (values[k], area, levels, toFrame);
            rows[k].resize ((size_t) height);
        }
        // The gradient is given in design units; verticalGradientRows samples it through toFrame
        // into one colour per device row, and the solid fill simply repeats its single colour in
        // every row.
        gradient = juce::ColourGradient (juce::Colour (0xffedeaf2).withAlpha (0.25f), 0.0f, 0.25f * plotHeight,
                                         juce::Colour (0xffc9c4dc).withAlpha (0.02f), 0.0f, (float) plotHeight, false);
        std::fill (rows[0].begin(), rows[0].end(), solid.getPixelARGB());
        zell::verticalGradientRows (gradient, toFrame, rows[1].data(), height);
    }

    void paintRaster()
    {
        const juce::Image::BitmapData to (frame, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
        zell::SpectrumRaster::Fill fills[2];
        for (int k = 0; k < 2; ++k)
            fills[k] = { points[k].data(), (int) points[k].size(), rows[k].data() };
        raster.paint (to, from, fills, 2);
    }

    void paintJuce()
    {
        {
            const juce::Image::BitmapData to (frame, juce::Image::BitmapData::writeOnly);
            const juce::Image::BitmapData from (backdrop, juce::Image::BitmapData::readOnly);
            // RGB software images hold 3 bytes per pixel, so each row copies width * 3 bytes. The
            // block closes the bitmap views before Graphics draws on the frame.
            for (int y = 0; y < height; ++y)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (width * 3));
        }
        juce::Graphics g (frame);
        g.addTransform (toFrame);
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) plotWidth, (float) plotHeight);
        g.setColour (solid);
        // Both calls rebuild the same path member, so the second fill replaces the first's
        // outline.
        zell::SpectrumAnalyzer::makePath (values[0], area, levels, true, path);
        g.fillPath (path);
        g.setGradientFill (gradient);
        zell::SpectrumAnalyzer::makePath (values[1], area, levels, true, path);
        g.fillPath (path);
    }

    int width, height;
    juce::AffineTransform toFrame;
    juce::Image backdrop, frame;
    std::vector<float> values[2];
    std::vector<juce::Point<float>> points[2];
    std::vector<juce::PixelARGB> rows[2];
    juce::Colour solid = juce::Colour (0xfff2f2f6).withAlpha (0.04f);
    juce::ColourGradient gradient;
    juce::Path path;
    zell::SpectrumRaster raster;
};

void BM_SpectrumFillsRaster (benchmark::State& state)
{
    FillRig rig ((float) state.range (0) / 100.0f);
    // Untimed, so the raster's buffers are already sized for this scale when timing starts.
    rig.paintRaster(); // the raster's buffers at this size
    for (auto _ : state)
        rig.paintRaster();
}

void BM_SpectrumFillsJuce (benchmark::State& state)
{
    FillRig rig ((float) state.range (0) / 100.0f);
    for (auto _ : state)
        rig.paintJuce();
}
} // namespace

BENCHMARK (BM_SpectrumFillsJuce)->Arg (100)->Arg (200)->ArgName ("scalePercent")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrumFillsRaster)->Arg (100)->Arg (200)->ArgName ("scalePercent")->Unit (benchmark::kMicrosecond);
