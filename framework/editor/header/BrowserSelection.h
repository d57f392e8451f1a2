#pragma once

#include <vector>

#include "framework/processor/presets/PresetManager.h"

namespace zell
{
// Selection in the preset browser's rows. Selection is a preset index, not a row number, so it
// survives a change of filter; header rows are never selected.
namespace selection
{
using Rows = std::vector<PresetManager::BrowserRow>;

// The row number holding a preset index, or -1.
int rowOfPreset (const Rows& rows, int presetIndex) noexcept;

// After the rows change: keep the selection while it is listed, else the loaded preset if it is
// listed, else the first preset row; -1 when there is no preset row.
int resolve (const Rows& rows, int selectedPreset, int loadedPreset) noexcept;

struct Target
{
    int presetIndex = -1, row = -1;
};

// The preset row delta preset rows away from the selection, stopping at the ends. With no
// selection listed, down starts at the first preset row and up at the last; none without preset
// rows. A favourite is listed twice (under "Favourites" and its category): fromRow, the row the
// selection was last moved to, says which of the two to start from, so the keys walk on past it.
Target move (const Rows& rows, int selectedPreset, int delta, int fromRow = -1) noexcept;

struct Placement
{
    int row = -1; // the row that shows the selected preset, -1 none
    int top = 0;  // the list's scroll position
};

// Where the list shows the selection after its rows change. It stays scrolled where it was (within
// its new length) while a row of the selected preset is wholly in view there, lastRow (the row the
// keys last moved to) before any other; otherwise it shows from the top, as on opening, scrolled only
// as far as the preset's first row needs.
Placement place (const Rows& rows, int selectedPreset, int lastRow, int previousTop, int viewHeight,
                 int rowHeight) noexcept;
} // namespace selection
} // namespace zell
