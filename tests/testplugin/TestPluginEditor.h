#pragma once

#include "framework/editor/shell/ZellEditor.h"

namespace zell::test
{
// The framework's editor with nothing of a plug-in's own: header, footer, chips and browser at
// the de-esser's design size. Its body only paints the background through a cached image, as a
// plug-in's screen does, which is what lets the shell enter and leave a live resize.
class TestPluginEditor : public ZellEditor
{
public:
    explicit TestPluginEditor (ZellProcessor& processor);

    void layoutBody (juce::Rectangle<int> body) override;

private:
    class Body : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

    private:
        juce::Image cache;
        float cacheScale = 0.0f;
    };

    Body body;
};
} // namespace zell::test
