#include "framework/editor/look/WindowRenderer.h"

#include <optional>

#include "framework/editor/look/PixelRows.h"

namespace zell
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;

// How a row of the source goes into a row of the window's image.
enum class RowCopy
{
    none,
    rgbIntoArgb,
    rgbIntoRgb,
    argbOverArgb
};

RowCopy rowCopyFor (const juce::Image::BitmapData& dest, const juce::Image::BitmapData& src)
{
    const auto destArgb = dest.pixelFormat == juce::Image::ARGB && dest.pixelStride == 4;
    if (src.pixelFormat == juce::Image::RGB)
    {
        if (destArgb && src.pixelStride == 3)
            return RowCopy::rgbIntoArgb;
        const auto padded = [] (int stride) { return stride == 3 || stride == 4; };
        if (dest.pixelFormat == juce::Image::RGB && padded (dest.pixelStride) && padded (src.pixelStride))
            return RowCopy::rgbIntoRgb;
    }
    if (src.pixelFormat == juce::Image::ARGB && src.pixelStride == 4 && destArgb)
        return RowCopy::argbOverArgb;
    return RowCopy::none;
}

void copyRow (RowCopy how, pixelrows::Simd simd, const juce::Image::BitmapData& dest,
              const juce::Image::BitmapData& src, juce::Point<int> at, juce::Point<int> from, int width)
{
    auto* d = dest.getPixelPointer (at.x, at.y);
    const auto* s = src.getPixelPointer (from.x, from.y);
    switch (how)
    {
        case RowCopy::rgbIntoArgb:
            pixelrows::copyRgbIntoArgb (d, s, width, simd);
            break;
        case RowCopy::rgbIntoRgb:
            pixelrows::copyRgbIntoRgb (d, dest.pixelStride, s, src.pixelStride, width);
            break;
        case RowCopy::argbOverArgb:
            pixelrows::blendArgbOverArgb (d, s, width, simd);
            break;
        case RowCopy::none:
            break;
    }
}

// The device pixel where JUCE's renderer puts the image's corner when it copies the image without
// resampling: a transform within its tolerance of a pure translation, by a whole pixel give or take an
// eighth (or any translation when asked for low quality), rounded as it rounds. Empty when it would
// resample, and then the draw is left to it.
std::optional<juce::Point<int>> unresampledCorner (const SavedState& state, const juce::AffineTransform& transform)
{
    const auto t = state.transform.getTransformWith (transform);
    if (!SavedState::isOnlyTranslationAllowingError (t, 0.002f))
        return std::nullopt;

    // In 1/256 of a pixel, as JUCE measures it (truncated towards zero).
    const auto x = (int) (t.getTranslationX() * 256.0f);
    const auto y = (int) (t.getTranslationY() * 256.0f);
    const auto nearWhole = ((x | y) & 0xe0) == 0;
    if (!nearWhole && state.interpolationQuality != juce::Graphics::lowResamplingQuality)
        return std::nullopt;
    return juce::Point<int> ((x + 128) >> 8, (y + 128) >> 8);
}
} // namespace

WindowRenderer::WindowRenderer (const juce::Image& imageToRenderOn, juce::Point<int> origin,
                                const juce::RectangleList<int>& initialClip)
    : juce::LowLevelGraphicsSoftwareRenderer (imageToRenderOn, origin, initialClip)
{
}

void WindowRenderer::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    if (!blitRows (image, transform))
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
}

bool WindowRenderer::blitRows (const juce::Image& image, const juce::AffineTransform& transform)
{
    const auto& state = *stack;
    if (state.clip == nullptr || state.fillType.colour.getAlpha() != 255)
        return false;
    // An edge-table clip (a path, an image's alpha) has partly covered pixels: JUCE's own work.
    const auto* rectangles = dynamic_cast<const SavedState::RectangleListRegionType*> (state.clip.get());
    if (rectangles == nullptr)
        return false;
    const auto corner = unresampledCorner (state, transform);
    if (!corner)
        return false;

    const auto area = juce::Rectangle<int> (corner->x, corner->y, image.getWidth(), image.getHeight())
                          .getIntersection (state.getMaximumBounds());
    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData src (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (state.image, juce::Image::BitmapData::readWrite);
    const auto how = rowCopyFor (dest, src);
    if (how == RowCopy::none)
        return false;

    const auto simd = pixelrows::widestSimd();
    // A rectangle list never overlaps itself, so every pixel is drawn once, as JUCE's edge table does.
    for (const auto& clipRectangle : rectangles->clip)
    {
        const auto part = clipRectangle.getIntersection (area);
        for (int y = part.getY(); y < part.getBottom(); ++y)
            copyRow (how, simd, dest, src, { part.getX(), y }, { part.getX() - corner->x, y - corner->y },
                     part.getWidth());
    }
    return true;
}
} // namespace zell
