/*
 * Converts between the design size, a scale and window sizes: clamping a scale, fitting the design
 * into a window with whole-pixel centring, choosing a snap scale after a resize, and splitting the
 * content area into header, footer and body.
 */
#include "framework/editor/shell/ShellSizing.h"

#include <cmath>

namespace zell::sizing
{
float clampScale (float scale) noexcept
{
    return juce::jlimit (minimumScale, maximumScale, scale);
}

juce::Rectangle<int> sizeForScale (int baseWidth, int baseHeight, float scale) noexcept
{
    const auto s = clampScale (scale);
    // 800 × 500 at scale 1.25 gives 1000 × 625.
    return { juce::roundToInt ((float) baseWidth * s), juce::roundToInt ((float) baseHeight * s) };
}

float fitScale (int width, int height, int baseWidth, int baseHeight) noexcept
{
    // The tighter dimension wins: a 1000 × 500 window for an 800 × 500 design gives min(1.0, 1.25)
    // = 1.0.
    return juce::jmin ((float) height / (float) baseHeight, (float) width / (float) baseWidth);
}

juce::AffineTransform contentTransform (int width, int height, int baseWidth, int baseHeight) noexcept
{
    const auto s = fitScale (width, height, baseWidth, baseHeight);
    // Leftover space is split evenly and floored: 1000 − 800 gives dx = 100.
    const auto dx = std::floor (((float) width - s * (float) baseWidth) * 0.5f);
    const auto dy = std::floor (((float) height - s * (float) baseHeight) * 0.5f);
    return juce::AffineTransform::scale (s).translated (dx, dy);
}

std::optional<float> aspectSnapScale (juce::Point<int> size, int baseWidth, int baseHeight,
                                      juce::Point<int> lastSettled, juce::Point<int> lastSnapped) noexcept
{
    const auto w = size.x, h = size.y;
    if (h <= 0)
        return std::nullopt;

    const auto aspect = (double) w / (double) h;
    const auto baseAspect = (double) baseWidth / (double) baseHeight;
    if (std::abs (aspect / baseAspect - 1.0) < aspectTolerance || size == lastSnapped)
        return std::nullopt;

    // Without a settled size the width wins. Example: from 800 × 500 to 1000 × 520, dw = 0.25
    // beats dh = 0.04, so the scale is 1000 / 800 = 1.25.
    const auto dw = lastSettled.x > 0 ? std::abs ((double) w / (double) lastSettled.x - 1.0) : 1.0;
    const auto dh = lastSettled.y > 0 ? std::abs ((double) h / (double) lastSettled.y - 1.0) : 0.0;
    const auto s = dw >= dh ? (float) w / (float) baseWidth : (float) h / (float) baseHeight;
    return clampScale (s);
}

int footerRightMargin() noexcept
{
    constexpr int clearancePixels = 4;
    // (18 + 4) / 0.6 ≈ 36.7, rounded up to 37 design units.
    return (int) std::ceil ((float) (resizeGripPixels + clearancePixels) / minimumScale);
}

ContentLayout layoutContentArea (juce::Rectangle<int> area) noexcept
{
    // The header takes up to 52 px and the footer up to 32 px of the rest: a 70 px area gives 52,
    // 18 and a zero-height body.
    const auto headerHeight = juce::jmin (area.getHeight(), 52);
    const auto footerHeight = juce::jmin (area.getHeight() - headerHeight, 32);
    return { { area.getX(), area.getY(), area.getWidth(), headerHeight },
             { area.getX(), area.getBottom() - footerHeight, area.getWidth(), footerHeight },
             { area.getX(), area.getY() + headerHeight, area.getWidth(),
               area.getHeight() - headerHeight - footerHeight } };
}
} // namespace zell::sizing
