#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// The analyzer's filled curves drawn into an opaque frame without a path rasteriser. A fill's colour
// depends only on the row and the backdrop stands still between frames, so the backdrop with every
// combination of fills over it is composited once; a frame then takes, column by column, the
// composite's pixel where a row lies wholly under a curve and mixes by the exact covered area on the
// curve's edge. While the fills' colours change from frame to frame (a curve fading) the row colours
// are blended directly instead, as JUCE's renderer does.
class SpectrumRaster
{
public:
    static constexpr int maxFills = 2;

    // One filled curve: points in the frame's pixels with x not decreasing, the area below them filled
    // down past the frame's bottom; rowColours holds the premultiplied colour of each frame row.
    struct Fill
    {
        const juce::Point<float>* points = nullptr;
        int count = 0;
        const juce::PixelARGB* rowColours = nullptr;
    };

    // Copies backdrop into frame (both RGB and of the same size) and blends the fills over it, each
    // over the ones before it. backdropStamp changes whenever the backdrop's pixels do. Allocates only
    // when the frame's size changes.
    void paint (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                juce::uint64 backdropStamp, const Fill* fills, int numFills);

    // How often the composites were made, for tests.
    int compositeBuilds() const noexcept { return builds; }

private:
    struct Request
    {
        int width = 0, height = 0, numFills = 0;
        juce::uint64 stamp = 0;
        std::vector<juce::PixelARGB> rows; // numFills rows of colours, one after the other

        bool matches (const Request& other) const noexcept;
    };

    // A frame column and, for each fill, its rows: from first on at least partly under the curve, from
    // full on wholly under it.
    struct Column
    {
        int x;
        int first[maxFills], full[maxFills];
    };

    bool prepareComposites (const juce::Image::BitmapData& backdrop, juce::uint64 backdropStamp, const Fill* fills,
                            int numFills);
    void setRequest (Request& request, int width, int height, juce::uint64 stamp, const Fill* fills, int numFills);
    void buildComposites (const juce::Image::BitmapData& backdrop, const Fill* fills, int numFills);
    template <typename Visit>
    void forEachColumn (const Fill* fills, int numFills, int height, bool withLevels, Visit&& visit);
    template <typename Visit>
    void forEachEdgeRow (const Column& column, int numFills, Visit&& visit) const;
    int levelAt (const Column& column, int k, int y) const noexcept;
    void copyRows (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                   const Fill* blendFills, int numFills);
    void mixEdge (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop, const Column& column,
                  int numFills) const;
    void blendEdge (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                    const Column& column, const Fill* fills, int numFills) const;

    Request current, previous, composited;
    // The backdrop with the fills over it: index = bit mask of the fills, 0 being the backdrop itself.
    std::vector<juce::PixelRGB> composites[1 << maxFills];
    std::vector<int> fullRows[maxFills];     // per column, the first row wholly under each fill
    std::vector<int> edgeLevels[maxFills];   // per row of the column at hand, its coverage by each fill
    std::vector<juce::uint8> rowMask;        // per column of the row at hand, the fills wholly over it
    int builds = 0;
};

// The colour JUCE's renderer gives each row 0 ... numRows - 1 of an image when it fills with a
// vertical gradient drawn through transform (a scale and a translation).
void verticalGradientRows (const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                           juce::PixelARGB* rows, int numRows);

// The same for each column 0 ... numColumns - 1 and a horizontal gradient.
void horizontalGradientColumns (const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                                juce::PixelARGB* columns, int numColumns);
} // namespace zell
