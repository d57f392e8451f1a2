#pragma once

#include <cstdint>

// Rows of pixels put into a window's image, with the integer arithmetic of JUCE's software renderer so
// the bytes are the ones it would write. Pixels are in JUCE's little-endian layout: an RGB pixel is the
// bytes b g r, an ARGB pixel b g r a with its colour premultiplied by its alpha.
namespace zell::pixelrows
{
// The instructions a row is done with: one pixel at a time or 128-bit steps (SSE2 and SSSE3). Both
// forms give the same bytes.
enum class Simd
{
    none,
    sse
};

// The widest this processor runs, which the rows use unless told otherwise; a row is never asked for
// a wider one.
Simd widestSimd() noexcept;

// An opaque RGB row (3 bytes a pixel) into an ARGB row (4 bytes a pixel), alpha 255.
void copyRgbIntoArgb (std::uint8_t* dest, const std::uint8_t* src, int width, Simd simd = widestSimd()) noexcept;

// An RGB row into another, either with 3 or 4 bytes a pixel (a window's image may pad its pixels); a
// padding byte is left as it was.
void copyRgbIntoRgb (std::uint8_t* dest, int destStride, const std::uint8_t* src, int srcStride, int width) noexcept;

// A premultiplied ARGB row over another: each channel c of the result is
// min (255, src_c + (dest_c * (256 - src_alpha) >> 8)), alpha included.
void blendArgbOverArgb (std::uint8_t* dest, const std::uint8_t* src, int width, Simd simd = widestSimd()) noexcept;

// Asks for a row's bytes to be brought into the cache. A picture's rows are long out of it by the next
// frame, and rows of a few hundred bytes a stride apart are too short for the processor to see coming;
// a loop over rows asks for the row it will reach a few rows on.
void prefetchRow (const std::uint8_t* row, int bytes) noexcept;
// How many rows on the loops ask for.
constexpr int rowsAhead = 2;
} // namespace zell::pixelrows
