/*
 * Turns preset files into a description and a list of parameter id/value pairs, and snapshot trees
 * back into file bytes. readPresetFile loads a file's bytes and hands them to parsePresetFile,
 * which checks the size, decodes the text through decodeTextFile, parses it with the strict XML
 * reader and keeps the children that carry an id and a finite value. presetFileBytes writes a
 * snapshot's XML into a memory block.
 */
#include "framework/processor/presets/PresetFile.h"

#include "framework/processor/common/Identifiers.h"
#include "framework/processor/state/StateValues.h"
#include "framework/processor/state/StrictUtf8.h"
#include "framework/processor/state/UntrustedXml.h"

#include <limits>

namespace zell
{
std::optional<juce::String> decodeTextFile (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    // With a UTF-16 byte-order mark, the whole buffer goes to JUCE's decoder, mark included, and
    // the strict UTF-8 check below is not applied.
    if (numBytes >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe)))
        return juce::String::createStringFromData (data, (int) numBytes);

    // A UTF-8 mark is skipped, so only the text after it is checked and decoded.
    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        bytes += 3, numBytes -= 3;

    // No zero byte anywhere: the whole file must be the text.
    if (strictUtf8Length (bytes, numBytes) != numBytes)
        return std::nullopt;

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) numBytes);
}

std::optional<PresetFileContents> parsePresetFile (const void* data, size_t numBytes)
{
    // The (int) casts further on need the size to fit an int, so a larger buffer is refused rather
    // than cut short.
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    const auto text = decodeTextFile (data, numBytes);
    if (!text.has_value())
        return std::nullopt;

    // The strict reader refuses document type declarations and deep nesting; parsed from text
    // alone, the document has no source to resolve external references against.
    const auto root = parseUntrustedXml (*text);
    if (root == nullptr)
        return std::nullopt;

    PresetFileContents contents;
    contents.description = root->getStringAttribute ("description");

    for (auto* child : root->getChildIterator())
    {
        // An empty id or a value that is not a finite number also drops the child, so a bad entry
        // counts as missing.
        if (!child->hasAttribute (ids::id.toString()))
            continue;
        const auto id = child->getStringAttribute (ids::id.toString());
        const auto value = finiteNumberIn (child->getStringAttribute (ids::value.toString()));
        if (id.isNotEmpty() && value.has_value())
            contents.values.emplace_back (id, *value);
    }
    return contents;
}

std::optional<PresetFileContents> readPresetFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.existsAsFile() || !file.loadFileAsData (data))
        return std::nullopt;
    return parsePresetFile (data.getData(), data.getSize());
}

juce::MemoryBlock presetFileBytes (const juce::ValueTree& snapshot)
{
    juce::MemoryOutputStream out;
    // When createXml gives nothing, the block stays empty, and writePresetFile treats that size of
    // 0 as a failed write.
    if (const auto xml = snapshot.createXml())
        xml->writeTo (out, juce::XmlElement::TextFormat());
    return out.getMemoryBlock();
}
} // namespace zell
