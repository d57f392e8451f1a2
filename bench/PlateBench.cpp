#include <benchmark/benchmark.h>

#include "framework/editor/look/opal/FinishTexture.h"
#include "framework/editor/look/opal/PlateCache.h"
#include "framework/editor/look/opal/PlateRandom.h"
#include "framework/editor/look/opal/PlateRenderer.h"

namespace
{
// The de-esser's control plate at its design size, seed 7, purple; the argument is the device
// pixel scale times ten.
constexpr int plateWidth = 680;
constexpr int plateHeight = 150;
constexpr int plateSeed = 7;

float scaleOf (const benchmark::State& state)
{
    return (float) state.range (0) / 10.0f;
}

void BM_RenderPlate (benchmark::State& state)
{
    const auto scale = scaleOf (state);
    for (auto _ : state)
    {
        auto image = zell::opal::renderPlate (plateWidth, plateHeight, scale, 1, plateSeed,
                                              { 0.3f * (float) plateWidth, 6.4f }, 18.0f);
        benchmark::DoNotOptimize (image.getPixelData());
    }
    state.SetLabel ("680 x 150 at scale " + std::to_string (scale).substr (0, 3));
}
BENCHMARK (BM_RenderPlate)->Arg (10)->Arg (20)->Arg (30)->Unit (benchmark::kMillisecond);

// The texture alone, over the plate's inner area (its plate units less the 3-unit border).
void BM_RenderFinishTexture (benchmark::State& state)
{
    const auto scale = scaleOf (state);
    const auto unit = zell::opal::plateUnit * scale;
    const auto width = (float) plateWidth / zell::opal::plateUnit - 6.0f;
    const auto height = (float) plateHeight / zell::opal::plateUnit - 6.0f;
    juce::Image texture (juce::Image::RGB, juce::roundToInt (width * unit), juce::roundToInt (height * unit), false);

    for (auto _ : state)
    {
        auto random = zell::opal::plateRandomStart (plateSeed);
        zell::opal::renderFinishTexture (texture, width, height, unit, 1, random);
        benchmark::DoNotOptimize (random);
    }
    state.SetLabel ("680 x 150 at scale " + std::to_string (scale).substr (0, 3));
}
BENCHMARK (BM_RenderFinishTexture)->Arg (10)->Arg (20)->Arg (30)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// A plate owner as the control plate is one: the whole plate with its shadow margin in view.
struct PlateOwner : juce::Component
{
    zell::opal::PlateCache cache;

    void paint (juce::Graphics& g) override
    {
        zell::opal::paintPlate (cache, g, *this, { 32, 32, plateWidth, plateHeight }, 1, plateSeed);
    }
};

// A plate owner drawn once into an image at the device scale, so that its cache is warm.
struct CachedPlateTarget
{
    explicit CachedPlateTarget (float scale)
        : target (juce::Image::ARGB, juce::roundToInt ((float) (plateWidth + 64) * scale),
                  juce::roundToInt ((float) (plateHeight + 64) * scale), true)
        , g (target)
    {
        owner.setSize (plateWidth + 64, plateHeight + 64);
        g.addTransform (juce::AffineTransform::scale (scale));
        owner.paint (g); // renders once
    }

    PlateOwner owner;
    juce::Image target;
    juce::Graphics g;
};

// A repaint once the plate is cached: the blit of its image at the device scale.
void BM_PaintCachedPlate (benchmark::State& state)
{
    const auto scale = scaleOf (state);
    CachedPlateTarget plate (scale);

    for (auto _ : state)
    {
        plate.owner.paint (plate.g);
        benchmark::DoNotOptimize (plate.target.getPixelData());
    }
    state.SetLabel ("680 x 150 at scale " + std::to_string (scale).substr (0, 3));
}
BENCHMARK (BM_PaintCachedPlate)->Arg (10)->Arg (20)->Arg (30)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// What a knob's animation frame costs the plate beneath it: JUCE repaints only the knob's area, so
// only that part of the cached image is drawn (a 64 x 64 logical area).
void BM_PaintCachedPlateUnderAKnob (benchmark::State& state)
{
    const auto scale = scaleOf (state);
    CachedPlateTarget plate (scale);
    plate.g.reduceClipRegion (300, 80, 64, 64);

    for (auto _ : state)
    {
        plate.owner.paint (plate.g);
        benchmark::DoNotOptimize (plate.target.getPixelData());
    }
    state.SetLabel ("64 x 64 of the plate at scale " + std::to_string (scale).substr (0, 3));
}
BENCHMARK (BM_PaintCachedPlateUnderAKnob)->Arg (20)->Unit (benchmark::kMicrosecond);
} // namespace
