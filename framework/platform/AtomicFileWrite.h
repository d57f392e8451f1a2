#pragma once

#include <juce_core/juce_core.h>

namespace zell::platform
{
// Replaces target with exactly these bytes, or leaves it untouched: the bytes go to a hidden
// temporary file in the same folder, are flushed to disk, and the temporary file is then renamed
// over the target in one step. The parent folder must exist. Returns false on any failure
// (disk full, a folder in the way, no permission), with no temporary file left behind.
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);
} // namespace zell::platform
