#include "framework/editor/analyzer/SpectrumRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zell
{
namespace
{
constexpr int fullLevel = 256;
const SpectrumRaster::Fill noFill;

// A straight piece of a curve within one column: its width and the levels at its ends.
struct Piece
{
    double width, lo, hi;

    // The integral of max (0, t - y) over the piece.
    double areaOver (double t) const noexcept
    {
        if (t <= lo)
            return 0.0;
        if (t >= hi)
            return width * (t - 0.5 * (lo + hi));
        return width * (t - lo) * (t - lo) / (2.0 * (hi - lo));
    }
};

// How much of each pixel of one frame column lies under a curve. A row's coverage is the exact area
// of the pixel below the polyline, A (r + 1) - A (r), where A (t) is the area between the curve and
// the line y = t over the column.
class FillCoverage
{
public:
    // firstSegment is the index of the first segment that may reach into the column.
    FillCoverage (const SpectrumRaster::Fill& f, int firstSegment, int column, int height) noexcept
        : fill (f), first (firstSegment), left ((double) column)
    {
        double top = 1.0e30, bottom = -1.0e30, covered = 0.0;
        forEachClippedPiece (
            [&] (const Piece& piece)
            {
                if (numPieces < maxPieces)
                    pieces[numPieces] = piece;
                ++numPieces;
                covered += piece.width;
                top = std::min (top, piece.lo);
                bottom = std::max (bottom, piece.hi);
            });
        if (covered <= 0.0)
        {
            firstRow = fullRow = height;
            return;
        }
        firstRow = juce::jlimit (0, height, (int) std::floor (top));
        // A column the curve only partly spans (at its ends) has no row wholly under it.
        fullRow = covered >= 1.0 - 1.0e-9 ? juce::jlimit (firstRow, height, (int) std::ceil (bottom)) : height;
    }

    // The levels, 0 ... 256, of the rows firstRow ... fullRow - 1.
    void levels (int* out) const noexcept
    {
        auto above = areaOver ((double) firstRow);
        for (int y = firstRow; y < fullRow; ++y)
        {
            const auto below = areaOver (y + 1.0);
            out[y - firstRow] = juce::jlimit (0, fullLevel, (int) ((below - above) * fullLevel + 0.5));
            above = below;
        }
    }

    int firstRow = 0, fullRow = 0;

private:
    static constexpr int maxPieces = 8;

    double areaOver (double t) const noexcept
    {
        double area = 0.0;
        if (numPieces <= maxPieces)
            for (int i = 0; i < numPieces; ++i)
                area += pieces[i].areaOver (t);
        else
            forEachClippedPiece ([&] (const Piece& piece) { area += piece.areaOver (t); });
        return area;
    }

    template <typename Visit>
    void forEachClippedPiece (Visit&& visit) const noexcept
    {
        for (int j = first; j + 1 < fill.count && (double) fill.points[j].x < left + 1.0; ++j)
        {
            const auto& a = fill.points[j];
            const auto& b = fill.points[j + 1];
            const double ax = a.x, bx = b.x;
            const auto xa = std::max (ax, left), xb = std::min (bx, left + 1.0);
            if (!(xb > xa) || !std::isfinite (xb - xa))
                continue;
            const double slope = ((double) b.y - a.y) / (bx - ax);
            const auto ya = a.y + slope * (xa - ax), yb = a.y + slope * (xb - ax);
            // A point that is not a number draws nothing rather than a wild column.
            if (!std::isfinite (ya) || !std::isfinite (yb))
                continue;
            visit (Piece{ xb - xa, std::min (ya, yb), std::max (ya, yb) });
        }
    }

    const SpectrumRaster::Fill& fill;
    int first;
    double left;
    Piece pieces[maxPieces];
    int numPieces = 0;
};

juce::PixelRGB* pixelAt (const juce::Image::BitmapData& data, int x, int y) noexcept
{
    return reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y));
}

void blendLevel (juce::PixelRGB& p, const juce::PixelARGB& colour, int level) noexcept
{
    // As JUCE's edge tables: 255 and above is a whole pixel.
    if (level >= 255)
        p.blend (colour);
    else if (level > 0)
        p.blend (colour, (juce::uint32) level);
}

// One fill's row colour blended over the backdrop as JUCE's PixelRGB::blend does it, channel by
// channel: c + (b * (256 - alpha) >> 8), at most 255; its channels laid out as 16 pixels of bytes.
struct WholeBlend
{
    static constexpr int block = 48;

    void setColour (const juce::PixelARGB& colour) noexcept
    {
        juce::PixelRGB channels;
        channels.setARGB (255, colour.getRed(), colour.getGreen(), colour.getBlue());
        const auto* bytes = reinterpret_cast<const juce::uint8*> (&channels);
        for (int j = 0; j < block; j += 3)
            std::memcpy (pattern + j, bytes, 3);
        inverse = 256 - colour.getAlpha();
    }

    juce::uint8 pattern[block];
    int inverse;
};

// A run of pixels wholly under one or two fills. The colours hold for the whole row, so the run is
// worked on as bytes, 16 pixels at a time, which the compiler turns into vector code (restrict: the
// run never overlaps the colours).
template <int numBlends>
void blendWholeRun (juce::uint8* __restrict to, const juce::uint8* __restrict from, int pixels,
                    const WholeBlend& firstBlend, const WholeBlend& secondBlend) noexcept
{
    constexpr int block = WholeBlend::block;
    const juce::uint8* __restrict first = firstBlend.pattern;
    const juce::uint8* __restrict second = secondBlend.pattern;
    // In 16 bits, so each vector step takes eight bytes: b * (256 - alpha) never exceeds 65280.
    const auto firstInverse = (juce::uint16) firstBlend.inverse, secondInverse = (juce::uint16) secondBlend.inverse;
    const auto blendByte = [&] (juce::uint16 value, int j) noexcept
    {
        value = (juce::uint16) (first[j] + (juce::uint16) ((juce::uint16) (value * firstInverse) >> 8));
        value = value > 255 ? (juce::uint16) 255 : value;
        if constexpr (numBlends > 1)
        {
            value = (juce::uint16) (second[j] + (juce::uint16) ((juce::uint16) (value * secondInverse) >> 8));
            value = value > 255 ? (juce::uint16) 255 : value;
        }
        return (juce::uint8) value;
    };
    const auto bytes = pixels * 3;
    int i = 0;
    for (; i + block <= bytes; i += block)
        for (int j = 0; j < block; ++j)
            to[i + j] = blendByte (from[i + j], j);
    for (int j = 0; i < bytes; ++i, ++j)
        to[i] = blendByte (from[i], j);
}

// The end of the run of equal bytes that starts at x, eight at a time where it can.
int runEnd (const juce::uint8* bytes, int x, int end) noexcept
{
    const auto value = bytes[x];
    const auto pattern = 0x0101010101010101ull * value;
    int e = x + 1;
    for (juce::uint64 word; e + 8 <= end; e += 8)
    {
        std::memcpy (&word, bytes + e, sizeof (word));
        if (word != pattern)
            break;
    }
    while (e < end && bytes[e] == value)
        ++e;
    return e;
}
} // namespace

void SpectrumRaster::paint (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                            const Fill* fills, int numFills)
{
    jassert (frame.pixelFormat == juce::Image::RGB && backdrop.pixelFormat == juce::Image::RGB);
    jassert (frame.pixelStride == 3 && backdrop.pixelStride == 3);
    jassert (frame.width == backdrop.width && frame.height == backdrop.height);
    const auto w = frame.width, h = frame.height;
    numFills = juce::jlimit (0, maxFills, numFills);
    if (w <= 0 || h <= 0)
        return;

    // Rows, then columns: most pixels lie wholly under curves or above them and are done row by row;
    // only those on a curve's edge are worked out, column by column.
    for (auto& rows : fullRows)
        rows.assign ((size_t) w, h);
    forEachColumn (fills, numFills, h, false,
                   [this] (const Column& column)
                   {
                       for (int k = 0; k < maxFills; ++k)
                           fullRows[k][(size_t) column.x] = column.full[k];
                   });
    paintRows (frame, backdrop, fills, numFills);
    forEachColumn (fills, numFills, h, true,
                   [&] (const Column& column) { blendEdge (frame, backdrop, column, fills, numFills); });
}

template <typename Visit>
void SpectrumRaster::forEachColumn (const Fill* fills, int numFills, int height, bool withLevels, Visit&& visit)
{
    for (auto& levels : edgeLevels)
        levels.resize ((size_t) height);
    int segment[maxFills] = {};
    for (int x = 0; x < (int) fullRows[0].size(); ++x)
    {
        Column column{ x, { height, height }, { height, height } };
        for (int k = 0; k < numFills; ++k)
        {
            while (segment[k] + 2 < fills[k].count && (double) fills[k].points[segment[k] + 1].x <= x)
                ++segment[k];
            const FillCoverage coverage (fills[k], segment[k], x, height);
            if (withLevels)
                coverage.levels (edgeLevels[k].data());
            column.first[k] = coverage.firstRow;
            column.full[k] = coverage.fullRow;
        }
        visit (column);
    }
}

int SpectrumRaster::levelAt (const Column& column, int k, int y) const noexcept
{
    if (y < column.first[k])
        return 0;
    return y >= column.full[k] ? fullLevel : edgeLevels[k][(size_t) (y - column.first[k])];
}

template <typename Visit>
void SpectrumRaster::forEachEdgeRow (const Column& column, int numFills, Visit&& visit) const
{
    // The rows on a curve's edge, each once: those of the first fill, then the second's outside them.
    for (int y = column.first[0]; y < column.full[0]; ++y)
        visit (y);
    if (numFills > 1)
        for (int y = column.first[1]; y < column.full[1]; ++y)
            if (y < column.first[0] || y >= column.full[0])
                visit (y);
}

void SpectrumRaster::blendEdge (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                                const Column& column, const Fill* fills, int numFills) const
{
    forEachEdgeRow (column, numFills,
                    [&] (int y)
                    {
                        auto p = *pixelAt (backdrop, column.x, y);
                        for (int k = 0; k < numFills; ++k)
                            blendLevel (p, fills[k].rowColours[y], levelAt (column, k, y));
                        *pixelAt (frame, column.x, y) = p;
                    });
}

void SpectrumRaster::paintRows (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                                const Fill* fills, int numFills)
{
    // Each row in runs of the same fills wholly over it: the backdrop alone, or with their colours.
    const auto w = frame.width;
    rowMask.resize ((size_t) w);
    // Plain pointers, so the compiler sees that the mask does not overlap the rows and vectorises.
    const int* const full0 = fullRows[0].data();
    const int* const full1 = fullRows[1].data();
    juce::uint8* const mask = rowMask.data();
    for (int y = 0; y < frame.height; ++y)
    {
        for (int x = 0; x < w; ++x)
            mask[x] = (juce::uint8) ((y >= full0[x] ? 1 : 0) | (y >= full1[x] ? 2 : 0));

        WholeBlend blends[maxFills];
        for (int k = 0; k < numFills; ++k)
            blends[k].setColour (fills[k].rowColours[y]);
        auto* to = frame.getLinePointer (y);
        const auto* from = backdrop.getLinePointer (y);
        for (int x = 0; x < w;)
        {
            const auto end = runEnd (mask, x, w);
            const auto offset = x * 3;
            switch (mask[x])
            {
                case 0: std::memcpy (to + offset, from + offset, (size_t) ((end - x) * 3)); break;
                case 1: blendWholeRun<1> (to + offset, from + offset, end - x, blends[0], blends[0]); break;
                case 2: blendWholeRun<1> (to + offset, from + offset, end - x, blends[1], blends[1]); break;
                default: blendWholeRun<2> (to + offset, from + offset, end - x, blends[0], blends[1]); break;
            }
            x = end;
        }
    }
}

namespace
{
// The colour JUCE's renderer gives each pixel along one axis of a linear gradient that runs along that
// axis: pixel centres sit half a pixel in, the lookup table has three entries a pixel up to 256 per
// colour step, and a pixel's entry comes from 12-bit fixed point over one entry fewer than the table has.
void gradientAlongAxis (const juce::ColourGradient& gradient, const juce::AffineTransform& transform, bool vertical,
                        juce::PixelARGB* out, int count)
{
    constexpr int scaleBits = 12;
    const auto t = transform.translated (-0.5f, -0.5f);
    auto p1 = gradient.point1, p2 = gradient.point2;
    std::array<juce::PixelARGB, 1024> table;
    const auto numEntries =
        juce::jlimit (1, std::min ((int) table.size(), std::max (1, (gradient.getNumColours() - 1) << 8)),
                      3 * (int) p1.transformedBy (t).getDistanceFrom (p2.transformedBy (t)));
    gradient.createLookupTable (table.data(), numEntries);

    if (t.isOnlyTranslation())
    {
        p1.applyTransform (t);
        p2.applyTransform (t);
    }
    else
    {
        auto p3 = juce::Line<float> (p2, p1).getPointAlongLine (0.0f, 100.0f);
        p1.applyTransform (t);
        p2.applyTransform (t);
        p3.applyTransform (t);
        p2 = juce::Line<float> (p2, p3).findNearestPointTo (p1);
    }

    const auto last = numEntries - 1;
    const auto from = vertical ? p1.y : p1.x, to = vertical ? p2.y : p2.x;
    const auto scale = juce::roundToInt ((double) ((juce::int64) last << scaleBits) / (double) (to - from));
    const auto start = juce::roundToInt (from * (float) scale);
    for (int i = 0; i < count; ++i)
        out[i] = table[(size_t) juce::jlimit (0, last, (i * scale - start) >> scaleBits)];
}
} // namespace

void verticalGradientRows (const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                           juce::PixelARGB* rows, int numRows)
{
    gradientAlongAxis (gradient, transform, true, rows, numRows);
}

void horizontalGradientColumns (const juce::ColourGradient& gradient, const juce::AffineTransform& transform,
                                juce::PixelARGB* columns, int numColumns)
{
    gradientAlongAxis (gradient, transform, false, columns, numColumns);
}
} // namespace zell
