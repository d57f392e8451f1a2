#pragma once

#include <juce_core/juce_core.h>

namespace zell
{
// The writer's version, stored as "savedBy" in host states and preset files; the same as the
// version the VST3 classes register.
const juce::String& versionString();
} // namespace zell
