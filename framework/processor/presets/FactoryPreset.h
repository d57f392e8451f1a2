#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace zell
{
// A preset that ships with the plug-in. Values are in real units (dB, Hz, ms, percent, choice
// index, 0 or 1); every parameter the preset does not list loads at its default.
struct FactoryPreset
{
    struct Value
    {
        juce::String parameterId;
        float value = 0.0f;
    };

    juce::String name;
    juce::String category; // browser section; empty means "Factory"
    std::vector<Value> values;
    juce::String description;
};
} // namespace zell
