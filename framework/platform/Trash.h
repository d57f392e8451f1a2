#pragma once

#include <juce_core/juce_core.h>

namespace zell::platform
{
// Moves a file to the desktop's trash so the user can restore it. On Linux that is the
// FreeDesktop trash: $XDG_DATA_HOME/Trash (default ~/.local/share/Trash) with its "files" and
// "info" folders and one ".trashinfo" record per item, created when missing.
// Returns true when the item is in the trash, or when nothing exists at that path. On false the
// item is where it was: nothing is ever deleted outright.
bool moveToTrash (const juce::File& item);

// The home trash folder that moveToTrash uses ($XDG_DATA_HOME/Trash or ~/.local/share/Trash).
juce::File getHomeTrashFolder();
} // namespace zell::platform
