#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace zell
{
// Parses XML that came from outside (a host's state chunk, a preset file). JUCE's parser recurses
// once per level and expands entities from an inline document type declaration without limit, so
// text with a declaration (<!DOCTYPE, <!ENTITY, ...) or nested deeper than maxDepth elements is
// refused before it reaches the parser, as are a processing instruction after the prolog (the parser
// loops for ever on one followed by text), a '<' between attributes that does not open a comment,
// and a repeated attribute. Returns null for refused or malformed text.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth = 32);
} // namespace zell
