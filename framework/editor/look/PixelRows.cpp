#include "framework/editor/look/PixelRows.h"

#include <cstring>

#include <emmintrin.h>
#include <tmmintrin.h>

namespace zell::pixelrows
{
namespace
{
constexpr std::uint8_t opaque = 0xff;

// Four RGB pixels (the first 12 bytes of a register) spread to four ARGB pixels, alpha 255.
__attribute__ ((target ("ssse3"))) inline __m128i spreadFourRgb (__m128i rgb) noexcept
{
    const auto spread = _mm_setr_epi8 (0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const auto alpha = _mm_set1_epi32 ((int) 0xff000000u);
    return _mm_or_si128 (_mm_shuffle_epi8 (rgb, spread), alpha);
}

// Sixteen pixels a step: three loads of 16 bytes are exactly 16 RGB pixels, so nothing past the row is read.
__attribute__ ((target ("ssse3"))) int copyRgbIntoArgbSsse3 (std::uint8_t* dest, const std::uint8_t* src,
                                                             int width) noexcept
{
    int x = 0;
    for (; x + 16 <= width; x += 16, src += 48, dest += 64)
    {
        const auto a = _mm_loadu_si128 ((const __m128i*) src);
        const auto b = _mm_loadu_si128 ((const __m128i*) (src + 16));
        const auto c = _mm_loadu_si128 ((const __m128i*) (src + 32));
        _mm_storeu_si128 ((__m128i*) dest, spreadFourRgb (a));
        _mm_storeu_si128 ((__m128i*) (dest + 16), spreadFourRgb (_mm_alignr_epi8 (b, a, 12)));
        _mm_storeu_si128 ((__m128i*) (dest + 32), spreadFourRgb (_mm_alignr_epi8 (c, b, 8)));
        _mm_storeu_si128 ((__m128i*) (dest + 48), spreadFourRgb (_mm_srli_si128 (c, 4)));
    }
    return x;
}

// Two pixels widened to 16-bit lanes (b g r a b g r a), blended as the scalar form does lane for lane:
// d * (256 - a) is at most 65280, so it fits an unsigned 16-bit lane, and the sum is at most 510.
inline __m128i blendTwoPixels (__m128i src16, __m128i dest16) noexcept
{
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (src16, 0xff), 0xff);
    const auto remaining = _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
    return _mm_add_epi16 (src16, _mm_srli_epi16 (_mm_mullo_epi16 (dest16, remaining), 8));
}

int blendArgbOverArgbSse2 (std::uint8_t* dest, const std::uint8_t* src, int width) noexcept
{
    const auto zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 16, dest += 16)
    {
        const auto s = _mm_loadu_si128 ((const __m128i*) src);
        const auto d = _mm_loadu_si128 ((const __m128i*) dest);
        const auto low = blendTwoPixels (_mm_unpacklo_epi8 (s, zero), _mm_unpacklo_epi8 (d, zero));
        const auto high = blendTwoPixels (_mm_unpackhi_epi8 (s, zero), _mm_unpackhi_epi8 (d, zero));
        // Saturating to 255 is the clamp of the scalar form.
        _mm_storeu_si128 ((__m128i*) dest, _mm_packus_epi16 (low, high));
    }
    return x;
}

void copyRgbIntoArgbScalar (std::uint8_t* dest, const std::uint8_t* src, int width) noexcept
{
    for (int x = 0; x < width; ++x, src += 3, dest += 4)
    {
        dest[0] = src[0];
        dest[1] = src[1];
        dest[2] = src[2];
        dest[3] = opaque;
    }
}

void blendArgbOverArgbScalar (std::uint8_t* dest, const std::uint8_t* src, int width) noexcept
{
    for (int x = 0; x < width; ++x, src += 4, dest += 4)
    {
        const auto remaining = 256u - src[3];
        for (int c = 0; c < 4; ++c)
        {
            const auto sum = src[c] + ((dest[c] * remaining) >> 8);
            dest[c] = (std::uint8_t) (sum > 255u ? 255u : sum);
        }
    }
}
} // namespace

Simd widestSimd() noexcept
{
    static const auto widest = __builtin_cpu_supports ("ssse3") ? Simd::sse : Simd::none;
    return widest;
}

void copyRgbIntoRgb (std::uint8_t* dest, int destStride, const std::uint8_t* src, int srcStride, int width) noexcept
{
    if (destStride == 3 && srcStride == 3)
    {
        std::memcpy (dest, src, (std::size_t) (3 * width));
        return;
    }
    for (int x = 0; x < width; ++x, src += srcStride, dest += destStride)
        std::memcpy (dest, src, 3);
}

void prefetchRow (const std::uint8_t* row, int bytes) noexcept
{
    if (bytes <= 0)
        return;
    for (int b = 0; b < bytes; b += 64)
        _mm_prefetch (reinterpret_cast<const char*> (row + b), _MM_HINT_T0);
    _mm_prefetch (reinterpret_cast<const char*> (row + bytes - 1), _MM_HINT_T0);
}

void copyRgbIntoArgb (std::uint8_t* dest, const std::uint8_t* src, int width, Simd simd) noexcept
{
    const auto done = simd != Simd::none ? copyRgbIntoArgbSsse3 (dest, src, width) : 0;
    copyRgbIntoArgbScalar (dest + 4 * done, src + 3 * done, width - done);
}

void blendArgbOverArgb (std::uint8_t* dest, const std::uint8_t* src, int width, Simd simd) noexcept
{
    const auto done = simd != Simd::none ? blendArgbOverArgbSse2 (dest, src, width) : 0;
    blendArgbOverArgbScalar (dest + 4 * done, src + 4 * done, width - done);
}
} // namespace zell::pixelrows
