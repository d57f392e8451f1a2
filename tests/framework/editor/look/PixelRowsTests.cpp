#include <gtest/gtest.h>

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/PixelRows.h"

namespace zell
{
namespace
{
std::uint8_t byteAt (int i)
{
    return (std::uint8_t) ((i * 73 + 29) & 0xff);
}

// Every source alpha over every destination value, with the source's colour at none, half and all of its
// alpha (a premultiplied pixel's range) and past it; each row a width that leaves a tail for the
// one-pixel form.
TEST (PixelRows, BlendGivesJucesPremultipliedBlendForEveryAlphaAndValue)
{
    for (const auto width : { 256, 259, 3 })
        for (int destValue = 0; destValue < 256; ++destValue)
        {
            std::vector<juce::PixelARGB> src ((size_t) width), dest ((size_t) width), expected ((size_t) width);
            for (int x = 0; x < width; ++x)
            {
                const auto alpha = (std::uint8_t) (x & 0xff);
                const auto colour = (std::uint8_t) ((x / 256 + destValue) % 4 == 3 ? 255 : alpha * ((x + destValue) % 3) / 2);
                src[(size_t) x].setARGB (alpha, colour, (std::uint8_t) (alpha - colour / 2), (std::uint8_t) (alpha / 3));
                dest[(size_t) x].setARGB ((std::uint8_t) destValue, byteAt (x + destValue), (std::uint8_t) destValue,
                                          (std::uint8_t) (255 - destValue));
                expected[(size_t) x] = dest[(size_t) x];
                expected[(size_t) x].blend (src[(size_t) x]);
            }

            pixelrows::blendArgbOverArgb ((std::uint8_t*) dest.data(), (const std::uint8_t*) src.data(), width);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ (dest[(size_t) x].getNativeARGB(), expected[(size_t) x].getNativeARGB())
                    << "pixel " << x << " of " << width << ", source " << std::hex << src[(size_t) x].getNativeARGB()
                    << " over " << (int) destValue;
        }
}

// Widths up to past three of the wide steps, so every tail length is met.
TEST (PixelRows, RgbIntoArgbIsJucesOpaqueCopyAtEveryWidth)
{
    for (int width = 0; width <= 50; ++width)
    {
        std::vector<juce::PixelRGB> src ((size_t) width);
        std::vector<juce::PixelARGB> dest ((size_t) width + 1), expected ((size_t) width + 1);
        for (int x = 0; x < width; ++x)
            src[(size_t) x].setARGB (0, byteAt (3 * x), byteAt (3 * x + 1), byteAt (3 * x + 2));
        for (int x = 0; x <= width; ++x)
        {
            dest[(size_t) x].setARGB (byteAt (x + 7), 1, 2, 3);
            expected[(size_t) x] = dest[(size_t) x];
            if (x < width)
                expected[(size_t) x].blend (src[(size_t) x]);
        }

        pixelrows::copyRgbIntoArgb ((std::uint8_t*) dest.data(), (const std::uint8_t*) src.data(), width);
        for (int x = 0; x <= width; ++x)
            ASSERT_EQ (dest[(size_t) x].getNativeARGB(), expected[(size_t) x].getNativeARGB())
                << "pixel " << x << " of " << width;
    }
}

TEST (PixelRows, RgbIntoRgbCopiesColourAndKeepsPadding)
{
    struct Case
    {
        int destStride, srcStride;
    };
    for (const auto c : { Case{ 3, 3 }, Case{ 4, 3 }, Case{ 3, 4 }, Case{ 4, 4 } })
    {
        SCOPED_TRACE (testing::Message() << "strides " << c.destStride << " / " << c.srcStride);
        constexpr int width = 9;
        std::vector<std::uint8_t> src ((size_t) (width * c.srcStride)), dest ((size_t) ((width + 1) * c.destStride), 0xa5);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = byteAt ((int) i);

        pixelrows::copyRgbIntoRgb (dest.data(), c.destStride, src.data(), c.srcStride, width);
        for (int x = 0; x <= width; ++x)
            for (int b = 0; b < c.destStride; ++b)
            {
                const auto copied = x < width && b < 3;
                EXPECT_EQ (dest[(size_t) (x * c.destStride + b)], copied ? src[(size_t) (x * c.srcStride + b)] : 0xa5)
                    << "pixel " << x << " byte " << b;
            }
    }
}
} // namespace
} // namespace zell
