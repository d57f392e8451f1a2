/*
 * Checks the font helpers that build fonts from typefaces parsed out of embedded resources and
 * held in the FontCache singleton. The tests cover which cached face each weight selects, the
 * heights and extra kerning applied, one parse per cache, that every face draws, and that earlier
 * fonts survive deletion of the cache while new ones fill a fresh cache. inkedPixels serves as the
 * render probe, and a last test checks that the logo resource decodes.
 */
#include <gtest/gtest.h>

#include "framework/editor/look/EmbeddedFonts.h"
#include "framework/editor/look/EmbeddedResources.h"

namespace zell
{
namespace
{
// How many pixels a line of text in this font covers when drawn white on transparent.
int inkedPixels (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 4, 40);
    }
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    return count;
}

// One expectation row: the call text for traces, the font it made, the cached face it must use,
// and the family, height and kerning it must have.
struct FontCase
{
    const char* call;
    juce::Font font;
    juce::Typeface* expectedTypeface;
    const char* family;
    float height;
    float kerning;
};
} // namespace

TEST (EmbeddedFonts, EveryFontComesFromItsEmbeddedFileWithTheSizeRules)
{
    auto& cache = FontCache::getInstance();
    const auto interRegular = interFont (14.0f, 0);
    const auto robotoMedium = robotoCondensedFont (12.0f, 0);
    const auto robotoBold = robotoCondensedFont (12.0f, 4);
    const auto sedgwick = sedgwickFont (31.0f);
    const auto interWeights =
        std::vector<juce::Font>{ interFont (14.0f, 1), interFont (14.0f, 2), interFont (14.0f, 3) };
    ASSERT_NE (cache.inter[0], nullptr);

    // The rows show the size rules. interFont raises 11 and 12 to 12.5, keeps 13 and 14, and
    // clamps weight 7 to slot 3 and −1 to slot 0. robotoCondensedFont multiplies the height by
    // 1.355 (12 gives 16.26), adds 0.02 kerning and uses the bold face from weight 4. readoutFont
    // uses 11 for sizes 9 and 10, and 13 for sizes 12 and 13, before that factor.
    const FontCase cases[] = {
        { "interFont (14, 0)", interRegular, cache.inter[0].get(), "Inter", 14.0f, 0.0f },
        { "interFont (14, 1)", interWeights[0], cache.inter[1].get(), "Inter", 14.0f, 0.0f },
        { "interFont (14, 2)", interWeights[1], cache.inter[2].get(), "Inter", 14.0f, 0.0f },
        { "interFont (14, 3)", interWeights[2], cache.inter[3].get(), "Inter", 14.0f, 0.0f },
        { "interFont (11, 0)", interFont (11.0f, 0), cache.inter[0].get(), "Inter", 12.5f, 0.0f },
        { "interFont (12, 1)", interFont (12.0f, 1), cache.inter[1].get(), "Inter", 12.5f, 0.0f },
        { "interFont (12, 7)", interFont (12.0f, 7), cache.inter[3].get(), "Inter", 12.5f, 0.0f },
        { "interFont (13, -1)", interFont (13.0f, -1), cache.inter[0].get(), "Inter", 13.0f, 0.0f },
        { "robotoCondensedFont (12, 0)", robotoMedium, cache.robotoCondensed[0].get(), "Roboto Condensed", 16.26f,
          0.02f },
        { "robotoCondensedFont (12, 3)", robotoCondensedFont (12.0f, 3), cache.robotoCondensed[0].get(),
          "Roboto Condensed", 16.26f, 0.02f },
        { "robotoCondensedFont (12, 4)", robotoBold, cache.robotoCondensed[1].get(), "Roboto Condensed", 16.26f,
          0.02f },
        { "robotoCondensedFont (10, 0, tnum)", robotoCondensedFont (10.0f, 0, true), cache.robotoCondensed[0].get(),
          "Roboto Condensed", 13.55f, 0.02f },
        { "readoutFont (9)", readoutFont (9.0f), cache.robotoCondensed[0].get(), "Roboto Condensed", 11.0f * 1.355f,
          0.02f },
        { "readoutFont (10)", readoutFont (10.0f), cache.robotoCondensed[0].get(), "Roboto Condensed", 11.0f * 1.355f,
          0.02f },
        { "readoutFont (12)", readoutFont (12.0f), cache.robotoCondensed[0].get(), "Roboto Condensed", 13.0f * 1.355f,
          0.02f },
        { "readoutFont (13)", readoutFont (13.0f), cache.robotoCondensed[0].get(), "Roboto Condensed", 13.0f * 1.355f,
          0.02f },
        { "readoutFont (12, 5)", readoutFont (12.0f, 5), cache.robotoCondensed[1].get(), "Roboto Condensed",
          13.0f * 1.355f, 0.02f },
        { "sedgwickFont (31)", sedgwick, cache.sedgwick.get(), "Sedgwick Ave Display", 31.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        ASSERT_NE (c.expectedTypeface, nullptr);
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.expectedTypeface) << "not the embedded typeface";
        EXPECT_EQ (c.font.getTypefaceName(), juce::String (c.family));
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4f);
        EXPECT_NEAR (c.font.getExtraKerningFactor(), c.kerning, 1.0e-6f);
        EXPECT_EQ (c.font.getTypefaceStyle(), c.expectedTypeface->getStyle()) << "no synthesised style";
    }

    // The weights are four different faces, and the slots hold what the styles say.
    EXPECT_EQ (cache.inter[0]->getStyle(), juce::String ("Regular"));
    EXPECT_EQ (cache.inter[3]->getStyle(), juce::String ("Bold"));
    EXPECT_EQ (cache.robotoCondensed[0]->getStyle(), juce::String ("Medium"));
    EXPECT_EQ (cache.robotoCondensed[1]->getStyle(), juce::String ("Bold"));
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE (cache.inter[i].get(), cache.inter[j].get());
}

TEST (EmbeddedFonts, EachTypefaceIsParsedOncePerCache)
{
    // Two sizes of one weight share a single typeface object, so a new size does not cause a new
    // parse.
    const auto first = interFont (14.0f, 2).getTypefacePtr();
    const auto again = interFont (20.0f, 2).getTypefacePtr();
    EXPECT_EQ (first.get(), again.get());
    // robotoCondensedTypeface clamps its index: −3 selects slot 0 and 9 selects slot 1.
    EXPECT_EQ (robotoCondensedTypeface (0).get(), robotoCondensedTypeface (-3).get());
    EXPECT_EQ (robotoCondensedTypeface (1).get(), robotoCondensedTypeface (9).get());
    EXPECT_NE (robotoCondensedTypeface (0).get(), robotoCondensedTypeface (1).get());

    // A fresh empty slot. The later call with null data and size 0 can only return the face by
    // reusing what this slot now holds.
    juce::Typeface::Ptr slot;
    const auto resource = embeddedResource ("Inter-Bold.otf");
    ASSERT_TRUE (resource.isValid());
    const auto made = cachedTypeface (slot, resource.data, (size_t) resource.size);
    EXPECT_EQ (made.get(), slot.get());
    EXPECT_EQ (cachedTypeface (slot, nullptr, 0).get(), made.get()) << "a filled slot is not parsed again";
}

TEST (EmbeddedFonts, EveryEmbeddedFaceDrawsGlyphs)
{
    // Inter comes as OpenType with CFF outlines; the loader must draw those as well as TrueType.
    for (const auto& font : { interFont (24.0f, 0), interFont (24.0f, 3), robotoCondensedFont (18.0f, 0),
                              robotoCondensedFont (18.0f, 4), sedgwickFont (30.0f) })
    {
        SCOPED_TRACE (font.getTypefaceName() + " " + font.getTypefacePtr()->getStyle());
        // Over 100 opaque pixels and over 20 units of width only prove that glyphs exist and
        // advance.
        EXPECT_GT (inkedPixels (font, "Motes 12"), 100);
        EXPECT_GT (font.getStringWidthFloat ("Motes 12"), 20.0f);
    }
}

TEST (EmbeddedFonts, AFontMadeAfterTheCacheWasDeletedStillRenders)
{
    const auto before = interFont (24.0f, 1);
    const auto pixelsBefore = inkedPixels (before, "Quell");
    ASSERT_GT (pixelsBefore, 100);

    // What JUCE does to every DeletedAtShutdown object when its GUI shuts down.
    delete &FontCache::getInstance();

    // getInstance after the delete creates a new cache, which interFont fills again.
    const auto after = interFont (24.0f, 1);
    ASSERT_NE (FontCache::getInstance().inter[1], nullptr) << "a new cache is filled";
    EXPECT_EQ (after.getTypefacePtr().get(), FontCache::getInstance().inter[1].get());
    EXPECT_EQ (inkedPixels (after, "Quell"), pixelsBefore);
    EXPECT_EQ (inkedPixels (before, "Quell"), pixelsBefore) << "fonts made earlier keep their typeface";
}

TEST (EmbeddedResources, TheLogoIsEmbeddedUnderItsFileNameAndDecodes)
{
    const auto logo = embeddedResource ("corvel-b.png");
    ASSERT_TRUE (logo.isValid());
    const auto image = juce::ImageFileFormat::loadFrom (logo.data, (size_t) logo.size);
    ASSERT_TRUE (image.isValid());
    // The header's brand slot is 46 units wide and draws the logo at most 26 high there.
    EXPECT_LE ((double) image.getWidth() / image.getHeight(), 46.0 / 26.0);
    // An unknown name gives an invalid resource rather than data.
    EXPECT_FALSE (embeddedResource ("missing.png").isValid());
}
} // namespace zell
