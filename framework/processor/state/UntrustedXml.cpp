#include "framework/processor/state/UntrustedXml.h"

#include <cstring>
#include <set>

namespace zell
{
namespace
{
using Pointer = juce::String::CharPointerType;

// Skips to just past the terminator; false when the text ends first.
bool skipPast (Pointer& p, const char* terminator)
{
    const auto found = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (found < 0)
        return false;

    p += found + (int) std::strlen (terminator);
    return true;
}

bool startsWith (Pointer p, const char* prefix)
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

// The characters of tag and attribute names, as JUCE's parser takes them.
bool isNameCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

void skipName (Pointer& p)
{
    while (isNameCharacter (*p))
        ++p;
}

void skipWhitespace (Pointer& p)
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
}

// p is on '&'. Only the predefined entities and short character references: anything else is an
// error for JUCE's parser anyway, and a long decimal reference overflows it.
bool skipEntity (Pointer& p)
{
    ++p;
    for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (startsWith (p, name))
        {
            p += (int) std::strlen (name);
            return true;
        }

    if (*p != '#')
        return false;
    ++p;

    const auto hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;

    auto digits = 0;
    for (; hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : juce::CharacterFunctions::isDigit (*p); ++p)
        if (++digits > 7)
            return false;

    if (digits == 0 || *p != ';')
        return false;
    ++p;
    return true;
}

// A start tag, p just past its '<': a name, then quoted attributes, then ">" or "/>". Any other
// shape is refused: where JUCE's parser leaves a malformed tag early, it reads the rest as content,
// and a scanner that guessed otherwise would count the wrong depth.
bool skipStartTag (Pointer& p, bool& selfClosing)
{
    if (!isNameCharacter (*p))
        return false;
    skipName (p);

    for (;;)
    {
        const auto hadSpace = juce::CharacterFunctions::isWhitespace (*p);
        skipWhitespace (p);

        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            selfClosing = true;
            return true;
        }

        if (*p == '>')
        {
            ++p;
            selfClosing = false;
            return true;
        }

        if (!hadSpace || !isNameCharacter (*p))
            return false;

        skipName (p);
        skipWhitespace (p);
        if (*p != '=')
            return false;
        ++p;
        skipWhitespace (p);

        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote;)
        {
            if (*p == 0)
                return false;
            if (*p != '&')
                ++p;
            else if (!skipEntity (p))
                return false;
        }
        ++p;
    }
}

// The depth of element nesting so far, and whether an element has begun (ending the prolog).
struct MarkupScan
{
    int depth = 0;
    bool seenElement = false;
};

// Steps over one piece of markup that starts at p ('<'); false where JUCE's parser would fail on it
// or be surprised by it.
bool skipMarkup (Pointer& p, MarkupScan& scan, int maxDepth)
{
    // Each terminator is looked for after its opener, as JUCE's parser does: "<!-->" opens a
    // comment and "<?>" an instruction that end further on.
    if (startsWith (p, "<!--"))
    {
        p += 4;
        return skipPast (p, "-->");
    }
    if (startsWith (p, "<![CDATA["))
    {
        p += 9;
        return skipPast (p, "]]>");
    }
    if (startsWith (p, "<!"))
        return false;
    if (startsWith (p, "<?"))
    {
        // Only the prolog may hold processing instructions: inside an element JUCE's parser
        // steps back over one before text and loops for ever.
        p += 2;
        return !scan.seenElement && skipPast (p, "?>");
    }
    if (startsWith (p, "</"))
    {
        --scan.depth;
        return skipPast (p, ">");
    }

    scan.seenElement = true;
    auto selfClosing = false;
    if (!skipStartTag (++p, selfClosing))
        return false;
    return selfClosing || ++scan.depth <= maxDepth;
}

// Accepts only what JUCE's parser reads without error and without surprises, and counts the depth
// of element nesting on the way.
bool isSafeToParse (const juce::String& text, int maxDepth)
{
    MarkupScan scan;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        if (*p == '&')
        {
            if (!skipEntity (p))
                return false;
        }
        else if (*p != '<')
        {
            ++p;
        }
        else if (!skipMarkup (p, scan, maxDepth))
        {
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
