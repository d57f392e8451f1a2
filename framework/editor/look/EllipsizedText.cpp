#include "framework/editor/look/EllipsizedText.h"

namespace zell
{
juce::String ellipsized (const juce::Font& font, const juce::String& text, float maxWidth)
{
    if (font.getStringWidthFloat (text) <= maxWidth)
        return text;

    // Halving the cut first keeps a long name from being measured once per character.
    auto length = text.length();
    while (length > 2 && font.getStringWidthFloat (text.substring (0, length / 2) + "...") > maxWidth)
        length /= 2;
    while (length >= 2 && font.getStringWidthFloat (text.substring (0, length) + "...") > maxWidth)
        --length;

    return text.substring (0, juce::jmax (1, length)).trimEnd() + "...";
}
} // namespace zell
