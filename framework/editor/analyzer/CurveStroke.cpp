#include "framework/editor/analyzer/CurveStroke.h"

#include "framework/editor/analyzer/ColumnCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zell
{
namespace
{
using Vec = juce::Point<float>;

// Steps this short (squared) are left out, as JUCE's stroker leaves them out.
constexpr float shortestStepSquared = 1.0e-4f;
// A mitred corner reaches at most this many stroke widths past its offset line's end, else it is bevelled.
constexpr float mitreLimit = 3.0f;
// Coordinates and widths beyond these are pulled in, so lengths and crossings stay finite in float.
constexpr float coordinateLimit = 1.0e6f;
constexpr float widestStroke = 1.0e5f;

// The points that are drawn: finite ones (pulled into range), each further than the shortest step
// from the last drawn one, exactly the points JUCE's stroker keeps.
class DrawnPoints
{
public:
    DrawnPoints (const juce::Point<float>* p, int n) noexcept
        : points (p)
        , count (n)
    {
    }

    static bool isFinite (juce::Point<float> p) noexcept { return std::isfinite (p.x) && std::isfinite (p.y); }

    Vec at (int i) const noexcept
    {
        return { juce::jlimit (-coordinateLimit, coordinateLimit, points[i].x),
                 juce::jlimit (-coordinateLimit, coordinateLimit, points[i].y) };
    }

    int first() const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (isFinite (points[i]))
                return i;
        return -1;
    }

    // The next drawn point after the drawn point `from`, or -1.
    int next (int from) const noexcept
    {
        if (from < 0)
            return -1;
        const auto base = at (from);
        for (int i = from + 1; i < count; ++i)
        {
            if (!isFinite (points[i]))
                continue;
            const auto p = at (i);
            const auto dx = p.x - base.x, dy = p.y - base.y;
            if (dx * dx + dy * dy > shortestStepSquared)
                return i;
        }
        return -1;
    }

    // The finite points' bounds, and whether x never decreases along them (so each column needs
    // only the segments near it).
    struct Extent
    {
        juce::Rectangle<float> bounds;
        bool xNeverDecreases = true;
    };

    Extent extent() const noexcept
    {
        Extent e;
        auto left = coordinateLimit, right = -coordinateLimit, top = coordinateLimit, bottom = -coordinateLimit;
        for (int i = 0; i < count; ++i)
        {
            if (!isFinite (points[i]))
                continue;
            const auto p = at (i);
            e.xNeverDecreases = e.xNeverDecreases && p.x >= right;
            left = std::min (left, p.x);
            right = std::max (right, p.x);
            top = std::min (top, p.y);
            bottom = std::max (bottom, p.y);
        }
        e.bounds = { left, top, right - left, bottom - top };
        return e;
    }

private:
    const juce::Point<float>* points;
    int count;
};

// A segment's two offset lines, half the width either side; the top one runs with the segment,
// the bottom one against it (from its end to its start), as the outline goes round.
struct OffsetLines
{
    Vec topStart, topEnd, bottomEnd, bottomStart;
};

OffsetLines offsetLines (Vec from, Vec to, float halfWidth) noexcept
{
    auto dx = to.x - from.x, dy = to.y - from.y;
    const auto scale = halfWidth / std::sqrt (dx * dx + dy * dy);
    dx *= scale;
    dy *= scale;
    return {
        { from.x + dy, from.y - dx }, { to.x + dy, to.y - dx }, { to.x - dy, to.y + dx }, { from.x - dy, from.y + dx }
    };
}

// Where the outline goes from one offset line (a1 to a2) to the next (b1 to b2): one point, or
// two for a bevel.
struct Corner
{
    Vec first, second;
};

// JUCE's mitred joint: where the offset segments cross (the inside of a bend), that point; else
// where their lines meet, if that is less than the mitre limit past the first line's end; else
// a bevel from the first line's end to the second's start. The tests compare numerators with the
// divisor, so only a corner that is drawn costs a division.
Corner joinLines (Vec a1, Vec a2, Vec b1, Vec b2, float maxReachSquared) noexcept
{
    const Vec d1{ a2.x - a1.x, a2.y - a1.y }, d2{ b2.x - b1.x, b2.y - b1.y };
    const Corner bevel{ a2, b1 };
    if ((d1.x == 0.0f && d1.y == 0.0f) || (d2.x == 0.0f && d2.y == 0.0f))
        return bevel;
    if (a2 == b1)
        return { a2, a2 };

    const auto divisor = d1.x * d2.y - d2.x * d1.y;
    if (divisor == 0.0f)
        return bevel;

    // along1 = n1 / divisor is where the meeting point lies on the first line (0 start, 1 end).
    const auto n1 = (a1.y - b1.y) * d2.x - (a1.x - b1.x) * d2.y;
    const auto n2 = (a1.y - b1.y) * d1.x - (a1.x - b1.x) * d1.y;
    const auto inSegment = [divisor] (float n)
    { return divisor > 0.0f ? n >= 0.0f && n <= divisor : n <= 0.0f && n >= divisor; };
    const auto beyondEnd = divisor > 0.0f ? n1 > divisor : n1 < divisor;
    const auto beyond = n1 - divisor;
    const auto crossing = inSegment (n1) && inSegment (n2);
    if (!crossing &&
        !(beyondEnd && beyond * beyond * (d1.x * d1.x + d1.y * d1.y) < maxReachSquared * divisor * divisor))
        return bevel;

    const auto along1 = n1 / divisor;
    const Vec meet{ a1.x + along1 * d1.x, a1.y + along1 * d1.y };
    return { meet, meet };
}

// Walks the segments between consecutive drawn points and adds the part of the stroke's outline
// that each one owns: its two offset edges, the corners at its end, and the caps at the ends of
// the whole line. Every corner is computed from the same points by whichever segment needs it, so
// the pieces meet exactly and the outline stays closed.
class StrokeOutline
{
public:
    StrokeOutline (const DrawnPoints& drawn, float width) noexcept
        : points (drawn)
        , halfWidth (0.5f * width)
        , maxReachSquared (mitreLimit * mitreLimit * width * width)
    {
    }

    // A segment by its drawn points' indices, with the points before and after it (-1 for none).
    struct Position
    {
        int before = -1, from = -1, to = -1, after = -1;
        bool valid() const noexcept { return to >= 0; }
    };

    // What one segment hands the next: the next segment's offset lines and the corners at its start.
    struct Carry
    {
        OffsetLines lines;
        Corner top, bottom;
    };

    Position start() const noexcept
    {
        Position p;
        p.from = points.first();
        p.to = points.next (p.from);
        p.after = points.next (p.to);
        return p;
    }

    Position advance (Position p) const noexcept { return { p.from, p.to, p.after, points.next (p.after) }; }

    float fromX (Position p) const noexcept { return points.at (p.from).x; }
    juce::Range<float> yRange (Position p) const noexcept
    {
        return juce::Range<float>::between (points.at (p.from).y, points.at (p.to).y);
    }
    float toX (Position p) const noexcept { return points.at (p.to).x; }

    Carry carryInto (Position p) const noexcept;
    void addSegment (ColumnCoverage& tile, Position p, Carry& carry) const noexcept;

private:
    Corner topCorner (const OffsetLines& in, const OffsetLines& out) const noexcept
    {
        return joinLines (in.topStart, in.topEnd, out.topStart, out.topEnd, maxReachSquared);
    }

    // The bottom side runs backwards: from the outgoing segment's line to the incoming one's.
    Corner bottomCorner (const OffsetLines& in, const OffsetLines& out) const noexcept
    {
        return joinLines (out.bottomEnd, out.bottomStart, in.bottomEnd, in.bottomStart, maxReachSquared);
    }

    const DrawnPoints& points;
    float halfWidth, maxReachSquared;
};

// The carry a walk starting at segment p needs.
StrokeOutline::Carry StrokeOutline::carryInto (Position p) const noexcept
{
    const auto a = points.at (p.from);
    const auto lines = offsetLines (a, points.at (p.to), halfWidth);
    if (p.before < 0)
        return { lines, { lines.topStart, lines.topStart }, { lines.bottomStart, lines.bottomStart } };
    const auto previous = offsetLines (points.at (p.before), a, halfWidth);
    return { lines, topCorner (previous, lines), bottomCorner (previous, lines) };
}

void StrokeOutline::addSegment (ColumnCoverage& tile, Position p, Carry& carry) const noexcept
{
    const auto& lines = carry.lines;
    Carry next{ lines, { lines.topEnd, lines.topEnd }, { lines.bottomEnd, lines.bottomEnd } };
    if (p.after >= 0)
    {
        next.lines = offsetLines (points.at (p.to), points.at (p.after), halfWidth);
        next.top = topCorner (lines, next.lines);
        next.bottom = bottomCorner (lines, next.lines);
    }
    else
    {
        tile.addEdge (lines.topEnd, lines.bottomEnd); // the butt end
    }
    if (p.before < 0)
        tile.addEdge (lines.bottomStart, lines.topStart); // the butt start

    // The top side runs forwards, the bottom side backwards.
    tile.addEdge (carry.top.second, next.top.first);
    tile.addEdge (next.bottom.second, carry.bottom.first);
    if (!(next.top.first == next.top.second))
        tile.addEdge (next.top.first, next.top.second);
    if (!(next.bottom.first == next.bottom.second))
        tile.addEdge (next.bottom.first, next.bottom.second);
    carry = next;
}

// One stroke drawn into one or more clips. Its tiles are laid out over a layout area as one call over
// that area lays them, so a pixel gets the same bytes whichever clip draws it (a tile's sums run down
// from its top row). Clips taken from left to right share one walk along the outline; a clip left of
// where the walk stands starts it again.
class StrokeDrawing
{
public:
    StrokeDrawing (const DrawnPoints& drawn, float width, StrokeRows rowLayout) noexcept
        : outline (drawn, width)
        , first (outline.start())
        , reach (strokeReach (width))
        , extent (drawn.extent())
        , fixedRows (rowLayout == StrokeRows::fixedBands)
    {
    }

    // colours[x - area.getX()] is column x's; area lies within layout.
    template <typename Pixel>
    void drawIn (const juce::Image::BitmapData& dest, juce::Rectangle<int> layout, juce::Rectangle<int> area,
                 const juce::PixelARGB* colours)
    {
        if (!first.valid())
            return;
        const auto touched = layout.getIntersection (extent.bounds.expanded (reach).getSmallestIntegerContainer());
        const auto drawn = area.getIntersection (touched);
        if (drawn.isEmpty())
            return;
        colours += drawn.getX() - area.getX();

        const auto onlyNearby = extent.xNeverDecreases;
        const auto rowsNear = [&] (StrokeOutline::Position p, int right)
        {
            if (!onlyNearby)
                return touched.getVerticalRange();
            auto top = coordinateLimit, bottom = -coordinateLimit;
            for (; p.valid() && outline.fromX (p) - reach < (float) right; p = outline.advance (p))
            {
                const auto ends = outline.yRange (p);
                top = std::min (top, ends.getStart());
                bottom = std::max (bottom, ends.getEnd());
            }
            return touched.getVerticalRange().getIntersectionWith (
                { (int) std::floor (top - reach), (int) std::ceil (bottom + reach) + 1 });
        };

        // Before the first clip the walk's area is empty, and touched never is.
        if (touched != walkArea || drawn.getX() < walkLeft)
        {
            walkArea = touched;
            walkLeft = touched.getX();
            walkCursor = first;
        }
        // In fixed bands of rows (as many as a tile holds, from dest's top) every tile is as wide, so
        // the walk goes straight to the clip's first tile.
        const auto fixedBandRows = ColumnCoverage::rowsFor (layout.getBottom());
        const auto fixedColumns = ColumnCoverage::columnsFor (fixedBandRows);
        if (fixedRows)
            walkLeft = std::max (walkLeft, drawn.getX() - (drawn.getX() - touched.getX()) % fixedColumns);
        for (auto left = walkLeft; left < drawn.getRight();)
        {
            while (onlyNearby && walkCursor.valid() && outline.toX (walkCursor) + reach < (float) left)
                walkCursor = outline.advance (walkCursor);
            // The next clip may begin in this tile's columns.
            walkLeft = left;

            // As many columns as the rows their part of the curve reaches allow; in fixed bands the
            // tiles start on a band's first row.
            auto right = std::min (left + ColumnCoverage::maxColumns, touched.getRight());
            auto rows = rowsNear (walkCursor, right);
            const auto bandRows = fixedRows ? fixedBandRows : ColumnCoverage::rowsFor (rows.getLength());
            right = std::min (right, left + (fixedRows ? fixedColumns : ColumnCoverage::columnsFor (bandRows)));
            const auto firstTop = fixedRows ? rows.getStart() - rows.getStart() % bandRows : rows.getStart();

            // Of each tile only the columns and rows inside the clip.
            const auto from = std::max (left, drawn.getX()), to = std::min (right, drawn.getRight());
            for (auto top = firstTop; from < to && top < rows.getEnd(); top += bandRows)
            {
                const auto bottom = std::min (top + bandRows, rows.getEnd());
                if (bottom <= drawn.getY() || top >= drawn.getBottom())
                    continue;
                tile.begin (from, to - from, top, bottom - top);
                auto p = walkCursor;
                auto carry = p.valid() ? outline.carryInto (p) : StrokeOutline::Carry{};
                for (; p.valid() && (!onlyNearby || outline.fromX (p) - reach < (float) to); p = outline.advance (p))
                    outline.addSegment (tile, p, carry);
                tile.blendInto<Pixel> (dest, colours + (from - drawn.getX()), drawn.getVerticalRange());
            }
            left = right;
        }
    }

private:
    const StrokeOutline outline;
    const StrokeOutline::Position first;
    const float reach;
    const DrawnPoints::Extent extent;
    const bool fixedRows;
    // Every tile leaves its cells clear, so one coverage a thread serves every drawing and its cells
    // are zeroed once, as far as the tiles have reached.
    static thread_local ColumnCoverage tile;
    juce::Rectangle<int> walkArea;
    int walkLeft = 0;
    StrokeOutline::Position walkCursor;
};

thread_local ColumnCoverage StrokeDrawing::tile;

// layoutOf (area) gives the area a clip's tiles are laid out over; colourAt (clip, area) the colours of
// the columns of area, the part of clip inside dest, from its first.
template <typename LayoutOf, typename ColourAt>
void strokeInto (const juce::Image::BitmapData& dest, const juce::Rectangle<int>* clips, int numClips,
                 const juce::Point<float>* points, int count, float width, StrokeRows rows, LayoutOf&& layoutOf,
                 ColourAt&& colourAt)
{
    if (points == nullptr || count < 2 || !(width > 0.0f) || !std::isfinite (width))
        return;
    const DrawnPoints drawn (points, count);
    StrokeDrawing stroke (drawn, std::min (width, widestStroke), rows);
    for (int i = 0; i < numClips; ++i)
    {
        const auto area = clips[i].getIntersection ({ dest.width, dest.height });
        if (area.isEmpty())
            continue;
        const auto* colours = colourAt (clips[i], area);
        switch (dest.pixelFormat)
        {
            case juce::Image::RGB:
                stroke.drawIn<juce::PixelRGB> (dest, layoutOf (area), area, colours);
                break;
            case juce::Image::ARGB:
                stroke.drawIn<juce::PixelARGB> (dest, layoutOf (area), area, colours);
                break;
            case juce::Image::SingleChannel:
                stroke.drawIn<juce::PixelAlpha> (dest, layoutOf (area), area, colours);
                break;
            case juce::Image::UnknownFormat:
            default:
                return;
        }
    }
}
} // namespace

float strokeReach (float width) noexcept
{
    return (0.5f + mitreLimit) * width + 1.0f;
}

void strokeCurve (const juce::Image::BitmapData& dest, juce::Rectangle<int> clip, const juce::Point<float>* points,
                  int count, float width, const juce::PixelARGB* columnColours)
{
    if (columnColours != nullptr)
        strokeInto (
            dest, &clip, 1, points, count, width, StrokeRows::fitted, [] (juce::Rectangle<int> area) { return area; },
            [columnColours] (juce::Rectangle<int> c, juce::Rectangle<int> area)
            { return columnColours + (area.getX() - c.getX()); });
}

void strokeCurve (const juce::Image::BitmapData& dest, const juce::Rectangle<int>* clips, int numClips,
                  const juce::Point<float>* points, int count, float width, const juce::PixelARGB* columnColours,
                  StrokeRows rows)
{
    if (columnColours != nullptr && clips != nullptr)
        strokeInto (
            dest, clips, numClips, points, count, width, rows,
            [&dest] (juce::Rectangle<int>) { return juce::Rectangle<int> (dest.width, dest.height); },
            [columnColours] (juce::Rectangle<int>, juce::Rectangle<int> area) { return columnColours + area.getX(); });
}
} // namespace zell
