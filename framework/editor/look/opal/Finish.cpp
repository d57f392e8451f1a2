/*
 * Maps a finish to one of two fixed colour sets and reads the chosen finish from the plug-in's
 * state tree. Each set is a function-local static, built on first use and returned by reference,
 * so callers may keep the reference for as long as the program runs.
 */
#include "framework/editor/look/opal/Finish.h"

namespace zell::opal
{
const juce::Identifier finishProperty{ "opalFinish" };

namespace
{
// Constructed on the first call only; later calls return the same object, so the reference never
// dangles.
const FinishColours& purpleColours()
{
    static const FinishColours colours{
        juce::Colour (32, 25, 64),    juce::Colour (18, 14, 38),    juce::Colour (25, 19, 52),
        juce::Colour (222, 210, 255), juce::Colour (170, 195, 255), juce::Colour (0xffc4b8f2),
        juce::Colour (0xff4b3f86),    juce::Colour (0xff1a1533),    juce::Colour (0xff07060d),
        juce::Colour (0xff8d84b3),    juce::Colour (0xff3a3360),    juce::Colour (0xff0d0b18),
        juce::Colour (0xff07060f),    juce::Colour (0xff141127),
    };
    return colours;
}

const FinishColours& blackColours()
{
    static const FinishColours colours{
        juce::Colour (24, 24, 27),    juce::Colour (10, 10, 12),    juce::Colour (17, 17, 20),
        juce::Colour (232, 234, 240), juce::Colour (214, 216, 222), juce::Colour (0xffcbcbd0),
        juce::Colour (0xff4d4d52),    juce::Colour (0xff1b1b1e),    juce::Colour (0xff070709),
        juce::Colour (0xff8c8c92),    juce::Colour (0xff36363c),    juce::Colour (0xff0c0c0e),
        juce::Colour (0xff070709),    juce::Colour (0xff141416),
    };
    return colours;
}
} // namespace

const FinishColours& finishColours (Finish finish)
{
    return finish == Finish::purple ? purpleColours() : blackColours();
}

// A missing property falls back to true, which converts to the integer 1 and so reads as purple.
Finish readFinish (const juce::ValueTree& state)
{
    // Read as an integer so a stored true, "1" or 1 all mean purple and anything else black.
    return (int) state.getProperty (finishProperty, true) == 1 ? Finish::purple : Finish::black;
}
} // namespace zell::opal
