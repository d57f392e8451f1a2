#include "framework/processor/UntrustedXml.h"

#include <cstring>

namespace zell
{
namespace
{
// Skips to just past the terminator; false when the text ends first.
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    const auto length = (int) std::strlen (terminator);
    const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (found < 0)
        return false;

    p += found + length;
    return true;
}

bool startsWith (juce::String::CharPointerType p, const char* prefix)
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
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
            // A start tag: find its end, stepping over quoted attribute values.
            seenElement = true;
            juce::juce_wchar quote = 0, previous = 0;

            for (++p; !p.isEmpty(); ++p)
            {
                const auto c = *p;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
                previous = c;
            }

            if (p.isEmpty())
                return false;

            ++p;
            if (previous != '/' && ++depth > maxDepth)
                return false;
        }
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, int maxDepth)
{
    if (!isSafeToParse (text, maxDepth))
        return nullptr;

    return juce::parseXML (text);
}
} // namespace zell
