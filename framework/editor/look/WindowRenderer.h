#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// JUCE's software renderer for a window's image, with a faster way to draw the editor's cached
// images into it. An image placed at a whole device pixel at full opacity, inside a clip of
// rectangles (what a window's repaint gives), is copied or blended row by row, with the same integer
// arithmetic and so the same bytes as JUCE, and without the edge table JUCE builds (and allocates) for
// every image it draws. Every other drawing is JUCE's own.
class WindowRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    WindowRenderer (const juce::Image& imageToRenderOn, juce::Point<int> origin,
                    const juce::RectangleList<int>& initialClip);

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override;

private:
    // False when the draw is not one it takes (JUCE draws it then), having drawn nothing.
    bool blitRows (const juce::Image& image, const juce::AffineTransform& transform);
};
} // namespace zell
