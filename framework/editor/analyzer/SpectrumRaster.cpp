#include "framework/editor/analyzer/SpectrumRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace zell
{
namespace
{
constexpr int fullLevel = 256;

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
        : fill (f)
        , first (firstSegment)
        , left ((double) column)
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

    // The levels, 0 ... 256, of the rows `rows` (within firstRow ... fullRow - 1).
    void levels (juce::Range<int> rows, int* out) const noexcept
    {
        auto above = areaOver ((double) rows.getStart());
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        {
            const auto below = areaOver (y + 1.0);
            out[y - rows.getStart()] = juce::jlimit (0, fullLevel, (int) ((below - above) * fullLevel + 0.5));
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

void blendLevel (juce::PixelRGB& p, const juce::PixelARGB& colour, int level) noexcept
{
    // As JUCE's edge tables: 255 and above is a whole pixel.
    if (level >= 255)
        p.blend (colour);
    else if (level > 0)
        p.blend (colour, (juce::uint32) level);
}
} // namespace

// One fill's row colour blended over the backdrop as JUCE's PixelRGB::blend does it, channel by
// channel: c + (b * (256 - alpha) >> 8), at most 255. In SSE2 that is one unsigned high multiply of
// the byte moved up 8 bits and one saturating add: the same sums, 16 bytes at a time. The colour's
// channels repeat every 3 bytes, so a vector at byte offset o takes the pattern from o % 3 on.
struct SpectrumRaster::WholeBlend
{
    void setColour (const juce::PixelARGB& colour) noexcept
    {
        juce::PixelRGB channels;
        channels.setARGB (255, colour.getRed(), colour.getGreen(), colour.getBlue());
        for (size_t j = 0; j < sizeof (pattern); j += 3)
            std::memcpy (pattern + j, &channels, std::min ((size_t) 3, sizeof (pattern) - j));
        inverse = 256 - colour.getAlpha();
        inverseLanes = _mm_set1_epi16 ((short) inverse);
    }

    __m128i phase (int offset) const noexcept
    {
        return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (pattern + offset % 3));
    }

    __m128i blend (__m128i bytes, __m128i colour) const noexcept
    {
        const auto zero = _mm_setzero_si128();
        const auto low = _mm_mulhi_epu16 (_mm_unpacklo_epi8 (zero, bytes), inverseLanes);
        const auto high = _mm_mulhi_epu16 (_mm_unpackhi_epi8 (zero, bytes), inverseLanes);
        return _mm_adds_epu8 (colour, _mm_packus_epi16 (low, high));
    }

    juce::uint8 blend (juce::uint8 byte, int offset) const noexcept
    {
        return (juce::uint8) std::min (255, pattern[offset % 3] + ((byte * inverse) >> 8));
    }

    juce::uint8 pattern[18]; // a 16-byte step from any phase
    int inverse;
    __m128i inverseLanes;
};

namespace
{
using WholeBlend = SpectrumRaster::WholeBlend;

// A row's bytes blended with the fills its mask names for each byte (bit k: fill k covers the pixel
// wholly, the second blended over the first), 16 bytes at a time: every vector is blended and the
// bytes under no fill keep the backdrop's; the last vector ends at the row's end (bytes already done
// are done again, the same); a row shorter than a vector byte by byte.
void blendRow (juce::uint8* to, const juce::uint8* from, const juce::uint8* mask, int bytes,
               const WholeBlend (&blends)[SpectrumRaster::maxFills]) noexcept
{
    if (bytes < 16)
    {
        for (int i = 0; i < bytes; ++i)
        {
            auto byte = from[i];
            for (int k = 0; k < SpectrumRaster::maxFills; ++k)
                if ((mask[i] >> k) & 1)
                    byte = blends[k].blend (byte, i);
            to[i] = byte;
        }
        return;
    }
    const auto zero = _mm_setzero_si128();
    const auto blendAt = [&] (int offset)
    {
        const auto m = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (mask + offset));
        auto v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + offset));
        if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (m, zero)) != 0xffff)
            for (int k = 0; k < SpectrumRaster::maxFills; ++k)
            {
                const auto bit = _mm_set1_epi8 ((char) (1 << k));
                const auto under = _mm_cmpeq_epi8 (_mm_and_si128 (m, bit), bit);
                const auto blended = blends[k].blend (v, blends[k].phase (offset));
                v = _mm_or_si128 (_mm_and_si128 (under, blended), _mm_andnot_si128 (under, v));
            }
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (to + offset), v);
    };
    int offset = 0;
    for (; offset + 16 <= bytes; offset += 16)
        blendAt (offset);
    if (offset < bytes)
        blendAt (bytes - 16);
}

} // namespace

SpectrumRaster::SpectrumRaster() noexcept = default;

SpectrumRaster::~SpectrumRaster() = default;

void SpectrumRaster::paint (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop,
                            const Fill* fills, int numFills, const juce::Rectangle<int>* areas, int numAreas)
{
    jassert (frame.pixelFormat == juce::Image::RGB && backdrop.pixelFormat == juce::Image::RGB);
    jassert (frame.pixelStride == 3 && backdrop.pixelStride == 3);
    jassert (frame.width == backdrop.width && frame.height == backdrop.height);
    numFills = juce::jlimit (0, maxFills, numFills);
    const juce::Rectangle<int> bounds (frame.width, frame.height);
    auto rows = juce::Range<int>::emptyRange (frame.height);
    for (int i = 0; i < numAreas; ++i)
        if (const auto r = areas[i].getIntersection (bounds); !r.isEmpty())
            rows = rows.isEmpty() ? r.getVerticalRange() : rows.getUnionWith (r.getVerticalRange());
    if (rows.isEmpty())
        return;

    // Rows, then columns: most pixels lie wholly under curves or above them and are done row by row;
    // only those on a curve's edge are worked out, column by column, from the one pass that finds
    // each column's rows and edge levels.
    if (columns.size() != (size_t) frame.width)
    {
        columns.resize ((size_t) frame.width);
        edgeLevels.resize (std::max (edgeLevels.size(), (size_t) (frame.width * maxFills * 8)));
    }
    if (rowBlends.size() < (size_t) (frame.height * maxFills))
        rowBlends.resize ((size_t) (frame.height * maxFills));
    // A fill not drawn blends nothing: its bits never show in the mask.
    for (auto y = rows.getStart(); y < rows.getEnd(); ++y)
        for (int k = 0; k < maxFills; ++k)
            rowBlends[(size_t) (y * maxFills + k)].setColour (k < numFills ? fills[k].rowColours[y]
                                                                           : juce::PixelARGB());

    int segment[maxFills] = {};
    int walkedTo = 0;
    for (int i = 0; i < numAreas; ++i)
    {
        region = areas[i].getIntersection (bounds);
        if (region.isEmpty())
            continue;
        // The walk goes only rightwards: an area left of where it stands starts it again.
        if (region.getX() < walkedTo)
            std::fill (std::begin (segment), std::end (segment), 0);
        walkedTo = region.getRight() - 1;
        findColumns (fills, numFills, frame.height, segment);
        sortColumnsByRow();
        paintRows (frame, backdrop);
        for (int x = region.getX(); x < region.getRight(); ++x)
            blendEdge (frame, backdrop, x, fills, numFills);
    }
}

void SpectrumRaster::findColumns (const Fill* fills, int numFills, int height, int (&segment)[maxFills])
{
    levelsUsed = 0;
    for (auto x = region.getX(); x < region.getRight(); ++x)
    {
        auto& column = columns[(size_t) x];
        for (int k = 0; k < maxFills; ++k)
            column.first[k] = column.full[k] = height;
        for (int k = 0; k < numFills; ++k)
        {
            // A walk that starts at any column left of this one finds the segment a walk from the
            // frame's left edge would.
            while (segment[k] + 2 < fills[k].count && (double) fills[k].points[segment[k] + 1].x <= (double) x)
                ++segment[k];
            const FillCoverage coverage (fills[k], segment[k], x, height);
            column.first[k] = coverage.firstRow;
            column.full[k] = coverage.fullRow;
            // Only the region's edge rows: the region shows no other.
            const auto stored =
                juce::Range<int> (coverage.firstRow, coverage.fullRow).getIntersectionWith (region.getVerticalRange());
            column.from[k] = stored.getStart();
            column.levels[k] = storeLevels (stored.getLength());
            coverage.levels (stored, edgeLevels.data() + column.levels[k]);
        }
    }
}

int SpectrumRaster::storeLevels (int count)
{
    // Grows only past the most edge rows any frame has had.
    const auto start = levelsUsed;
    levelsUsed += count;
    if ((size_t) levelsUsed > edgeLevels.size())
        edgeLevels.resize (std::max ((size_t) levelsUsed, 2 * edgeLevels.size()));
    return start;
}

int SpectrumRaster::levelAt (const Column& column, int k, int y) const noexcept
{
    // Of the region's rows, those not stored lie above the curve or wholly under it.
    if (y < column.first[k])
        return 0;
    if (y >= column.full[k])
        return fullLevel;
    return edgeLevels[(size_t) (column.levels[k] + y - column.from[k])];
}

template <typename Visit>
void SpectrumRaster::forEachEdgeRow (const Column& column, int numFills, Visit&& visit) const
{
    // The region's rows on a curve's edge, each once: those of the first fill, then the second's
    // outside them.
    const auto top = region.getY(), bottom = region.getBottom();
    for (int y = std::max (column.first[0], top); y < std::min (column.full[0], bottom); ++y)
        visit (y);
    if (numFills > 1)
        for (int y = std::max (column.first[1], top); y < std::min (column.full[1], bottom); ++y)
            if (y < column.first[0] || y >= column.full[0])
                visit (y);
}

void SpectrumRaster::blendEdge (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop, int x,
                                const Fill* fills, int numFills) const
{
    // Held here: a pixel's bytes might otherwise be the images' fields, read again after every store.
    const auto& column = columns[(size_t) x];
    auto* const to = frame.getPixelPointer (x, 0);
    const auto* const from = backdrop.getPixelPointer (x, 0);
    const auto toStride = (size_t) frame.lineStride, fromStride = (size_t) backdrop.lineStride;
    forEachEdgeRow (column, numFills,
                    [&] (int y)
                    {
                        auto p = *reinterpret_cast<const juce::PixelRGB*> (from + (size_t) y * fromStride);
                        for (int k = 0; k < numFills; ++k)
                            blendLevel (p, fills[k].rowColours[y], levelAt (column, k, y));
                        *reinterpret_cast<juce::PixelRGB*> (to + (size_t) y * toStride) = p;
                    });
}

void SpectrumRaster::sortColumnsByRow()
{
    // A column's mask changes only on the rows where a fill comes to cover it wholly, so the columns
    // are sorted by those rows once and each row sets only its own. A fill that covers a column from
    // above the region on is set at its first row; one that does so only below it, never.
    const auto top = region.getY(), rows = region.getHeight();
    const auto bucket = [&] (int row) { return juce::jlimit (0, rows, row - top); };
    rowStarts.assign ((size_t) rows + 3, 0);
    for (auto x = region.getX(); x < region.getRight(); ++x)
        for (const auto row : columns[(size_t) x].full)
            ++rowStarts[(size_t) bucket (row) + 2];
    for (size_t y = 2; y < rowStarts.size(); ++y)
        rowStarts[y] += rowStarts[y - 1];
    columnsByRow.resize ((size_t) (maxFills * region.getWidth()));
    for (auto x = region.getX(); x < region.getRight(); ++x)
        for (int k = 0; k < maxFills; ++k)
            columnsByRow[(size_t) rowStarts[(size_t) bucket (columns[(size_t) x].full[k]) + 1]++] = x * maxFills + k;
}

void SpectrumRaster::paintRows (const juce::Image::BitmapData& frame, const juce::Image::BitmapData& backdrop)
{
    // Each row the backdrop with the colours of the fills wholly over each pixel; a row no fill reaches
    // yet is the backdrop's bytes. The mask holds, for each byte of the row, the fills over its pixel.
    const auto left = region.getX(), bytes = region.getWidth() * 3;
    rowMask.assign ((size_t) bytes, 0);
    auto* const mask = rowMask.data();
    int maskedColumns = 0;
    for (int i = 0; i < region.getHeight(); ++i)
    {
        for (auto j = rowStarts[(size_t) i]; j < rowStarts[(size_t) i + 1]; ++j)
        {
            auto* const pixel = mask + (columnsByRow[(size_t) j] / maxFills - left) * 3;
            maskedColumns += pixel[0] == 0 ? 1 : 0;
            const auto bits = (juce::uint8) (pixel[0] | 1 << (columnsByRow[(size_t) j] % maxFills));
            pixel[0] = pixel[1] = pixel[2] = bits;
        }
        const auto y = region.getY() + i;
        auto* to = frame.getPixelPointer (left, y);
        const auto* from = backdrop.getPixelPointer (left, y);
        if (i + pixelrows::rowsAhead < region.getHeight())
        {
            pixelrows::prefetchRow (to + pixelrows::rowsAhead * frame.lineStride, bytes);
            pixelrows::prefetchRow (from + pixelrows::rowsAhead * backdrop.lineStride, bytes);
        }
        if (maskedColumns == 0)
        {
            std::memcpy (to, from, (size_t) bytes);
            continue;
        }
        const auto& blends = *reinterpret_cast<const WholeBlend (*)[maxFills]> (rowBlends.data() + y * maxFills);
        blendRow (to, from, mask, bytes, blends);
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
