#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <limits>

namespace zell
{
// A tile of a few image columns that closed outlines are added to edge by edge (begin, addEdge for
// every edge of every outline, blendInto), giving each pixel its exactly covered area.
//
// Signed area is accumulated down each column: an edge adds, to the rows it passes, the part of
// each row below it times its signed x extent, and the rest of that extent to the row beneath; a
// running sum down the column then gives each pixel's covered area (the winding number integrated
// over the pixel). Columns are independent, so edges are cut at the tile's sides; rows above the
// tile count as covered from its top row down, rows below it as not there. Columns are kept in
// groups of four (the last may have fewer), a row's cells of a group side by side, so the running
// sums of four columns go down together. 64 KB, on its user's stack: nothing is allocated.
class ColumnCoverage
{
public:
    static constexpr int capacity = 16384;
    static constexpr int maxColumns = 64;

    // Rows one column can hold, with its spill row, and columns a tile of that many rows can hold.
    static int rowsFor (int wanted) noexcept { return std::min (wanted, capacity - 1); }
    static int columnsFor (int rows) noexcept { return juce::jlimit (1, maxColumns, capacity / (rows + 1)); }

    // Starts a tile of columns x rows (as rowsFor and columnsFor allow). Cells are zero until used
    // and cleared again as they are blended; only cells no tile has reached yet are zeroed here.
    void begin (int left, int columns, int top, int rows) noexcept
    {
        jassert (rows < capacity && columns * (rows + 1) <= capacity);
        tileLeft = left;
        numColumns = columns;
        tileTop = top;
        numRows = rows;
        const auto used = columns * (rows + 1);
        if (used > zeroed)
        {
            std::fill (cells + zeroed, cells + used, 0.0f);
            zeroed = used;
        }
        std::fill (firstRow, firstRow + columns, std::numeric_limits<int>::max());
        std::fill (lastRow, lastRow + columns, -1);
    }

    void addEdge (juce::Point<float> from, juce::Point<float> to) noexcept;

    // Blends the tile's pixels in dest's rows `rows` (all of them by default) and clears its cells.
    template <typename Pixel>
    void blendInto (const juce::Image::BitmapData& dest, const juce::PixelARGB* colours,
                    juce::Range<int> rows = { std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max() }) noexcept;

private:
    void addPiece (int column, float signedWidth, float y0, float y1) noexcept;
    float* prepareRows (int column, int first, int last) noexcept;
    float* columnCells (int column) noexcept { return cells + (column & ~3) * (numRows + 1) + (column & 3); }
    int rowStep (int column) const noexcept { return std::min (4, numColumns - (column & ~3)); }
    // window: the tile's rows to blend.
    template <typename Pixel>
    void blendColumn (const juce::Image::BitmapData& dest, juce::PixelARGB colour, int column,
                      juce::Range<int> window) noexcept;
    void blendFourRgbColumns (const juce::Image::BitmapData& dest, const juce::PixelARGB* colours, int column,
                              juce::Range<int> window) noexcept;

    float cells[capacity];
    int firstRow[maxColumns], lastRow[maxColumns];
    int zeroed = 0, tileLeft = 0, numColumns = 0, tileTop = 0, numRows = 0;
};
} // namespace zell
