#include "framework/editor/analyzer/ColumnCoverage.h"

#include <cmath>

namespace zell
{
// Rows first..last of a column are about to be added to. Cells are zero until used, and cleared
// again as they are blended, so a tile never clears more than it touched.
float* ColumnCoverage::prepareRows (int column, int first, int last) noexcept
{
    firstRow[column] = std::min (firstRow[column], first);
    lastRow[column] = std::max (lastRow[column], last);
    return cells + column * stride;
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

    auto row = ya <= 0.0f ? 0 : (int) ya;
    if (ya >= 0.0f && yb <= (float) (row + 1))
    {
        // Within one row: most pieces of a curve that is not steep.
        auto* cellsOfColumn = prepareRows (column, row, row + 1);
        const auto area = signedWidth * ((float) (row + 1) - 0.5f * (ya + yb));
        cellsOfColumn[row] += area;
        cellsOfColumn[row + 1] += signedWidth - area;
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
        cellsOfColumn[row] += area;
        cellsOfColumn[row + 1] += width - area;
    };
    addRowPart (ya, std::min (end, (float) (row + 1)));
    const auto lastWhole = (int) end;
    const auto half = 0.5f * widthPerRow;
    // Row r gets its half as the row below r - 1, then as row r itself: the same sums in the same
    // order, with no row waiting on the store of the one above.
    if (++row < lastWhole)
    {
        cellsOfColumn[row] += half;
        for (auto r = row + 1; r < lastWhole; ++r)
            cellsOfColumn[r] = (cellsOfColumn[r] + half) + half;
        cellsOfColumn[lastWhole] += half;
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
} // namespace

template <typename Pixel>
void ColumnCoverage::blendInto (const juce::Image::BitmapData& dest, const juce::PixelARGB* colours) noexcept
{
    // Held here: a pixel's bytes might otherwise be the stride's, read again after every store.
    const auto lineStride = dest.lineStride;
    for (int column = 0; column < numColumns; ++column)
    {
        auto row = firstRow[column];
        if (row > lastRow[column])
            continue;
        auto* cellsOfColumn = cells + column * stride;
        const ColumnColour<Pixel> colour (colours[column]);
        auto* pixel = dest.getPixelPointer (tileLeft + column, tileTop + row);
        auto covered = 0.0f;
        const auto blendRow = [&]
        {
            // An area in 1/256ths, as JUCE's edge tables count it, where 255 and up is a whole pixel.
            auto level = (juce::uint32) std::min (255, (int) (std::abs (covered) * 256.0f));
            if (level > 0)
                colour.blend (*reinterpret_cast<Pixel*> (pixel), level == 255 ? 256 : level);
            pixel += lineStride;
            return level > 0;
        };

        for (const auto last = std::min (lastRow[column], numRows - 1); row <= last; ++row)
        {
            covered += cellsOfColumn[row];
            cellsOfColumn[row] = 0.0f;
            blendRow();
        }
        if (lastRow[column] == numRows)
            cellsOfColumn[numRows] = 0.0f; // the spill row below the tile
        // An outline that closes below the tile leaves the rest of the column covered.
        while (row < numRows && blendRow())
            ++row;
    }
}

template void ColumnCoverage::blendInto<juce::PixelRGB> (const juce::Image::BitmapData&,
                                                         const juce::PixelARGB*) noexcept;
template void ColumnCoverage::blendInto<juce::PixelARGB> (const juce::Image::BitmapData&,
                                                          const juce::PixelARGB*) noexcept;
template void ColumnCoverage::blendInto<juce::PixelAlpha> (const juce::Image::BitmapData&,
                                                           const juce::PixelARGB*) noexcept;
} // namespace zell
