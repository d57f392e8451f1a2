#include <gtest/gtest.h>

#include "framework/editor/header/PresetNameNotice.h"

namespace zell
{
namespace
{
// The prompts say so whenever the stored name is not the typed one, and only then.
TEST (PresetNameNotice, SpeaksOnlyWhenTheStoredNameDiffersFromTheTypedOne)
{
    struct Case
    {
        juce::String typed;
        const char* expected; // part of the notice; empty: no notice
    };
    const Case cases[] = {
        { "Wide Air", "" },
        { "  Wide Air  ", "" }, // trimming is no change of name
        { "v1.2", "" },
        { "a/b", "stored as \"ab\"" },
        { "Vox: bright?", "stored as \"Vox bright\"" },
        { ".x", "stored as \"x\"" },
        { "..", "cannot be used" },
        { "///", "cannot be used" },
        { juce::String::repeatedString ("n", 129), "at most 128 characters" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed.toStdString());
        const auto notice = presetNameNotice (c.typed);
        if (juce::String (c.expected).isEmpty())
            EXPECT_TRUE (notice.isEmpty()) << notice;
        else
            EXPECT_TRUE (notice.contains (c.expected)) << notice;
    }
}
} // namespace
} // namespace zell
