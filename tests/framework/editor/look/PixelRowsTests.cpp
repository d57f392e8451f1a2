/*
 * Checks the pixelrows routines against JUCE's own pixel arithmetic in each SIMD form the
 * processor can run. blendArgbOverArgb must match PixelARGB::blend pixel for pixel, and
 * copyRgbIntoArgb must match JUCE's blend of an RGB pixel into an ARGB one. copyRgbIntoRgb must
 * copy three colour bytes per pixel at strides of 3 or 4 and leave every other byte alone. Rows
 * come from fixed formulas, byteAt and argbPixel, so each run is repeatable and a failure can name
 * the form, the case, the pixel and the values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/PixelRows.h"

namespace zell
{
namespace
{
// Every form this processor runs.
std::vector<pixelrows::Simd> simdForms()
{
    std::vector<pixelrows::Simd> forms;
    // A form is kept only if it compares no greater than widestSimd(), so SSE is tested only where
    // it is available.
    for (const auto simd : { pixelrows::Simd::none, pixelrows::Simd::sse })
        if (simd <= pixelrows::widestSimd())
            forms.push_back (simd);
    return forms;
}

const char* nameOf (pixelrows::Simd simd)
{
    // Only the two forms listed in simdForms are told apart.
    return simd == pixelrows::Simd::none ? "one pixel a step" : "SSE";
}

std::uint8_t byteAt (int i)
{
    // A fixed formula wrapped to one byte, giving varied but repeatable bytes from an index.
    return (std::uint8_t) ((i * 73 + 29) & 0xff);
}

juce::PixelARGB argbPixel (int alpha, int red, int green, int blue)
{
    juce::PixelARGB p;
    // Each int is cast to a byte, so values outside 0 to 255 wrap; the "every alpha" case uses
    // this to push colour past alpha.
    p.setARGB ((std::uint8_t) alpha, (std::uint8_t) red, (std::uint8_t) green, (std::uint8_t) blue);
    return p;
}

// Source rows over destination rows of every value, in every form and at widths that leave
// tails of one and of several steps: every alpha, with the colour at none, half and all of it (a premultiplied pixel's
// range) and past it; and runs of clear and of opaque pixels, which the wide form passes over or copies,
// each spoiled once by a pixel that only looks like the others.
TEST (PixelRows, BlendGivesJucesPremultipliedBlendForEveryAlphaAndValue)
{
    struct Case
    {
        const char* what;
        std::function<juce::PixelARGB (int x, int destValue)> source;
    };
    const Case cases[] = {
        { "every alpha",
          [] (int x, int destValue)
          {
              const auto alpha = x & 0xff;
              // The red reaches 255, past the alpha, whenever (x / 256 + destValue) % 4 is 3.
              // Otherwise it is none, half or all of the alpha: for x 301 and destValue 0 the
              // alpha is 45, 301 % 3 is 1 and the red is 45 * 1 / 2 = 22, so green is 34 and blue
              // 15.
              const auto colour = (x / 256 + destValue) % 4 == 3 ? 255 : alpha * ((x + destValue) % 3) / 2;
              return argbPixel (alpha, colour, alpha - colour / 2, alpha / 3);
          } },
        { "runs of clear, opaque and half-clear pixels",
          [] (int x, int)
          {
              // Runs of 11: pixels 0 to 10 are clear, 11 to 21 opaque and 22 to 32 half-clear, and
              // the pattern then repeats.
              const auto run = (x / 11) % 3;
              return run == 0   ? argbPixel (0, 0, 0, 0)
                     : run == 1 ? argbPixel (255, x & 0xff, 7, 200)
                                : argbPixel (128, 100, 3, 128);
          } },
        { "a clear run with colour in one pixel", [] (int x, int destValue)
          { return x == 37 + destValue % 8 ? argbPixel (0, 0, 9, 0) : argbPixel (0, 0, 0, 0); } },
        { "an opaque run with one pixel short of opaque", [] (int x, int destValue)
          { return argbPixel (x == 37 + destValue % 8 ? 254 : 255, x & 0xff, 255 - (x & 0xff), 40); } },
    };

    for (const auto simd : simdForms())
        for (const auto& c : cases)
            for (const auto width : { 256, 267, 3 })
                for (int destValue = 0; destValue < 256; ++destValue)
                {
                    std::vector<juce::PixelARGB> src ((size_t) width), dest ((size_t) width), expected ((size_t) width);
                    for (int x = 0; x < width; ++x)
                    {
                        src[(size_t) x] = c.source (x, destValue);
                        // The destination's alpha is destValue itself, so the loop over destValue
                        // meets every destination alpha.
                        dest[(size_t) x] = argbPixel (destValue, byteAt (x + destValue), destValue, 255 - destValue);
                        expected[(size_t) x] = dest[(size_t) x];
                        // The expected row is computed with JUCE's blend before the routine runs
                        // on dest.
                        expected[(size_t) x].blend (src[(size_t) x]);
                    }

                    // Both rows are passed as raw bytes, and dest is overwritten in place.
                    pixelrows::blendArgbOverArgb ((std::uint8_t*) dest.data(), (const std::uint8_t*) src.data(), width,
                                                  simd);
                    // ASSERT_EQ ends the test at the first wrong pixel, so one fault does not
                    // repeat across all 256 destination values.
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ (dest[(size_t) x].getNativeARGB(), expected[(size_t) x].getNativeARGB())
                            << nameOf (simd) << ", " << c.what << ": pixel " << x << " of " << width << ", source "
                            << std::hex << src[(size_t) x].getNativeARGB() << " over " << (int) destValue;
                }
}

// Widths up to past three of the wide steps, so every tail length is met.
TEST (PixelRows, RgbIntoArgbIsJucesOpaqueCopyAtEveryWidth)
{
    for (const auto simd : simdForms())
        for (int width = 0; width <= 50; ++width)
        {
            std::vector<juce::PixelRGB> src ((size_t) width);
            // Each destination row has one pixel more than the width, and that pixel is left
            // unblended in the expected row, so any write past the row fails.
            std::vector<juce::PixelARGB> dest ((size_t) width + 1), expected ((size_t) width + 1);
            for (int x = 0; x < width; ++x)
                src[(size_t) x].setARGB (0, byteAt (3 * x), byteAt (3 * x + 1), byteAt (3 * x + 2));
            for (int x = 0; x <= width; ++x)
            {
                // The destination's alpha varies from pixel to pixel, so the routine must
                // overwrite it just as JUCE's blend does.
                dest[(size_t) x].setARGB (byteAt (x + 7), 1, 2, 3);
                expected[(size_t) x] = dest[(size_t) x];
                if (x < width)
                    expected[(size_t) x].blend (src[(size_t) x]);
            }

            pixelrows::copyRgbIntoArgb ((std::uint8_t*) dest.data(), (const std::uint8_t*) src.data(), width, simd);
            for (int x = 0; x <= width; ++x)
                ASSERT_EQ (dest[(size_t) x].getNativeARGB(), expected[(size_t) x].getNativeARGB())
                    << nameOf (simd) << ": pixel " << x << " of " << width;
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
        std::vector<std::uint8_t> src ((size_t) (width * c.srcStride)),
            dest ((size_t) ((width + 1) * c.destStride), 0xa5);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = byteAt ((int) i);

        pixelrows::copyRgbIntoRgb (dest.data(), c.destStride, src.data(), c.srcStride, width);
        for (int x = 0; x <= width; ++x)
            for (int b = 0; b < c.destStride; ++b)
            {
                // Only the first three bytes of each of the 9 pixels come from the source,
                // whatever either stride is.
                const auto copied = x < width && b < 3;
                EXPECT_EQ (dest[(size_t) (x * c.destStride + b)], copied ? src[(size_t) (x * c.srcStride + b)] : 0xa5)
                    << "pixel " << x << " byte " << b;
            }
    }
}
} // namespace
} // namespace zell
