/*
 * Builds the test plug-in's editor on the framework shell and paints its body from an image cached
 * at the paint's scale, filled with the palette's ink colour and rebuilt only when that scale or
 * the body's pixel size changes.
 */
#include "tests/testplugin/TestPluginEditor.h"

#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/Palette.h"

namespace zell::test
{
TestPluginEditor::TestPluginEditor (ZellProcessor& processorToUse)
    : ZellEditor (processorToUse, "ZellTestPlugin", 820, 560)
{
    content.addAndMakeVisible (body);
    finishSetup();
}

void TestPluginEditor::layoutBody (juce::Rectangle<int> area)
{
    body.setBounds (area);
}

void TestPluginEditor::Body::paint (juce::Graphics& g)
{
    const auto scale = imageCacheScale (g, *this, 2.0f, 4.0f);
    const auto width = juce::roundToInt ((float) getWidth() * scale);
    const auto height = juce::roundToInt ((float) getHeight() * scale);

    // The cache starts at scale 0 and with no pixels, so the first paint always builds it; a 400
    // by 300 body at scale 2 gets an 800 by 600 image.
    if (scale != cacheScale || cache.getWidth() != width || cache.getHeight() != height)
    {
        cacheScale = scale;
        // At least 1 by 1 pixel, so an empty body still gets an image.
        cache = juce::Image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), false);
        juce::Graphics cacheGraphics (cache);
        cacheGraphics.fillAll (palette::ink);
    }

    // The cache is drawn back at the body's size, which maps its larger pixel count onto the
    // scaled screen.
    g.drawImage (cache, getLocalBounds().toFloat());
}
} // namespace zell::test
