#include "framework/processor/UntrustedXml.h"

#include <cstring>
#include <set>

namespace zell
{
namespace
{
// Skips to just past the terminator; false when the text ends first.
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (found < 0)
        return false;

    p += found + (int) std::strlen (terminator);
    return true;
}

bool startsWith (juce::String::CharPointerType p, const char* prefix)
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

// Steps over a start tag the way JUCE's parser reads one: quoted values, and comments between
// attributes, whose quotes are not quotes; p is just past its '<'. Any other '<' between attributes
// is refused rather than guessed at. Sets selfClosing for "/>".
bool skipStartTag (juce::String::CharPointerType& p, bool& selfClosing)
{
    juce::juce_wchar quote = 0, previous = 0;

    for (;;)
    {
        const auto c = *p;

        if (c == 0)
            return false;

        if (quote != 0)
        {
            // Inside a value everything up to the matching quote is text, for JUCE's parser too.
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '<')
        {
            if (!startsWith (p, "<!--") || !skipPast (p, "-->"))
                return false;
            previous = 0;
            continue;
        }
        else if (c == '>')
        {
            ++p;
            selfClosing = previous == '/';
            return true;
        }

        previous = c;
        ++p;
    }
}

// Errs on the side of counting too deep: every start tag that does not end in "/>" opens a level.
bool isSafeToParse (const juce::String& text, int maxDepth)
{
    auto depth = 0;
    auto seenElement = false;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            if (!skipPast (p, "-->"))
                return false;
        }
        else if (startsWith (p, "<![CDATA["))
        {
            if (!skipPast (p, "]]>"))
                return false;
        }
        else if (startsWith (p, "<!"))
        {
            return false;
        }
        else if (startsWith (p, "<?"))
        {
            // Only the prolog may hold processing instructions: inside an element JUCE's parser
            // steps back over one before text and loops for ever.
            if (seenElement || !skipPast (p, "?>"))
                return false;
        }
        else if (startsWith (p, "</"))
        {
            --depth;
            if (!skipPast (p, ">"))
                return false;
        }
        else
        {
            seenElement = true;
            auto selfClosing = false;

            if (!skipStartTag (++p, selfClosing))
                return false;
            if (!selfClosing && ++depth > maxDepth)
                return false;
        }
    }

    return true;
}

// XML forbids repeating an attribute; JUCE keeps both, and a value tree would read one and write
// the other.
bool hasRepeatedAttributes (const juce::XmlElement& element)
{
    if (element.getNumAttributes() > 1)
    {
        std::set<juce::String> names;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (!names.insert (element.getAttributeName (i)).second)
                return true;
    }

    for (auto* child : element.getChildIterator())
        if (hasRepeatedAttributes (*child))
            return true;

    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth)
{
    if (!isSafeToParse (text, maxDepth))
        return nullptr;

    auto xml = juce::parseXML (text);

    if (xml != nullptr && hasRepeatedAttributes (*xml))
        return nullptr;

    return xml;
}
} // namespace zell
