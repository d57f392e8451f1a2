// One cached image drawn into a window's image as a window's paint draws it: the context made for the
// repaint (its origin, its clip with an opaque child's rectangle cut out), the window's scale on it and
// the image at the device scale, placed at a whole device pixel. JUCE's own software renderer against
// ours (zell::WindowRenderer), into the same ARGB window image, at the editor's size.
//   BM_WindowBlit/<image>/<scale %>/<renderer>
//     image    0: the analyzer's opaque RGB frame (680 x 284 units), 1: an ARGB layer the editor's size
//              (820 x 560 units) in blocks, a third of them clear, a third opaque, a third soft
//     renderer 0: JUCE's, 1: ours
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/look/WindowRenderer.h"

namespace
{
constexpr int editorWidth = 820, editorHeight = 560;
constexpr int frameWidth = 680, frameHeight = 284;

juce::Image noise (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, false);
    juce::Random random (7);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            auto* p = data.getPixelPointer (x, y);
            // In blocks, as a layer's clear, opaque and soft areas are.
            const auto pick = ((x / 32) * 7 + (y / 8) * 5) % 3;
            const auto alpha = format == juce::Image::RGB ? 255
                               : pick == 0                ? 0
                               : pick == 1                ? 255
                                                          : random.nextInt (256);
            for (int c = 0; c < 3; ++c)
                p[c] = (juce::uint8) random.nextInt (alpha + 1);
            if (format == juce::Image::ARGB)
                p[3] = (juce::uint8) alpha;
        }
    return image;
}

void BM_WindowBlit (benchmark::State& state)
{
    const auto layer = state.range (0) == 1;
    const auto scale = (float) state.range (1) / 100.0f;
    const auto ours = state.range (2) == 1;

    const auto units =
        layer ? juce::Point<int> (editorWidth, editorHeight) : juce::Point<int> (frameWidth, frameHeight);
    const auto image = noise (layer ? juce::Image::ARGB : juce::Image::RGB, juce::roundToInt ((float) units.x * scale),
                              juce::roundToInt ((float) units.y * scale));
    juce::Image window (juce::Image::ARGB, juce::roundToInt (editorWidth * scale),
                        juce::roundToInt (editorHeight * scale), true);
    // The image's corner at a device pixel, with the editor's nudge of a 64th of one.
    const auto placement = juce::AffineTransform::scale (1.0f / scale)
                               .translated ((70.0f + 1.0f / 64.0f) / scale, (120.0f + 1.0f / 64.0f) / scale);
    const auto clip = juce::RectangleList<int> (window.getBounds());

    for (auto _ : state)
    {
        std::unique_ptr<juce::LowLevelGraphicsContext> context;
        if (ours)
            context = std::make_unique<zell::WindowRenderer> (window, juce::Point<int>(), clip);
        else
            context = std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (window, juce::Point<int>(), clip);
        juce::Graphics g (*context);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.excludeClipRegion ({ 600, 20, 200, 24 });
        g.drawImageTransformed (image, placement);
        benchmark::DoNotOptimize (window.getPixelData());
    }
    state.SetItemsProcessed (state.iterations() * image.getWidth() * image.getHeight());
}
BENCHMARK (BM_WindowBlit)->ArgsProduct ({ { 0, 1 }, { 100, 200 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
} // namespace
