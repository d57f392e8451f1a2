#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace zell
{
// Parses XML that came from outside (a host's state chunk, a preset file). JUCE's parser recurses
// once per level, expands entities from an inline document type declaration without limit, loops
// for ever on a processing instruction inside an element, and reads the rest of a malformed tag as
// content. So only plain well-formed XML reaches it: elements with quoted attributes, text, the
// predefined entities and character references, comments, CDATA and a prolog, nested at most
// maxDepth deep, without a repeated attribute. Returns null for refused or malformed text.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth = 32);
} // namespace zell
