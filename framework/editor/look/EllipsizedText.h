#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// The text as it fits in maxWidth in the font: whole when it fits, else cut character by character
// and ended with "..." (trailing blanks dropped before it); a single character that does not fit
// stays, followed by "...". Never squeezed: names are read, not recognised by their shape.
juce::String ellipsized (const juce::Font& font, const juce::String& text, float maxWidth);
} // namespace zell
