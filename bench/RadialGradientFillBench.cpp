// The screen's vignette as its background renders it: a radial gradient over the whole screen
// (680 x 284 units) at the device scale, through JUCE's edge table against zell::fillRadialGradientRect
// (the same bytes).
//   BM_RadialGradientFill/<scale %>/<fill>    fill 0: JUCE's, 1: ours
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/Palette.h"
#include "framework/editor/look/RadialGradientFill.h"

namespace
{
void BM_RadialGradientFill (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    const bool ours = state.range (1) != 0;
    const juce::Rectangle<float> area (0.0f, 0.0f, 680.0f, 284.0f);
    const juce::Rectangle<int> clip (0, 0, 680, 284);
    const auto transform = juce::AffineTransform::scale (scale);
    const juce::ColourGradient vignette (zell::palette::ink.withAlpha (0.0f), 340.0f, 127.8f,
                                         zell::palette::ink.withAlpha (0.7f), 0.0f, 0.0f, true);
    juce::Image image (juce::Image::RGB, juce::roundToInt (680.0f * scale), juce::roundToInt (284.0f * scale), true);

    for (auto _ : state)
    {
        if (ours)
        {
            zell::fillRadialGradientRect (image, transform, clip, vignette, area);
        }
        else
        {
            juce::Graphics g (image);
            g.addTransform (transform);
            g.reduceClipRegion (clip);
            g.setGradientFill (vignette);
            g.fillRect (area);
        }
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_RadialGradientFill)->ArgsProduct ({ { 100, 200 }, { 0, 1 } });
} // namespace
