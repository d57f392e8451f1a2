/*
 * Turns the embedded font files into JUCE fonts and parses each typeface at most once per cache.
 * Each font function picks a slot in the FontCache singleton. embeddedTypeface returns a filled
 * slot as it is; otherwise it finds the file among the embedded resources and has cachedTypeface
 * parse its bytes into the slot. The singleton is made on the first request. Its destructor clears
 * the static pointer, so a request after JUCE's shutdown builds a fresh cache.
 */
#include "framework/editor/look/EmbeddedFonts.h"

#include "framework/editor/compat/FontOptions.h"
#include "framework/editor/look/EmbeddedResources.h"

namespace zell
{
namespace
{
// Floor for Inter heights: asking for 11 still yields a 12.5-high font.
constexpr float interMinimumHeight = 12.5f;
// Roboto Condensed is drawn larger than asked, so a height of 10 becomes 13.55, with kerning of 2
// % of the height.
constexpr float robotoCondensedScale = 1.355f;
constexpr float robotoCondensedKerning = 0.02f;

// A missing file asserts in debug builds and returns null. The slot stays empty, so the next call
// looks for the file again.
juce::Typeface::Ptr embeddedTypeface (juce::Typeface::Ptr& slot, const char* fileName)
{
    if (slot != nullptr)
        return slot;

    const auto resource = embeddedResource (fileName);
    jassert (resource.isValid());
    if (!resource.isValid())
        return {};
    return cachedTypeface (slot, resource.data, (size_t) resource.size);
}

juce::Font fontFrom (juce::Typeface::Ptr typeface, float height)
{
    return FontOptions (std::move (typeface)).withHeight (height).toFont();
}
} // namespace

FontCache* FontCache::instance = nullptr;

FontCache& FontCache::getInstance()
{
    if (instance == nullptr)
        instance = new FontCache();
    return *instance;
}

FontCache::~FontCache()
{
    if (instance == this)
        instance = nullptr;
}

juce::Typeface::Ptr cachedTypeface (juce::Typeface::Ptr& slot, const void* data, size_t size)
{
    if (slot == nullptr)
        slot = juce::Typeface::createSystemTypefaceFor (data, size);
    return slot;
}

juce::Font interFont (float height, int weight)
{
    static const char* const files[] = { "Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf",
                                         "Inter-Bold.otf" };
    // Out-of-range weights clamp, so 7 draws Bold and -1 Regular.
    const auto index = juce::jlimit (0, 3, weight);
    auto typeface = embeddedTypeface (FontCache::getInstance().inter[index], files[index]);
    return fontFrom (std::move (typeface), juce::jmax (height, interMinimumHeight));
}

juce::Typeface::Ptr robotoCondensedTypeface (int index)
{
    static const char* const files[] = { "RobotoCondensed-Medium.ttf", "RobotoCondensed-Bold.ttf" };
    const auto slot = juce::jlimit (0, 1, index);
    return embeddedTypeface (FontCache::getInstance().robotoCondensed[slot], files[slot]);
}

juce::Font robotoCondensedFont (float height, int weight, bool tabularFigures)
{
    auto options = FontOptions (robotoCondensedTypeface (weight > 3 ? 1 : 0))
                       .withHeight (height * robotoCondensedScale)
                       .withKerningFactor (robotoCondensedKerning);
    if (tabularFigures)
        options = options.withFeatureSetting ("tnum", 1);
    return options.toFont();
}

juce::Font readoutFont (float height, int weight)
{
    // Small readouts grow: 12 becomes 13, and 9 becomes 11 because 10 is raised to the floor.
    // Heights of 13 or more are kept.
    if (height < 13.0f)
        height = juce::jmax (height + 1.0f, 11.0f);
    return robotoCondensedFont (height, weight, true);
}

juce::Font sedgwickFont (float height, bool display)
{
    // Only the display cut is embedded; every caller asks for it.
    juce::ignoreUnused (display);
    auto typeface = embeddedTypeface (FontCache::getInstance().sedgwick, "SedgwickAveDisplay-Regular.ttf");
    return fontFrom (std::move (typeface), height);
}
} // namespace zell
