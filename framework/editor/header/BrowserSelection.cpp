/*
 * Maps the browser's selection, a preset index, onto rows that mix headers with preset rows, where
 * one preset can appear in more than one row. rowOfPreset finds a preset's first row and underlies
 * resolve and place. move walks only the preset rows, while place picks the row to show and the
 * scroll offset.
 */
#include "framework/editor/header/BrowserSelection.h"

namespace zell::selection
{
int rowOfPreset (const Rows& rows, int presetIndex) noexcept
{
    if (presetIndex < 0)
        return -1;

    for (size_t row = 0; row < rows.size(); ++row)
        if (!rows[row].isHeader && rows[row].presetIndex == presetIndex)
            return (int) row;

    return -1;
}

int resolve (const Rows& rows, int selectedPreset, int loadedPreset) noexcept
{
    if (rowOfPreset (rows, selectedPreset) >= 0)
        return selectedPreset;

    if (rowOfPreset (rows, loadedPreset) >= 0)
        return loadedPreset;

    for (const auto& row : rows)
        if (!row.isHeader)
            return row.presetIndex;

    return -1;
}

Target move (const Rows& rows, int selectedPreset, int delta, int fromRow) noexcept
{
    std::vector<int> presetRows;
    for (size_t row = 0; row < rows.size(); ++row)
        if (!rows[row].isHeader)
            presetRows.push_back ((int) row);

    const auto n = (int) presetRows.size();
    if (n == 0)
        return {};

    auto position = -1;
    for (int i = 0; i < n && position < 0; ++i)
        if (rows[(size_t) presetRows[(size_t) i]].presetIndex == selectedPreset)
            position = i;

    // A match at fromRow overrides the first-found one, so the walk continues from the copy of a
    // twice-listed preset that the keys last reached.
    for (int i = 0; i < n; ++i)
        if (presetRows[(size_t) i] == fromRow && rows[(size_t) fromRow].presetIndex == selectedPreset)
            position = i;

    // With no listed selection, up starts from n and down from -1: delta -1 gives n - 1, the last
    // preset row, and delta 1 gives 0, the first.
    if (position < 0)
        position = delta <= 0 ? n : -1;

    const auto target = presetRows[(size_t) juce::jlimit (0, n - 1, position + delta)];
    return { rows[(size_t) target].presetIndex, target };
}
Placement place (const Rows& rows, int selectedPreset, int lastRow, int previousTop, int viewHeight,
                 int rowHeight) noexcept
{
    const auto count = (int) rows.size();
    const auto holdsSelection = [&] (int row) {
        return row >= 0 && row < count && !rows[(size_t) row].isHeader &&
               rows[(size_t) row].presetIndex == selectedPreset;
    };
    const auto inView = [&] (int row, int top)
    { return row * rowHeight >= top && (row + 1) * rowHeight <= top + viewHeight; };

    // The old scroll position clamped to the new list: 10 rows of 24 in a 120 view allow tops from
    // 0 to 120.
    const auto kept = juce::jlimit (0, juce::jmax (0, count * rowHeight - viewHeight), previousTop);
    if (holdsSelection (lastRow) && inView (lastRow, kept))
        return { lastRow, kept };
    for (int row = 0; row < count; ++row)
        if (holdsSelection (row) && inView (row, kept))
            return { row, kept };

    const auto first = rowOfPreset (rows, selectedPreset);
    if (first < 0)
        return { -1, kept };
    // Scrolls just far enough to show the row's bottom edge: row 7 with rows of 24 in a 120 view
    // gives 8 * 24 - 120 = 72; a row that fits from the top gives 0.
    return { first, juce::jmax (0, (first + 1) * rowHeight - viewHeight) };
}
} // namespace zell::selection
