#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zell
{
// The editor's typefaces, parsed once from the embedded font files on first use. JUCE deletes the
// cache when it shuts its GUI down; a request after that builds a new one.
class FontCache : public juce::DeletedAtShutdown
{
public:
    static FontCache& getInstance();
    ~FontCache() override;

    juce::Typeface::Ptr robotoCondensed[2]; // 0 Medium, 1 Bold
    juce::Typeface::Ptr inter[4];           // by weight: 0 Regular, 1 Medium, 2 SemiBold, 3 Bold
    juce::Typeface::Ptr sedgwick;

private:
    FontCache() = default;

    static FontCache* instance;

    JUCE_DECLARE_NON_COPYABLE (FontCache)
};

// Fills an empty slot from font data in memory and returns the slot's typeface.
juce::Typeface::Ptr cachedTypeface (juce::Typeface::Ptr& slot, const void* data, size_t size);

// Inter by weight (clamped to 0 Regular ... 3 Bold), never smaller than 12.5.
juce::Font interFont (float height, int weight = 0);

// Roboto Condensed, index clamped to 0 Medium ... 1 Bold.
juce::Typeface::Ptr robotoCondensedTypeface (int index);

// Roboto Condensed drawn 1.355 times the asked height with 2 % extra spacing; Bold for weights
// above 3. Tabular figures are asked for but make no difference (see FontOptions).
juce::Font robotoCondensedFont (float height, int weight = 0, bool tabularFigures = false);

// Numeric readouts: heights below 13 grow by 1, to no less than 11; tabular figures.
juce::Font readoutFont (float height, int weight = 0);

// The lettering face of the plug-in family name.
juce::Font sedgwickFont (float height, bool display = true);
} // namespace zell
