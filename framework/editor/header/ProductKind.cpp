/*
 * Maps a plug-in's short name to its product kind through a fixed table.
 */
#include "framework/editor/header/ProductKind.h"

#include <map>

namespace zell
{
juce::String productKind (const juce::String& shortName)
{
    // Built once on the first call; lookup is exact and case-sensitive, so "quell" does not match
    // "Quell".
    static const std::map<juce::String, juce::String> kinds{
        { "Brace", "Compressor" }, { "Crest", "Limiter" }, { "Drift", "Chorus" },   { "Ember", "Saturator" },
        { "Fathom", "Reverb" },    { "Gild", "Exciter" },  { "Hush", "Gate" },      { "Lumen", "Equalizer" },
        { "Quell", "De-Esser" },   { "Relay", "Delay" },   { "Scope", "Analyzer" }, { "Span", "Stereo Imager" },
        { "Sway", "Phaser" },      { "Tilt", "Tilt EQ" },  { "Trim", "Utility" },
    };

    const auto found = kinds.find (shortName);
    // An unknown name comes back unchanged, for example "Nova" gives "Nova".
    return found != kinds.end() ? found->second : shortName;
}
} // namespace zell
