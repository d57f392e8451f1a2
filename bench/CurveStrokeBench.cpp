// The analyzer's curve stroke: zell::strokeCurve against JUCE's strokePath of the same polyline with
// the same horizontal gradient, into the same RGB frame, 820 px wide at 100 % (1.4 px, a point every
// 2 px) and 1640 px at 200 % (2.8 px, every 4 px): a voice's spectrum (steep harmonics, then hiss;
// shape 0) and a noisy one (every bin jumping; shape 1). For a fair comparison in one run,
// interleave repetitions and pin to one core:
//   taskset -c N zell_bench --benchmark_filter=CurveStroke --benchmark_repetitions=6
//       --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "framework/editor/analyzer/CurveStroke.h"
#include "tests/support/CurveFixtures.h"

namespace
{
struct CurveStrokeRig
{
    CurveStrokeRig (int widthPixels, int shape)
        : scale ((float) widthPixels / 820.0f)
        , frame (juce::Image::RGB, widthPixels, (int) (300 * scale), true, juce::SoftwareImageType())
        , points (zell::test::makeCurve (shape == 0 ? zell::test::CurveShape::voice
                                                    : zell::test::CurveShape::randomSpectrum,
                                         frame.getBounds().toFloat(), scale, 5))
        , path (zell::test::pathThrough (points))
        , fill (zell::test::curveGradient (widthPixels))
        , colours (zell::test::columnColoursOf (fill, { 0, widthPixels }))
    {
    }

    float strokeWidth() const { return 1.4f * scale; }

    float scale;
    juce::Image frame;
    std::vector<juce::Point<float>> points;
    juce::Path path;
    juce::FillType fill;
    std::vector<juce::PixelARGB> colours;
};

void BM_CurveStrokeOurs (benchmark::State& state)
{
    CurveStrokeRig rig ((int) state.range (0), (int) state.range (1));
    const juce::Image::BitmapData data (rig.frame, juce::Image::BitmapData::readWrite);
    for (auto _ : state)
    {
        zell::strokeCurve (data, rig.frame.getBounds(), rig.points.data(), (int) rig.points.size(), rig.strokeWidth(),
                           rig.colours.data());
        benchmark::ClobberMemory();
    }
}

void BM_CurveStrokeJuce (benchmark::State& state)
{
    CurveStrokeRig rig ((int) state.range (0), (int) state.range (1));
    juce::Graphics g (rig.frame);
    g.setFillType (rig.fill);
    const juce::PathStrokeType stroke (rig.strokeWidth());
    for (auto _ : state)
    {
        g.strokePath (rig.path, stroke);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_CurveStrokeOurs)
    ->ArgsProduct ({ { 820, 1640 }, { 0, 1 } })
    ->ArgNames ({ "widthPixels", "shape" })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CurveStrokeJuce)
    ->ArgsProduct ({ { 820, 1640 }, { 0, 1 } })
    ->ArgNames ({ "widthPixels", "shape" })
    ->Unit (benchmark::kMicrosecond);
