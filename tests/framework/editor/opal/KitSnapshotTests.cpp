// Pictures of the drawing kit as a user sees it, saved under <build>/snapshots for a person to
// look at: a control plate with glass wells, values and engraved labels in both finishes, and a
// display screen with its guide lines, beads and readout, each at 100 % and 200 %.
#include <gtest/gtest.h>

#include "framework/editor/look/ImageCacheScale.h"
#include "framework/editor/look/Palette.h"
#include "framework/editor/look/ScreenDrawing.h"
#include "framework/editor/look/ScreenLabels.h"
#include "framework/editor/look/opal/GlassPrimitives.h"
#include "framework/editor/look/opal/PlateCache.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::opal
{
namespace
{
// Draws a plate in the chosen finish, with five labelled value wells and a chooser well, using the
// kit's functions as an editor face would; the test sets finish before rendering.
struct PlateScene : juce::Component
{
    // A member, so every paint of this scene passes paintPlate the same cache.
    PlateCache cache;
    Finish finish = Finish::purple;

    void paint (juce::Graphics& g) override
    {
        // Filling with ink first gives the area around the plate a colour that does not depend on
        // the finish, which the corner check at (2, 2) relies on.
        g.fillAll (palette::ink);
        const juce::Rectangle<int> plate{ 40, 40, 680, 150 };
        paintPlate (cache, g, *this, plate, (int) finish, 7);

        struct Well
        {
            const char* label;
            const char* value;
            const char* unit;
        };
        const Well wells[] = {
            { "Threshold", "-24.0", "dB" }, { "Range", "12.0", "dB" },    { "Release", "60", "ms" },
            { "From", "5.50", "kHz" },      { "Lookahead", "2.0", "ms" },
        };
        for (int i = 0; i < 5; ++i)
        {
            // Wells are 100 wide on a 126 pitch from x = 70, so the fifth spans 574 to 674, inside
            // the plate's right edge at 720.
            const auto x = 70.0f + (float) i * 126.0f;
            const juce::Rectangle<float> well{ x, 96.0f, 100.0f, 30.0f };
            // Labels are centred over each well at y = 82, above the well's top at 96.
            paintEngravedLabel (g, wells[i].label, well.getCentreX(), 82.0f, 10.0f, 0.9f, 100.0f);
            paintGlassWell (g, well, finish);
            drawValueText (g, well, withTypographicMinus (wells[i].value), 15.0f, wells[i].unit, 1.0f,
                           juce::Justification::centred, palette::mist);
        }

        const juce::Rectangle<float> chooser{ 70.0f, 146.0f, 226.0f, 26.0f };
        paintGlassWell (g, chooser, finish);
        drawValueText (g, chooser.reduced (10.0f, 0.0f), "Split Band", 13.0f, {}, 1.0f,
                       juce::Justification::centredLeft, palette::mist);
        // The Mode label is centred 40 px right of the chooser's right edge at 296, at x = 336.
        paintEngravedLabel (g, "Mode", chooser.getRight() + 40.0f, 164.0f, 9.0f, 0.7f, 0.0f);
    }
};

// Draws a display screen: a cached background rendered at device scale, then guide lines, tick
// labels, beads and a readout on top.
struct ScreenScene : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        // As the editor's screen draws it: rendered at the device's scale, then copied.
        const auto scale = imageCacheScale (g, *this, 1.0f, 4.0f);
        // The background is sized by scale, for example 1360 x 480 for the 680 x 240 scene when
        // scale is 2; the transform maps scene coordinates onto it.
        juce::Image background (juce::Image::RGB, juce::roundToInt (area.getWidth() * scale),
                                juce::roundToInt (area.getHeight() * scale), false);
        paintRingBackground (background, juce::AffineTransform::scale (scale), area);
        drawCachedImage (g, *this, background, {}, scale);

        for (auto x : { 120.0f, 260.0f, 400.0f, 540.0f })
            drawDottedLine (g, { x, 16.0f, x, area.getBottom() - 28.0f }, 0.35f);
        // The dashed line at y = 96.5 is the threshold line that the beads at x = 260 and 400 sit
        // on.
        drawDashedLine (g, { 0.0f, 96.5f, area.getRight(), 96.5f }, 0.7f, 6.0f, 4.0f);

        const char* ticks[] = { "1k", "2k", "5k", "10k" };
        for (int i = 0; i < 4; ++i)
            drawScreenText (g, ticks[i], { 100.0f + (float) i * 140.0f, area.getBottom() - 24.0f, 40.0f, 16.0f }, 0.55f,
                            10.0f, juce::Justification::centred, 3);
        drawScreenText (g, withTypographicMinus ("-30 dB"), { 8.0f, 78.0f, 80.0f, 16.0f }, 0.7f, 10.0f,
                        juce::Justification::centredLeft, 3);

        // This bead at (260, 96.5) is the one the test samples for brightness.
        drawBead (g, { 260.0f, 96.5f }, 9.0f, false, {}, 0.0f);
        drawBead (g, { 400.0f, 96.5f }, 9.0f, true, {}, 0.0f);
        drawBead (g, { 540.0f, 150.0f }, 9.0f, false, "S", 0.0f);

        drawReadoutBox (g, { area.getRight() - 250.0f, 16.0f, 230.0f, 46.0f }, "GAIN REDUCTION",
                        withTypographicMinus ("-6.2"), "dB");
    }
};

TEST (KitSnapshots, APlateWithGlassWellsInBothFinishesAt100And200Percent)
{
    // Holds each finish's 100 % render, indexed by the finish's int value, for the comparisons
    // after the loop.
    juce::Image faces[2];
    for (auto finish : { Finish::purple, Finish::black })
    {
        PlateScene scene;
        scene.finish = finish;
        scene.setSize (760, 230);
        for (auto scale : { 1.0f, 2.0f })
        {
            const auto image = test::renderComponent (scene, scale);
            const auto name = juce::String ("kit-plate-") + (finish == Finish::purple ? "purple" : "black") + "-" +
                              juce::String (juce::roundToInt (scale * 100.0f));
            // The file that saveSnapshot returns must exist, so a failed write fails the test.
            EXPECT_TRUE (test::saveSnapshot (image, name).existsAsFile());
            if (scale == 1.0f)
                faces[(int) finish] = image;
        }
    }

    // The face is opaque, and the finishes differ where there is plate and agree where there is none.
    EXPECT_EQ (faces[1].getPixelAt (380, 70).getAlpha(), 255);
    // (380, 70) lies inside the plate (x 40 to 720, y 40 to 190) but above the labels and wells,
    // while (2, 2) is in the ink margin.
    EXPECT_NE (faces[0].getPixelAt (380, 70), faces[1].getPixelAt (380, 70));
    EXPECT_EQ (faces[0].getPixelAt (2, 2), faces[1].getPixelAt (2, 2));
}

TEST (KitSnapshots, AScreenWithGuideLinesBeadsAndAReadoutAt100And200Percent)
{
    ScreenScene scene;
    scene.setSize (680, 240);
    for (auto scale : { 1.0f, 2.0f })
    {
        const auto image = test::renderComponent (scene, scale);
        EXPECT_TRUE (test::saveSnapshot (image, "kit-screen-" + juce::String (juce::roundToInt (scale * 100.0f)))
                         .existsAsFile());
        // The sample point scales with the render, so it hits the same bead at both sizes, for
        // example (520, 193) at 200 %.
        EXPECT_GT (image.getPixelAt (juce::roundToInt (260 * scale), juce::roundToInt (96.5f * scale)).getBrightness(),
                   0.7f)
            << "a silver bead on the threshold line";
    }
}
} // namespace
} // namespace zell::opal
