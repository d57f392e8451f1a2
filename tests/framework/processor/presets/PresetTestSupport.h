#pragma once

#include "framework/processor/presets/PresetManager.h"
#include "tests/support/ScopedTemporaryHome.h"
#include "tests/support/SettingsTestProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zell::test
{
inline std::vector<FactoryPreset> testFactoryPresets()
{
    return {
        { "Female Vocal", "Vocals", { { "threshold", -30.0f }, { "range", 8.0f } }, "Bright female voice" },
        { "Gentle Air", "Vocals", { { "threshold", -25.0f } }, "" },
        { "Hats", "Drums", { { "threshold", -10.0f }, { "mode", 1.0f } }, "Tames hi-hats" },
        { "Plain", "", {}, "" },
    };
}

inline juce::String fileText (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
}

inline juce::StringArray names (const PresetManager& manager)
{
    juce::StringArray result;
    for (const auto& e : manager.entries)
        result.add (e.name);
    return result;
}

// File names directly inside a folder, sorted, hidden ones included.
inline juce::StringArray folderListing (const juce::File& folder)
{
    juce::StringArray result;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        result.add (entry.getFile().getFileName());
    result.sort (false);
    return result;
}
} // namespace zell::test
