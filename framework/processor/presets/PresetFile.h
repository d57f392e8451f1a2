#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <utility>
#include <vector>

namespace zell
{
// What a preset file contributes when it is read: its description and the parameter values its
// "PARAM" children hold, in file order. Children without an "id", or whose "value" is not a
// finite number, are left out, so they count as missing rather than as 0.
struct PresetFileContents
{
    juce::String description;
    std::vector<std::pair<juce::String, double>> values;
};

// Parses the raw bytes of a preset file (UTF-8, optionally with a byte-order mark, or UTF-16 with
// one). Accepts any well-formed XML element; the root's type and its "plugin", "formatVersion"
// and "savedBy" are not looked at. Never opens another file: a document type declaration, which
// could point at external entities, makes the text unreadable, as do invalid UTF-8 and absurdly
// deep nesting. Returns nothing when the bytes are not a readable preset.
std::optional<PresetFileContents> parsePresetFile (const void* data, size_t numBytes);

// Reads and parses a preset file; nothing when it cannot be read or parsed.
std::optional<PresetFileContents> readPresetFile (const juce::File& file);

// The exact bytes of a preset file for a "SNAPSHOT" tree that carries its attributes: the XML
// declaration, an empty line, CR LF line ends and attributes wrapped after 60 characters.
juce::MemoryBlock presetFileBytes (const juce::ValueTree& snapshot);

// Text decoding shared with the favourites file: a UTF-8 or UTF-16 byte-order mark is honoured,
// anything else must be valid UTF-8 without NUL characters.
std::optional<juce::String> decodeTextFile (const void* data, size_t numBytes);
} // namespace zell
