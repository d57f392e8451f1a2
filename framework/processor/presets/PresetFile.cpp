#include "framework/processor/presets/PresetFile.h"

#include "framework/processor/base/Identifiers.h"
#include "framework/processor/state/StateValues.h"
#include "framework/processor/state/StrictUtf8.h"
#include "framework/processor/state/UntrustedXml.h"

#include <cstring>
#include <limits>

namespace zell
{
namespace
{
// JUCE's parser recurses once per nesting level; a preset is two levels deep, so anything past
// this is a damaged or hostile file that could otherwise exhaust the stack.
constexpr int maxElementDepth = 64;

// Finds the deepest element nesting, skipping comments, CDATA, processing instructions and quoted
// attribute values, the places where angle brackets do not open or close elements.
bool nestingIsShallow (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;

    const auto skipPast = [&p] (const char* terminator)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (found < 0)
        {
            p = p.findTerminatingNull();
            return;
        }
        p += found + (int) std::strlen (terminator);
    };

    while (!p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
        {
            skipPast ("-->");
        }
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
        {
            skipPast ("]]>");
        }
        else if (*p == '?')
        {
            skipPast ("?>");
        }
        else if (*p == '/' || *p == '!')
        {
            if (*p == '/')
                --depth;
            skipPast (">");
        }
        else
        {
            if (++depth > maxElementDepth)
                return false;

            juce::juce_wchar previous = 0;
            while (!p.isEmpty() && *p != '>')
            {
                const auto c = *p;
                if (c == '"' || c == '\'')
                {
                    ++p;
                    while (!p.isEmpty() && *p != c)
                        ++p;
                }
                previous = c;
                if (!p.isEmpty())
                    ++p;
            }
            if (previous == '/')
                --depth;
            if (!p.isEmpty())
                ++p;
        }
    }
    return true;
}
} // namespace

std::optional<juce::String> decodeTextFile (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (numBytes >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe)))
        return juce::String::createStringFromData (data, (int) numBytes);

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        bytes += 3, numBytes -= 3;

    // No zero byte anywhere: the whole file must be the text.
    if (strictUtf8Length (bytes, numBytes) != numBytes)
        return std::nullopt;

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) numBytes);
}

std::optional<PresetFileContents> parsePresetFile (const void* data, size_t numBytes)
{
    if (numBytes > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    const auto text = decodeTextFile (data, numBytes);
    if (!text.has_value() || text->containsIgnoreCase ("<!DOCTYPE") || !nestingIsShallow (*text))
        return std::nullopt;

    // Parsed from text alone: the document has no source to resolve external references against.
    const auto root = parseUntrustedXml (*text);
    if (root == nullptr)
        return std::nullopt;

    PresetFileContents contents;
    contents.description = root->getStringAttribute ("description");

    for (auto* child : root->getChildIterator())
    {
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
    if (const auto xml = snapshot.createXml())
        xml->writeTo (out, juce::XmlElement::TextFormat());
    return out.getMemoryBlock();
}
} // namespace zell
