/*
 * Defines the palette's fixed colours once, as ARGB constants the header declares extern.
 */
#include "framework/editor/look/Palette.h"

namespace zell::palette
{
const juce::Colour ink (0xff050506);
const juce::Colour mist (0xffeeeef1);
const juce::Colour pearl (0xfff4f4f7);
const juce::Colour signalRed (0xffff3b30);
} // namespace zell::palette
