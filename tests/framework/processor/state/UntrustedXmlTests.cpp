/*
 * Checks that zell::parseUntrustedXml returns a tree for plain documents and nullptr for the ones
 * it refuses. Those include nesting deeper than 32 levels, type and entity declarations,
 * processing instructions after the leading declaration, and unterminated comments or tags.
 * Unknown entities, oversized character references and malformed tags are refused as well. Two
 * regression tests then drive zell::parsePresetFile. A value with a huge exponent is dropped while
 * its neighbours are kept. A processing instruction inside the root refuses the whole file.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/processor/presets/PresetFile.h"
#include "framework/processor/state/UntrustedXml.h"

TEST (UntrustedXml, ParsesPlainDocumentsAndRefusesWhatTheParserCannotSurvive)
{
    // Builds depth opening tags followed by as many closing ones. For example, nested (2) is
    // "<a><a></a></a>", so nested (32) is the deepest that still parses.
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); };

    struct Case
    {
        const char* name;
        juce::String text;
        bool expectParsed;
    };

    // The cases come in near pairs, such as 32 against 33 levels, or a raw '<' inside a quoted
    // value (accepted) against one inside a tag (refused).
    const Case cases[] = {
        { "declaration and elements", "<?xml version=\"1.0\"?> <R a=\"1\"><C/><C b='x/>'/></R>", true },
        { "comments and CDATA", "<R><!-- <not an element> --><![CDATA[<also not>]]>text</R>", true },
        { "32 levels", nested (32), true },
        { "33 levels", nested (33), false },
        { "self-closing tags do not nest", "<R>" + juce::String::repeatedString ("<a/>", 100) + "</R>", true },
        { "'>' inside a quoted value", "<R a=\">\"><C/></R>", true },
        { "document type declaration", "<!DOCTYPE R><R/>", false },
        { "entity declaration", "<R><!ENTITY a \"b\"></R>", false },
        { "processing instruction in an element", "<R><?pi?>text</R>", false },
        { "processing instruction after the root", "<R/><?pi?>", false },
        { "unterminated comment", "<R><!-- </R>", false },
        // The parser looks for a terminator only after its opener: "<!-->" and "<?>" end further on.
        { "a comment opened by its own dashes", "<R><!--><?pi?>--></R>", true },
        { "an instruction opened by its own question mark", "<?>?><R/>", true },
        { "an instruction that only seems closed", "<?><R><?pi?>text</R>", false },
        { "entities and character references", "<R a=\"&lt;&amp;&#60;&#x3C;\">&gt;&quot;&apos;</R>", true },
        { "an unknown entity", "<R>&nbsp;</R>", false },
        { "a long character reference", "<R>&#99999999999;</R>", false },
        { "a comment between attributes", "<R a=\"1\" <!-- \" --> b=\"2\"/>", false },
        // JUCE's parser leaves a tag at an unquoted value and reads on as content: the levels in
        // the "value" are real to it.
        { "unquoted value hiding levels", "<R x=y\"" + nested (40) + "\"></R>", false },
        { "attributes without a blank", "<R a=\"1\"b=\"2\"/>", false },
        { "raw '<' in a value", "<R a=\"<C>\"/>", true },
        { "'<' inside a tag", "<R <C/>/>", false },
        { "a repeated attribute", "<R><C v=\"1\" v=\"2\"/></R>", false },
        { "unterminated tag", "<R a=\"1\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only whether a tree came back is checked, not what it holds.
        EXPECT_EQ (zell::parseUntrustedXml (c.text) != nullptr, c.expectParsed);
    }
}

TEST (PresetFileHardening, ValuesWithAHugeExponentAreLeftOut)
{
    // Found by fuzzing: JUCE's number parser overflowed on the exponent's digits.
    const std::string text = "<SNAPSHOT><PARAM id=\"a\" value=\"1e0002222222222222\"/>"
                             "<PARAM id=\"b\" value=\"1.5e-00003\"/></SNAPSHOT>";
    // The file still parses: a value that cannot be read is left out on its own.
    const auto contents = zell::parsePresetFile (text.data(), text.size());
    ASSERT_TRUE (contents.has_value());
    // Exactly one value survives. "a" is dropped, and "b" keeps its leading-zero exponent, read as
    // 1.5e-3.
    ASSERT_EQ (contents->values.size(), 1u);
    EXPECT_EQ (contents->values[0].first, "b");
    EXPECT_DOUBLE_EQ (contents->values[0].second, 1.5e-3);
}

TEST (PresetFileHardening, AProcessingInstructionInsideIsRefused)
{
    // Found by fuzzing: this text made JUCE's parser loop for ever.
    const std::string text =
        "<?xml version=\"1.0\"?>\r\n\r\n<SNAPSHOT><?pi?>text<PARAM id=\"a\" value=\"1\"/></SNAPSHOT>";
    // A declaration alone is accepted, so the instruction inside SNAPSHOT is what makes the file
    // refused; a refusal comes back as an empty optional.
    EXPECT_FALSE (zell::parsePresetFile (text.data(), text.size()).has_value());
}
