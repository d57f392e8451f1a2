#include <gtest/gtest.h>

#include "framework/editor/header/BrowserSelection.h"

namespace zell
{
namespace
{
using Row = PresetManager::BrowserRow;
using namespace selection;

// "Favourites" lists preset 3 a second time under its category.
const Rows listing{
    { true, "Favourites", -1 }, { false, "D", 3 }, //
    { true, "Factory", -1 },    { false, "A", 0 },    { false, "B", 1 }, { false, "C", 2 },
    { false, "D", 3 },          { true, "User", -1 }, { false, "E", 4 },
};

TEST (BrowserSelection, ResolveKeepsTheSelectionThenTheLoadedPresetThenTheFirstRow)
{
    struct Case
    {
        const char* what;
        int selected, loaded, expected;
    };
    const Case cases[] = {
        { "kept while listed", 2, 0, 2 },
        { "dropped out: the loaded preset", 9, 1, 1 },
        { "dropped out, loaded not listed: the first preset row", 9, 7, 3 },
        { "nothing selected, nothing loaded", -1, -1, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (resolve (listing, c.selected, c.loaded), c.expected);
    }

    const Rows noHits{ { true, "No presets match", -1 } };
    EXPECT_EQ (resolve (noHits, 2, 2), -1);
    EXPECT_EQ (resolve ({}, 2, 2), -1);
}

TEST (BrowserSelection, MoveSkipsHeadersAndStopsAtTheEnds)
{
    struct Case
    {
        const char* what;
        int selected, delta, fromRow;
        int presetIndex, row;
    };
    const Case cases[] = {
        { "down over a header", 3, 1, 1, 0, 3 },
        { "up over a header", 0, -1, 3, 3, 1 },
        { "down from the last stays", 4, 1, 8, 4, 8 },
        { "up from the first stays", 3, -1, 1, 3, 1 },
        { "page down stops at the end", 0, 8, 3, 4, 8 },
        { "page up stops at the start", 4, -8, 8, 3, 1 },
        { "nothing selected: down takes the first", -1, 1, -1, 3, 1 },
        { "nothing selected: up takes the last", -1, -1, -1, 4, 8 },
        { "selection not listed: up takes the last", 9, -1, -1, 4, 8 },
        // A favourite is listed twice; the keys walk on from the row they moved to.
        { "down past the second listing of a favourite", 3, 1, 6, 4, 8 },
        { "up from the second listing of a favourite", 3, -1, 6, 2, 5 },
        { "a stale row hint falls back to the first listing", 3, 1, 4, 0, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = move (listing, c.selected, c.delta, c.fromRow);
        EXPECT_EQ (target.presetIndex, c.presetIndex);
        EXPECT_EQ (target.row, c.row);
    }

    const auto none = move ({ { true, "No presets match", -1 } }, -1, 1);
    EXPECT_EQ (none.presetIndex, -1);
    EXPECT_EQ (none.row, -1);
}

TEST (BrowserSelection, RowOfPresetFindsOnlyPresetRows)
{
    EXPECT_EQ (rowOfPreset (listing, 3), 1);
    EXPECT_EQ (rowOfPreset (listing, 4), 8);
    EXPECT_EQ (rowOfPreset (listing, -1), -1) << "headers carry -1 and are never a preset's row";
    EXPECT_EQ (rowOfPreset (listing, 5), -1);
}
// After the rows change, the list stays where it was while the selection is wholly in view there;
// otherwise it shows from the top, as on opening, with the selection in view. Rows 10 high, 4 in
// view; the listing is 90 high, so its furthest scroll is 50.
TEST (BrowserSelection, PlaceKeepsTheScrollWhileTheSelectionShowsElseStartsFromTheTop)
{
    struct Case
    {
        const char* what;
        int selected, lastRow, previousTop;
        int row, top;
    };
    const Case cases[] = {
        { "in view where it was", 1, 4, 20, 4, 20 },
        { "a favourite: the row last moved to, in view", 3, 6, 30, 6, 30 },
        { "a favourite: its other row, in view", 3, 6, 0, 1, 0 },
        { "past the new end: kept as far down as the list goes", 4, 8, 90, 8, 50 },
        { "above the view: from the top", 0, 3, 50, 3, 0 },
        { "below the view: from the top, scrolled as far as it needs", 4, -1, 0, 8, 50 },
        { "partly in view is out of view", 3, 6, 25, 1, 0 },
        { "a deleted selection's stale row", 2, 8, 50, 5, 50 },
        { "nothing selected: kept", -1, -1, 20, -1, 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto placement = place (listing, c.selected, c.lastRow, c.previousTop, 40, 10);
        EXPECT_EQ (placement.row, c.row);
        EXPECT_EQ (placement.top, c.top);
    }

    // Both rows of a favourite in view (7 rows shown): the one the keys moved to stays selected.
    EXPECT_EQ (place (listing, 3, 6, 0, 70, 10).row, 6);

    const auto empty = place ({}, 2, 3, 30, 40, 10);
    EXPECT_EQ (empty.row, -1);
    EXPECT_EQ (empty.top, 0);
}

} // namespace
} // namespace zell
