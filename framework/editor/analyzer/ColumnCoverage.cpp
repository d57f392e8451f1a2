#include "framework/editor/analyzer/ColumnCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

namespace zell
{
// Rows first..last of a column are about to be added to. Cells are zero until used, and cleared
// again as they are blended, so a tile never clears more than it touched.
float* ColumnCoverage::prepareRows (int column, int first, int last) noexcept
{
    firstRow[column] = std::min (firstRow[column], first);
    lastRow[column] = std::max (lastRow[column], last);
    return columnCells (column);
}

// One edge's piece inside one column, its ends in the tile's rows: signedWidth is its x extent,
// signed by its direction.
void ColumnCoverage::addPiece (int column, float signedWidth, float y0, float y1) noexcept
{
    auto ya = std::min (y0, y1);
    const auto yb = std::max (y0, y1);
    if (yb <= 0.0f)
    {
        prepareRows (column, 0, 0)[0] += signedWidth;
        return;
    }
    if (ya >= (float) numRows)
        return;

    const auto step = rowStep (column); // from a cell to the one below it
    auto row = ya <= 0.0f ? 0 : (int) ya;
    if (ya >= 0.0f && yb <= (float) (row + 1))
    {
        // Within one row: most pieces of a curve that is not steep.
        auto* cell = prepareRows (column, row, row + 1) + row * step;
        const auto area = signedWidth * ((float) (row + 1) - 0.5f * (ya + yb));
        cell[0] += area;
        cell[step] += signedWidth - area;
        return;
    }

    // Shared out by the piece's own ends, so its parts add up to its width however nearly level it
    // is: a remainder would run down the rest of the column.
    const auto widthPerRow = signedWidth / (yb - ya);
    const auto end = std::min (yb, (float) numRows);
    auto* cellsOfColumn = prepareRows (column, row, std::min ((int) end + 1, numRows));
    if (ya < 0.0f)
    {
        cellsOfColumn[0] -= ya * widthPerRow;
        ya = 0.0f;
    }
    // The first row in part, the rows it crosses whole (half their share to the row, half to the
    // one below), then the last row in part.
    const auto addRowPart = [&] (float from, float to)
    {
        const auto width = (to - from) * widthPerRow;
        const auto area = width * ((float) (row + 1) - 0.5f * (from + to));
        cellsOfColumn[row * step] += area;
        cellsOfColumn[(row + 1) * step] += width - area;
    };
    addRowPart (ya, std::min (end, (float) (row + 1)));
    const auto lastWhole = (int) end;
    const auto half = 0.5f * widthPerRow;
    // Row r gets its half as the row below r - 1, then as row r itself: the same sums in the same
    // order, with no row waiting on the store of the one above.
    if (++row < lastWhole)
    {
        cellsOfColumn[row * step] += half;
        for (auto* cell = cellsOfColumn + (row + 1) * step; cell < cellsOfColumn + lastWhole * step; cell += step)
            *cell = (*cell + half) + half;
        cellsOfColumn[lastWhole * step] += half;
        row = lastWhole;
    }
    if (row < numRows && (float) row < end)
        addRowPart ((float) row, end);
}

void ColumnCoverage::addEdge (juce::Point<float> from, juce::Point<float> to) noexcept
{
    if (from.x == to.x)
        return; // no x extent: it covers nothing in a column
    auto direction = 1.0;
    if (from.x > to.x)
    {
        std::swap (from, to);
        direction = -1.0;
    }
    const double right = std::min ((double) to.x, (double) (tileLeft + numColumns));
    double x = std::max ((double) from.x, (double) tileLeft);
    if (!(x < right))
        return;

    // In double, so that steep edges far outside keep their slope.
    const auto slope = ((double) to.y - from.y) / ((double) to.x - from.x);
    const auto y0 = (double) from.y - tileTop;
    const auto yAt = [&] (double at)
    { return (float) (at == to.x ? (double) to.y - tileTop : y0 + (at - from.x) * slope); };
    auto y = yAt (x);
    for (auto column = (int) std::floor (x) - tileLeft; x < right; ++column)
    {
        const auto next = std::min (right, (double) (tileLeft + column + 1));
        const auto yNext = yAt (next);
        addPiece (column, (float) (direction * (next - x)), y, yNext);
        x = next;
        y = yNext;
    }
}

namespace
{
// A column's colour, blended over many pixels at levels of 1 to 256 (256 for a whole pixel, as
// JUCE's blend without a level).
template <typename Pixel>
struct ColumnColour
{
    explicit ColumnColour (juce::PixelARGB c) noexcept
        : colour (c)
    {
    }

    void blend (Pixel& pixel, juce::uint32 level) const noexcept
    {
        if (level >= 256)
            pixel.blend (colour);
        else
            pixel.blend (colour, level);
    }

    juce::PixelARGB colour;
};

// Into the RGB frame: JUCE's sums with the colour's channel pairs taken apart once. A premultiplied
// colour (made so here) never sums past 255, so the clamps go: the same bytes, a third less work.
template <>
struct ColumnColour<juce::PixelRGB>
{
    explicit ColumnColour (juce::PixelARGB c) noexcept
    {
        const auto a = (juce::uint32) c.getAlpha();
        const auto upTo = [a] (juce::uint8 channel) { return std::min ((juce::uint32) channel, a); };
        alphaGreen = (a << 16) | upTo (c.getGreen());
        redBlue = (upTo (c.getRed()) << 16) | upTo (c.getBlue());
    }

    void blend (juce::PixelRGB& pixel, juce::uint32 level) const noexcept
    {
        const auto ag = ((alphaGreen * level) >> 8) & 0x00ff00ffu;
        const auto rb = ((redBlue * level) >> 8) & 0x00ff00ffu;
        const auto keep = 0x100u - (ag >> 16);
        const auto destRedBlue = ((juce::uint32) pixel.getRed() << 16) | pixel.getBlue();
        const auto green = (ag & 0xffu) + ((pixel.getGreen() * keep) >> 8);
        const auto redAndBlue = rb + (((destRedBlue * keep) >> 8) & 0x00ff00ffu);
        pixel.setARGB (255, (juce::uint8) (redAndBlue >> 16), (juce::uint8) green, (juce::uint8) redAndBlue);
    }

    juce::uint32 alphaGreen, redBlue;
};

#if defined(__SSE2__)
// Four RGB pixels side by side, their 12 bytes as 16-bit lanes: bytes 0-7, then 8-11.
struct FourRgb
{
    __m128i low, high;
};

// The bytes times 256, so that the high half of a product with a level is the product >> 8.
FourRgb loadFourTimes256 (const juce::uint8* bytes) noexcept
{
    int last;
    std::memcpy (&last, bytes + 8, sizeof (last));
    const auto zero = _mm_setzero_si128();
    return { _mm_unpacklo_epi8 (zero, _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (bytes))),
             _mm_unpacklo_epi8 (zero, _mm_cvtsi32_si128 (last)) };
}

void storeFour (juce::uint8* bytes, FourRgb v) noexcept
{
    const auto packed = _mm_packus_epi16 (v.low, v.high);
    _mm_storel_epi64 (reinterpret_cast<__m128i*> (bytes), packed);
    const auto last = _mm_cvtsi128_si32 (_mm_srli_si128 (packed, 8));
    std::memcpy (bytes + 8, &last, sizeof (last));
}

// The four columns' colours, premultiplied and clamped as ColumnColour<PixelRGB> takes them, each
// byte where its pixel's byte lies, and each pixel's alpha under its three bytes.
struct FourRgbColour
{
    explicit FourRgbColour (const juce::PixelARGB* colours) noexcept
    {
        juce::uint8 channelBytes[16] = {}, alphaBytes[16] = {};
        for (int i = 0; i < 4; ++i)
        {
            const auto a = colours[i].getAlpha();
            juce::PixelRGB pixel;
            pixel.setARGB (255, std::min (colours[i].getRed(), a), std::min (colours[i].getGreen(), a),
                           std::min (colours[i].getBlue(), a));
            std::memcpy (channelBytes + 3 * i, &pixel, 3);
            std::fill (alphaBytes + 3 * i, alphaBytes + 3 * i + 3, a);
        }
        channel = loadFourTimes256 (channelBytes);
        alpha = loadFourTimes256 (alphaBytes);
    }

    // ColumnColour<PixelRGB>::blend in every lane: (c * level >> 8) + (d * (256 - (a * level >> 8)) >> 8),
    // no sum past 255; a level of 0 leaves the bytes as they are. c, a and d come times 256.
    __m128i blendLanes (__m128i c, __m128i a, __m128i d, __m128i level) const noexcept
    {
        const auto keep = _mm_sub_epi16 (_mm_set1_epi16 (256), _mm_mulhi_epu16 (a, level));
        return _mm_add_epi16 (_mm_mulhi_epu16 (c, level), _mm_mulhi_epu16 (d, keep));
    }

    void blend (juce::uint8* bytes, FourRgb levels) const noexcept
    {
        const auto d = loadFourTimes256 (bytes);
        storeFour (bytes, { blendLanes (channel.low, alpha.low, d.low, levels.low),
                            blendLanes (channel.high, alpha.high, d.high, levels.high) });
    }

    FourRgb channel, alpha;
};

// Four columns' coverage as blend levels (the scalar blendRow's, 256 for a whole pixel), spread
// over their pixels' bytes.
FourRgb levelsOf (__m128 covered) noexcept
{
    const auto magnitude = _mm_and_ps (covered, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    auto levels = _mm_cvttps_epi32 (_mm_min_ps (_mm_mul_ps (magnitude, _mm_set1_ps (256.0f)), _mm_set1_ps (255.0f)));
    levels = _mm_sub_epi32 (levels, _mm_cmpeq_epi32 (levels, _mm_set1_epi32 (255)));
    const auto words = _mm_packs_epi32 (levels, levels);
    return { _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (words, _MM_SHUFFLE (1, 0, 0, 0)), _MM_SHUFFLE (2, 2, 1, 1)),
             _mm_shufflelo_epi16 (words, _MM_SHUFFLE (3, 3, 3, 2)) };
}
#endif
} // namespace

template <typename Pixel>
void ColumnCoverage::blendColumn (const juce::Image::BitmapData& dest, juce::PixelARGB colourOfColumn, int column,
                                  juce::Range<int> window) noexcept
{
    auto row = firstRow[column];
    if (row > lastRow[column])
        return;
    // Held here: a pixel's bytes might otherwise be the stride's, read again after every store.
    const auto lineStride = dest.lineStride;
    const auto step = rowStep (column);
    auto* cell = columnCells (column) + row * step;
    const ColumnColour<Pixel> colour (colourOfColumn);
    auto* pixel = dest.getPixelPointer (tileLeft + column, tileTop + row);
    auto covered = 0.0f;
    const auto blendRow = [&] (int r)
    {
        // An area in 1/256ths, as JUCE's edge tables count it, where 255 and up is a whole pixel.
        auto level = (juce::uint32) std::min (255, (int) (std::abs (covered) * 256.0f));
        if (level > 0 && window.contains (r))
            colour.blend (*reinterpret_cast<Pixel*> (pixel), level == 255 ? 256 : level);
        pixel += lineStride;
        return level > 0;
    };

    // Every cell is summed and cleared; only the window's rows are blended.
    for (const auto last = std::min (lastRow[column], numRows - 1); row <= last; ++row, cell += step)
    {
        covered += *cell;
        *cell = 0.0f;
        blendRow (row);
    }
    if (lastRow[column] == numRows)
        *cell = 0.0f; // the spill row below the tile
    // An outline that closes below the tile leaves the rest of the column covered.
    for (const auto end = std::min (numRows, window.getEnd()); row < end && blendRow (row);)
        ++row;
}

template <typename Pixel>
void ColumnCoverage::blendInto (const juce::Image::BitmapData& dest, const juce::PixelARGB* colours,
                                juce::Range<int> rows) noexcept
{
    // In the tile's rows, held to them (and without overflow).
    const auto window = juce::Range<int> (std::clamp (rows.getStart(), tileTop, tileTop + numRows) - tileTop,
                                          std::clamp (rows.getEnd(), tileTop, tileTop + numRows) - tileTop);
    auto column = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Pixel, juce::PixelRGB>)
        if (dest.pixelStride == 3)
            for (; column + 4 <= numColumns; column += 4)
                blendFourRgbColumns (dest, colours, column, window);
#endif
    for (; column < numColumns; ++column)
        blendColumn<Pixel> (dest, colours[column], column, window);
}

#if defined(__SSE2__)
// Four neighbouring columns at once, every lane summing its own column in the scalar order, so the
// bytes are blendColumn's. Rows one column did not touch add nothing and blend at level 0.
void ColumnCoverage::blendFourRgbColumns (const juce::Image::BitmapData& dest, const juce::PixelARGB* colours,
                                          int column, juce::Range<int> window) noexcept
{
    const auto first = *std::min_element (firstRow + column, firstRow + column + 4);
    const auto last = *std::max_element (lastRow + column, lastRow + column + 4);
    if (first > last)
        return;
    const FourRgbColour colour (colours + column);
    const auto lineStride = dest.lineStride;
    constexpr auto step = 4;
    auto* cell = columnCells (column) + first * step;
    auto* pixel = dest.getPixelPointer (tileLeft + column, tileTop + first);
    auto covered = _mm_setzero_ps();
    auto levels = levelsOf (covered);
    auto row = first;
    for (const auto end = std::min (last, numRows - 1); row <= end; ++row, cell += step, pixel += lineStride)
    {
        covered = _mm_add_ps (covered, _mm_loadu_ps (cell));
        _mm_storeu_ps (cell, _mm_setzero_ps());
        levels = levelsOf (covered);
        if (window.contains (row))
            colour.blend (pixel, levels);
    }
    if (last == numRows)
        _mm_storeu_ps (cell, _mm_setzero_ps()); // the spill row below the tile
    // An outline that closes below the tile leaves the rest of its columns covered.
    const auto anyCovered =
        _mm_movemask_epi8 (_mm_cmpeq_epi16 (_mm_or_si128 (levels.low, levels.high), _mm_setzero_si128())) != 0xffff;
    for (const auto end = std::min (numRows, window.getEnd()); anyCovered && row < end; ++row, pixel += lineStride)
        if (window.contains (row))
            colour.blend (pixel, levels);
}
#endif

template void ColumnCoverage::blendInto<juce::PixelRGB> (const juce::Image::BitmapData&, const juce::PixelARGB*,
                                                         juce::Range<int>) noexcept;
template void ColumnCoverage::blendInto<juce::PixelARGB> (const juce::Image::BitmapData&, const juce::PixelARGB*,
                                                          juce::Range<int>) noexcept;
template void ColumnCoverage::blendInto<juce::PixelAlpha> (const juce::Image::BitmapData&, const juce::PixelARGB*,
                                                           juce::Range<int>) noexcept;
} // namespace zell
