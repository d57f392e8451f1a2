/*
 * Checks that parseUntrustedXml returns a tree for ordinary documents and null for several kinds
 * of input. Refused input includes nesting deeper than 32 levels, document type and entity
 * declarations, and processing instructions. Repeated attributes, a stray '<' inside a tag, and
 * unterminated comments or tags are refused too. A second test shows parsePresetFile returning an
 * empty optional for a preset text that holds a processing instruction.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/processor/PresetFile.h"
#include "framework/processor/UntrustedXml.h"

TEST (UntrustedXml, ParsesPlainDocumentsAndRefusesWhatTheParserCannotSurvive)
{
    // nested (2) gives "<a><a></a></a>", two levels deep.
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); };

    struct Case
    {
        const char* name;
        juce::String text;
        bool expectParsed;
    };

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
        { "a comment between attributes", "<R a=\"1\" <!-- \" --> b=\"2\"/>", true },
        // A quote inside such a comment must not hide the tags after it from the depth count.
        { "quote in a comment hiding levels", "<a <!--\"-->>" + nested (40) + "<b <!--\"-->/></a>", false },
        { "raw '<' in a value", "<R a=\"<C>\"/>", true },
        { "'<' inside a tag", "<R <C/>/>", false },
        { "a repeated attribute", "<R><C v=\"1\" v=\"2\"/></R>", false },
        { "unterminated tag", "<R a=\"1\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only whether a tree came back is compared; its contents are not examined.
        EXPECT_EQ (zell::parseUntrustedXml (c.text) != nullptr, c.expectParsed);
    }
}

TEST (UntrustedXml, PresetFilesWithAProcessingInstructionInsideAreRefused)
{
    // Found by fuzzing: this text made JUCE's parser loop for ever.
    const std::string text =
        "<?xml version=\"1.0\"?>\r\n\r\n<SNAPSHOT><?pi?>text<PARAM id=\"a\" value=\"1\"/></SNAPSHOT>";
    // The text goes in as a pointer and a byte count, CR LF pairs after the declaration included.
    EXPECT_FALSE (zell::parsePresetFile (text.data(), text.size()).has_value());
}
