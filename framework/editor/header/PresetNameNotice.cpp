/*
 * Compares the trimmed name the user typed with what the preset manager's cleaner would store, and
 * turns any difference into a message for the save and rename prompts.
 */
#include "framework/editor/header/PresetNameNotice.h"

#include "framework/processor/presets/PresetManager.h"

namespace zell
{
namespace
{
const char* const nameRules = "A preset name cannot hold \" # @ , ; : < > * ^ | ? \\ / or control characters, "
                              "cannot start with a dot and has at most 128 characters.";
} // namespace

juce::String presetNameNotice (const juce::String& typed)
{
    const auto trimmed = typed.trim();
    const auto stored = PresetManager::makeLegalPresetName (trimmed);

    // Only an exact match counts as unchanged, so trimming is the only change that goes without a
    // notice.
    if (stored == trimmed)
        return {};
    // The cleaner left nothing, so there is no stored name to offer.
    if (stored.isEmpty())
        return juce::String ("This name cannot be used. ") + nameRules;
    return "It will be stored as \"" + stored + "\". " + nameRules;
}
} // namespace zell
