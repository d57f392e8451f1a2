/*
 * Shared helpers for the preset tests: a small processor with threshold, range, mode, listen and
 * bypass parameters, a fixed list of four factory presets, and readers for exact comparison. The
 * readers turn a file, a manager's entries or a folder into text or string lists. Every helper is
 * inline or defined in its class, so the header can be included by several test files.
 */
#pragma once

#include "framework/processor/presets/PresetManager.h"
#include "tests/support/ScopedTemporaryHome.h"
#include "tests/support/TestProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zell::test
{
// A small processor with a value-tree state and the framework's undo rule (see TestProcessor).
class PresetTestProcessor : public TestProcessor
{
public:
    PresetTestProcessor()
        : TestProcessor ("PresetTest", createLayout(), Undo::perGesture)
    {
    }

    // Threshold runs from -60 to 0 with a default of -20, and range from 0 to 24 with a default of
    // 6. Mode is a three-way choice starting at index 0; listen and bypass start off.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{ "threshold", 1 }, "Threshold", juce::NormalisableRange<float> (-60.0f, 0.0f), -20.0f));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "range", 1 }, "Range",
                                                                 juce::NormalisableRange<float> (0.0f, 24.0f), 6.0f));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ "mode", 1 }, "Mode",
                                                                  juce::StringArray{ "Split", "Wide", "Other" }, 0));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "listen", 1 }, "Listen", false));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bypass", 1 }, "Bypass", false));
        return layout;
    }

    // Real-unit value of a parameter, and a complete user gesture that sets it.
    float value (const juce::String& id) const
    {
        auto* p = apvts.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    // Begin and end around the set make one complete gesture, as a user's drag would.
    void setByUser (const juce::String& id, float realValue)
    {
        auto* p = apvts.getParameter (id);
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        p->endChangeGesture();
    }
};

// Each entry gives a name, a category, parameter values in real units and a description. Plain has
// no category, no values and no description.
inline std::vector<FactoryPreset> testFactoryPresets()
{
    return {
        { "Female Vocal", "Vocals", { { "threshold", -30.0f }, { "range", 8.0f } }, "Bright female voice" },
        { "Gentle Air", "Vocals", { { "threshold", -25.0f } }, "" },
        { "Hats", "Drums", { { "threshold", -10.0f }, { "mode", 1.0f } }, "Tames hi-hats" },
        { "Plain", "", {}, "" },
    };
}

// Decodes the raw bytes as UTF-8, so CR LF and every escape take part in the comparison.
inline juce::String fileText (const juce::File& f)
{
    juce::MemoryBlock data;
    f.loadFileAsData (data);
    return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
}

// Entry names in the manager's own order, factory entries first as listed.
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
    // Not recursive, and sort(false) compares with letter case counting.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        result.add (entry.getFile().getFileName());
    result.sort (false);
    return result;
}
} // namespace zell::test
