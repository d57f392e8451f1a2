#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// The size rules of the editor window, apart from any component: the editor is laid out at its
// design size and shown scaled between 60 % and 300 % of it.
namespace sizing
{
constexpr float minimumScale = 0.6f;
constexpr float maximumScale = 3.0f;
// A window whose aspect is within this of the design's is left as the host made it.
constexpr double aspectTolerance = 0.004;

float clampScale (float scale) noexcept;

// The editor size for a scale (clamped first), each product taken in single precision.
juce::Rectangle<int> sizeForScale (int baseWidth, int baseHeight, float scale) noexcept;

// The uniform scale and whole-pixel centring offset that fit the design size into a window.
juce::AffineTransform contentTransform (int width, int height, int baseWidth, int baseHeight) noexcept;
float fitScale (int width, int height, int baseWidth, int baseHeight) noexcept;

// After a resize settles: the scale to snap the window to when its aspect is off, by the
// dimension that changed more since the last settled size (the width on a tie); nothing when
// the aspect is close enough or this size was already answered.
std::optional<float> aspectSnapScale (juce::Point<int> size, int baseWidth, int baseHeight,
                                      juce::Point<int> lastSettled, juce::Point<int> lastSnapped) noexcept;

// JUCE's resize grip: a square of this many window pixels in the editor's bottom-right corner, the
// same at every size.
constexpr int resizeGripPixels = 18;

// The design units the footer leaves right of its chips: the grip and a few pixels beside it at the
// smallest size, and so more than enough at every larger one.
int footerRightMargin() noexcept;

// The header, footer and body rectangles of the content area.
struct ContentLayout
{
    juce::Rectangle<int> header, footer, body;
};
ContentLayout layoutContentArea (juce::Rectangle<int> area) noexcept;
} // namespace sizing
} // namespace zell
