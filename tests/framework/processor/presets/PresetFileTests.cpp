/*
 * Tests parsePresetFile, which takes a buffer with its length and returns an optional
 * PresetFileContents: a description plus id/value pairs in document order. It also tests
 * presetFileBytes, which serialises a juce::ValueTree into bytes that parse back. parseText adapts
 * a std::string, and presetWithValue builds a two-child document so a test can tell whether the
 * first value survived. The cases separate inputs that only drop one value from byte sequences
 * that reject the whole file, and cover entity references to other files, nesting depth and a
 * write-then-read round trip.
 */
#include "framework/processor/presets/PresetFile.h"

#include <gtest/gtest.h>

using zell::parsePresetFile;

namespace
{
std::optional<zell::PresetFileContents> parseText (const std::string& text)
{
    // The explicit size lets bytes after an embedded NUL reach the parser instead of ending the
    // text there.
    return parsePresetFile (text.data(), text.size());
}

std::string presetWithValue (const std::string& valueText)
{
    // "range" = 3 always follows the value under test. So two values mean the tested one was kept,
    // and one means it was dropped while the file as a whole still parsed.
    return "<SNAPSHOT><PARAM id=\"threshold\" value=\"" + valueText +
           "\"/><PARAM id=\"range\" value=\"3\"/></SNAPSHOT>";
}
} // namespace

TEST (PresetFile, ReadsDescriptionAndValuesFromAnyRoot)
{
    // Neither the root's name nor its other attributes matter, and any child element with an id
    // and a value counts, as the X element shows. The "&amp;" entity is decoded to "&".
    const auto contents =
        parseText ("\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<Whatever plugin=\"Other\" description=\"A &amp; B\">"
                   "<PARAM id=\"threshold\" value=\"-20.5\"/><X id=\"range\" value=\"1e-05\"/>"
                   "<PARAM value=\"4\"/><PARAM id=\"threshold\" value=\"-10\"/></Whatever>");
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->description, "A & B");
    ASSERT_EQ (contents->values.size(), 3u) << "the child without an id is left out";
    EXPECT_EQ (contents->values[0].first, "threshold");
    EXPECT_DOUBLE_EQ (contents->values[0].second, -20.5);
    EXPECT_EQ (contents->values[1].first, "range");
    EXPECT_DOUBLE_EQ (contents->values[1].second, 1e-05);
    // Both "threshold" entries are kept in order rather than merged, so the third pair is the
    // second threshold.
    EXPECT_DOUBLE_EQ (contents->values[2].second, -10.0);
}

TEST (PresetFile, ValuesThatAreNotFiniteNumbersCountAsMissing)
{
    struct Case
    {
        const char* valueText;
        bool kept;
        double expected;
    };
    // Only plain decimals survive: an optional sign, blanks around the number, an optional
    // exponent, a leading or trailing dot. Text after the number, nan, infinities, overflow past a
    // double such as 1e999, hex and a comma mark are dropped. Unlike parseNumber, a comma here is
    // not a decimal mark.
    const Case cases[] = {
        { "-20.0", true, -20.0 }, { " 3 ", true, 3.0 }, { "+.5", true, 0.5 }, { "2.5E+1", true, 25.0 },
        { "7.", true, 7.0 },      { "", false, 0 },     { "abc", false, 0 },  { "12abc", false, 0 },
        { "nan", false, 0 },      { "NaN", false, 0 },  { "inf", false, 0 },  { "-Infinity", false, 0 },
        { "1e999", false, 0 },    { "1e", false, 0 },   { "0x10", false, 0 }, { "1,5", false, 0 },
        { ".", false, 0 },        { "--1", false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("value \"") + c.valueText + "\"");
        const auto contents = parseText (presetWithValue (c.valueText));
        ASSERT_TRUE (contents.has_value());
        ASSERT_EQ (contents->values.size(), c.kept ? 2u : 1u);
        if (c.kept)
        {
            EXPECT_DOUBLE_EQ (contents->values[0].second, c.expected);
        }
        // The well-formed "range" child is read in every case, so a bad value never costs its
        // neighbours.
        EXPECT_EQ (contents->values.back().first, "range");
    }
}

TEST (PresetFile, UnreadableTextIsNotAPreset)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each of these rejects the whole file, unlike a bad value, which drops only its own pair. The
    // embedded-NUL string is built with length 20: 11 bytes of "<SNAPSHOT/>", the NUL, then 8 of
    // "<PARAM/>".
    const Case cases[] = {
        { "empty", "" },
        { "not XML", "hello" },
        { "invalid UTF-8", "<SNAPSHOT description=\"caf\xe9\"/>" },
        { "overlong UTF-8", "<SNAPSHOT description=\"\xc0\xaf\"/>" },
        { "embedded NUL", std::string ("<SNAPSHOT/>\0<PARAM/>", 20) },
        { "internal entity", "<!DOCTYPE s [<!ENTITY a \"&a;&a;\">]><SNAPSHOT description=\"&a;\"/>" },
        { "lower-case doctype", "<!doctype s><SNAPSHOT/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (parseText (c.bytes).has_value());
    }

    // UTF-16 with its byte-order mark is text like any other.
    const char16_t utf16[] = u"\xfeff<SNAPSHOT description=\"wide\"/>";
    // The length leaves out the final zero unit of the array, so no NUL reaches the parser, which
    // would otherwise be refused as above.
    const auto wide = parsePresetFile (utf16, sizeof (utf16) - sizeof (char16_t));
    ASSERT_TRUE (wide.has_value());
    EXPECT_EQ (wide->description, "wide");
}

TEST (PresetFile, NeverOpensAnotherFile)
{
    // A temporary file holds an entity declaration. The test passes if each document is either
    // refused or parses without that file's text in the description.
    const auto secret = juce::File::createTempFile ("secret");
    ASSERT_TRUE (secret.replaceWithText ("<!ENTITY leak \"SECRET\">"));
    const auto path = secret.getFullPathName().toStdString();

    // The three documents point a SYSTEM identifier at the file, pull it in through a parameter
    // entity after a prolog and comment, and use the entity with no declaration at all.
    const std::string documents[] = {
        "<!DOCTYPE s SYSTEM \"" + path + "\"><SNAPSHOT description=\"&leak;\"/>",
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE s [<!ENTITY % p SYSTEM \"" + path +
            "\"> %p;]><SNAPSHOT description=\"&leak;\"/>",
        "<SNAPSHOT description=\"&leak;\"><PARAM id=\"a\" value=\"1\"/></SNAPSHOT>",
    };
    for (const auto& document : documents)
    {
        SCOPED_TRACE (document);
        const auto contents = parseText (document);
        if (contents.has_value())
        {
            EXPECT_FALSE (contents->description.contains ("SECRET"));
        }
    }
    // Removes the temporary file once every document has been checked.
    secret.deleteFile();
}

TEST (PresetFile, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string deep;
    // 200000 nested open tags, each with a quoted '>' in an attribute, must be refused by a depth
    // limit rather than by running out of stack.
    for (int i = 0; i < 200000; ++i)
        deep += "<a x='>'>";
    EXPECT_FALSE (parseText (deep).has_value());

    // Comments, quoted brackets and self-closing children do not count as depth.
    std::string flat = "<SNAPSHOT description=\"<<<\"><!-- <a><a><a> -->";
    for (int i = 0; i < 1000; ++i)
        flat += "<PARAM id=\"p\" value=\"1\"/><![CDATA[<b>]]>";
    flat += "</SNAPSHOT>";
    const auto contents = parseText (flat);
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->values.size(), 1000u);
}

TEST (PresetFile, WrittenBytesReadBack)
{
    // The description holds a newline and angle brackets that the writer must escape and the
    // reader restore. -17.25 is exact in binary, so it reads back unchanged.
    juce::ValueTree tree ("SNAPSHOT");
    tree.setProperty ("plugin", "Quell", nullptr);
    tree.setProperty ("description", "line one\nline <two>", nullptr);
    juce::ValueTree param ("PARAM");
    param.setProperty ("id", "threshold", nullptr);
    param.setProperty ("value", -17.25, nullptr);
    tree.appendChild (param, nullptr);

    const auto bytes = zell::presetFileBytes (tree);
    const auto contents = parsePresetFile (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->description, "line one\nline <two>");
    ASSERT_EQ (contents->values.size(), 1u);
    EXPECT_DOUBLE_EQ (contents->values[0].second, -17.25);
}
