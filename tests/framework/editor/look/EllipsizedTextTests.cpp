/*
 * Checks that ellipsized returns text unchanged when it fits. Otherwise it must return the longest
 * start with no trailing blank, followed by three dots, cut rather than drawn in a narrower font.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/EllipsizedText.h"
#include "framework/editor/look/EmbeddedFonts.h"

namespace zell
{
namespace
{
// A name is cut to the longest start that fits with its "...", never squeezed.
TEST (EllipsizedText, CutsToTheLongestStartThatFitsWithItsEllipsis)
{
    const auto font = interFont (13.5f, 0);
    const auto longName = juce::String::repeatedString ("Wide ", 25) + "end";
    struct Case
    {
        juce::String text;
        float width;
    };
    const Case cases[] = {
        { longName, 200.0f }, { longName, 37.0f }, { "Short", 200.0f }, { "Wide Air", 60.0f }, { "W", 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString() + " in " + std::to_string (c.width));
        const auto cut = ellipsized (font, c.text, c.width);
        if (font.getStringWidthFloat (c.text) <= c.width)
        {
            EXPECT_EQ (cut, c.text);
            continue;
        }
        ASSERT_TRUE (cut.endsWith ("..."));
        const auto kept = cut.dropLastCharacters (3);
        EXPECT_TRUE (c.text.startsWith (kept));
        EXPECT_EQ (kept, kept.trimEnd()) << "no blank before the ellipsis";
        // A single kept character is exempt from the width check: it stays even when it and the
        // dots overflow, as with W in 1 unit.
        if (kept.length() > 1)
        {
            EXPECT_LE (font.getStringWidthFloat (cut), c.width);
        }
        // One more character would not fit.
        const auto longer = c.text.substring (0, kept.length() + 1);
        // When the next character is a space, that longer start would be trimmed back, so it
        // proves nothing and is skipped.
        if (kept.length() > 1 && !longer.endsWithChar (' '))
        {
            EXPECT_GT (font.getStringWidthFloat (longer + "..."), c.width);
        }
    }
    EXPECT_EQ (ellipsized (font, "W", 1.0f), "W...") << "one character stays";
}
} // namespace
} // namespace zell
