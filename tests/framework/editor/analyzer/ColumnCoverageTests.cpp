#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "framework/editor/analyzer/ColumnCoverage.h"

namespace
{
using Outline = std::vector<juce::Point<float>>;

const juce::Colour ground (0xff15131f);
const juce::PixelARGB ink (0xff, 0xe0, 0xc0, 0x80);

struct Tile
{
    int left, columns, top, rows;
};

// Every edge of a closed outline into one tile, blended over a fresh image as the stroke does.
juce::Image drawTile (zell::ColumnCoverage& coverage, const Tile& tile, const Outline& outline,
                      juce::Image::PixelFormat format)
{
    juce::Image image (format, 32, 24, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), ground);
    coverage.begin (tile.left, tile.columns, tile.top, tile.rows);
    for (size_t i = 0; i < outline.size(); ++i)
        coverage.addEdge (outline[i], outline[(i + 1) % outline.size()]);
    const std::vector<juce::PixelARGB> colours ((size_t) tile.columns, ink);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    if (format == juce::Image::RGB)
        coverage.blendInto<juce::PixelRGB> (data, colours.data());
    else
        coverage.blendInto<juce::PixelARGB> (data, colours.data());
    return image;
}

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

// A wedge whose lower edges run down through the tile's last row and on below it.
const Outline wedge{ { 0.5f, 2.0f }, { 15.5f, 7.7f }, { 15.5f, 30.0f }, { 0.5f, 30.0f } };
// A bar across the top rows, left to right over every group of four columns.
const Outline bar{ { 2.25f, 0.5f }, { 14.75f, 0.5f }, { 14.75f, 2.5f }, { 2.25f, 2.5f } };

struct Format
{
    const char* name;
    juce::Image::PixelFormat format;
};

const Format formats[]{ { "RGB, four columns at a time", juce::Image::RGB },
                        { "ARGB, a column at a time", juce::Image::ARGB } };
} // namespace

// A tile's cells, the row below its last included, are clear for the next tile, whatever shape the
// next one has: a stale cell would add to every pixel under it in its column.
TEST (ColumnCoverage, LeavesNothingForTheNextTile)
{
    struct Case
    {
        const char* name;
        Tile first, second;
    };
    const Case cases[]{
        { "fewer rows", { 0, 16, 0, 8 }, { 0, 16, 0, 3 } },
        { "more rows", { 0, 16, 0, 3 }, { 0, 16, 0, 9 } },
    };
    for (const auto& f : formats)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (f.name) + ": " + c.name);
            auto reused = std::make_unique<zell::ColumnCoverage>();
            drawTile (*reused, c.first, wedge, f.format);
            const auto afterAnother = drawTile (*reused, c.second, bar, f.format);
            auto fresh = std::make_unique<zell::ColumnCoverage>();
            const auto alone = drawTile (*fresh, c.second, bar, f.format);
            EXPECT_TRUE (sameBytes (afterAnother, alone));
        }
}

// Rows below the tile are not there: an outline that closes below it covers its columns to the
// tile's last row, and nothing outside the tile is touched.
TEST (ColumnCoverage, AnOutlineClosingBelowTheTileCoversItsColumnsToTheEnd)
{
    const Outline tall{ { 4.0f, 2.5f }, { 12.0f, 2.5f }, { 12.0f, 40.0f }, { 4.0f, 40.0f } };
    const Tile tile{ 2, 12, 0, 10 };
    for (const auto& f : formats)
    {
        SCOPED_TRACE (f.name);
        auto coverage = std::make_unique<zell::ColumnCoverage>();
        const auto image = drawTile (*coverage, tile, tall, f.format);
        const auto full = image.getPixelAt (6, 3);
        EXPECT_EQ (full, juce::Colour (0xffe0c080));
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto inside = x >= 4 && x < 12 && y >= 3 && y < tile.top + tile.rows;
                const auto half = x >= 4 && x < 12 && y == 2;
                if (inside)
                {
                    ASSERT_EQ (image.getPixelAt (x, y), full) << x << ", " << y;
                }
                else if (!half)
                {
                    ASSERT_EQ (image.getPixelAt (x, y), ground) << x << ", " << y;
                }
            }
    }
}
