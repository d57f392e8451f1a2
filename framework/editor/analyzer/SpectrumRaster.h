#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "framework/editor/look/PixelRows.h"

namespace zell
{
// The analyzer's filled curves drawn into an opaque frame without a path rasteriser. A fill's colour
// depends only on the row, so rows are done 16 bytes at a time: where pixels lie wholly under the
// same curves, their row colours are blended over the backdrop as bytes, vectorised; only the pixels
// on a curve's edge are worked out one by one, each blended by the exact area of it under the curve.
class SpectrumRaster
{
public:
    static constexpr int maxFills = 2;

    SpectrumRaster() noexcept;
    ~SpectrumRaster();

    // One filled curve: points in the frame's pixels with x not decreasing, the area below them filled
    // down past the frame's bottom; rowColours holds the premultiplied colour of each frame row.
    struct Fill
    {
        const juce::Point<float>* points = nullptr;
        int count = 0;
        const juce::PixelARGB* rowColours = nullptr;
    };

    // Copies backdrop into frame (both RGB and of the same size) and blends the fills over it, each
    // over the ones before it. Allocates only when the frame's size grows or its curves have more edge
    // pixels than in any frame before.
    void paint (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop, const Fill* fills,
                int numFills)
    {
        const juce::Rectangle<int> whole (frame.width, frame.height);
        paint (frame, backdrop, fills, numFills, &whole, 1);
    }

    // The same inside the areas alone: every pixel there gets the bytes a whole frame gives it, and the
    // work is that of the columns and rows they hold. Areas in order from left to right share one walk
    // along the curves.
    void paint (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop, const Fill* fills,
                int numFills, const juce::Rectangle<int>* areas, int numAreas);

    // How one row's colour blends over the backdrop, made once a row in each paint (defined with the
    // raster's code).
    struct WholeBlend;

private:
    // A frame column's rows for each fill: from first on at least partly under the curve, from full on
    // wholly under it; the levels of those of its rows in the region, from `from` on, start at levels
    // in edgeLevels.
    struct Column
    {
        int first[maxFills], full[maxFills], from[maxFills], levels[maxFills];
    };

    // All for the columns and rows of region, a part of the frame. segment holds each fill's walk
    // along its points, at region's first column.
    void findColumns (const Fill* fills, int numFills, int height, int (&segment)[maxFills]);
    int storeLevels (int count);
    template <typename Visit>
    void forEachEdgeRow (const Column& column, int numFills, Visit&& visit) const;
    int levelAt (const Column& column, int k, int y) const noexcept;
    void blendEdge (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop, int x,
                    const Fill* fills, int numFills) const;
    void sortColumnsByRow();
    void paintRows (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop);

    juce::Rectangle<int> region;
    std::vector<Column> columns; // per frame column
    std::vector<int> edgeLevels; // every column's edge levels, 0 ... 256, fill by fill
    int levelsUsed = 0;
    std::vector<juce::uint8> rowMask;  // per byte of the row at hand, the fills wholly over its pixel
    std::vector<WholeBlend> rowBlends; // per frame row, each fill's
    std::vector<int> rowStarts,
        columnsByRow; // region's columns (x * maxFills + fill) by the row a fill covers them from
};

// The colour JUCE's renderer gives each row 0 ... numRows - 1 of an image when it fills with a
// vertical gradient drawn through transform (a scale and a translation).
void verticalGradientRows (const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                           juce::PixelARGB* rows, int numRows);

// The same for each column 0 ... numColumns - 1 and a horizontal gradient.
void horizontalGradientColumns (const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                                juce::PixelARGB* columns, int numColumns);
} // namespace zell
