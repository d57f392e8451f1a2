#include <gtest/gtest.h>

#include <functional>

#include "plugin/editor/ScreenOverlays.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PixelDifference.h"

namespace
{
using quell::OverlayScene;

// A stand-in for the screen: a busy backdrop (the spectrum moves under the overlays) with the
// overlays over it, from their pictures or drawn straight.
struct Plot : juce::Component
{
    Plot() { setOpaque (true); }

    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101018), 0.0f, 0.0f, juce::Colour (0xff6a5a90),
                                                 (float) getWidth(), (float) getHeight(), false));
        g.fillAll();
        g.setColour (juce::Colour (0xffd0d0e0).withAlpha (0.5f));
        for (int x = 0; x < getWidth(); x += 9)
            g.fillRect ((float) x + 0.3f, 20.0f + (float) (x % 70), 4.0f, 200.0f);
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        if (throughPictures)
            overlays.paint (g, *this, scene);
        else
            quell::paintOverlays (g, scene);
    }

    bool throughPictures = true;
    OverlayScene scene;
    quell::ScreenOverlays overlays;
};

OverlayScene designScene()
{
    OverlayScene s;
    s.plotArea = { 22.0f, 10.0f, 680.0f, 284.0f };
    s.fromX = 510.3f;
    s.toX = 702.0f;
    s.beadY = 28.0f;
    s.thresholdY = 53.03f;
    s.caption = "THRESH REL -10.0";
    s.reduction = "-8.0";
    return s;
}

// The plot in a parent at a fractional offset, drawn at a pixel scale, as the editor's scaled content is.
juce::Image draw (Plot& plot, float scale)
{
    return zell::test::drawInParent (plot, { 0, 0, 724, 310 }, { 1.3f, 0.6f }, { 730, 320 }, juce::Image::RGB, scale);
}

// Each step changes one thing the overlays show, on top of the steps before it.
struct Step
{
    const char* what;
    std::function<void (OverlayScene&)> change;
};

const std::vector<Step>& steps()
{
    static const std::vector<Step> all{
        { "as opened", [] (OverlayScene&) {} },
        { "From moved by a fraction of a pixel", [] (OverlayScene& s) { s.fromX += 0.4f; } },
        { "From moved", [] (OverlayScene& s) { s.fromX = 380.0f; } },
        { "To moved", [] (OverlayScene& s) { s.toX = 640.6f; } },
        { "From hovered", [] (OverlayScene& s) { s.fromHot = true; } },
        { "To hovered", [] (OverlayScene& s) { s.fromHot = false, s.toHot = true; } },
        { "line hovered", [] (OverlayScene& s) { s.toHot = false, s.thresholdHot = true; } },
        { "line moved", [] (OverlayScene& s) { s.thresholdY = 180.4f; } },
        { "caption's number", [] (OverlayScene& s) { s.caption = "THRESH REL -31.5"; } },
        { "line back at rest", [] (OverlayScene& s) { s.thresholdHot = false; } },
        { "readout's number", [] (OverlayScene& s) { s.reduction = "-12.5"; } },
        { "band too narrow for the caption", [] (OverlayScene& s) { s.toX = s.fromX + 40.0f; } },
        { "line at the very top", [] (OverlayScene& s) { s.thresholdY = 14.0f; } },
        { "taller plot", [] (OverlayScene& s) { s.plotArea = s.plotArea.withHeight (296.0f); } },
    };
    return all;
}

TEST (ScreenOverlays, ShowTheSamePictureAsDirectDrawingThroughEveryChangeAtEveryScale)
{
    // Pictures and direct drawing blend in different order, which may round one level apart.
    constexpr int tolerance = 2;
    for (const auto scale : { 0.6f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        Plot pictures, direct;
        direct.throughPictures = false;
        pictures.scene = direct.scene = designScene();
        juce::Image before;
        for (const auto& step : steps())
        {
            SCOPED_TRACE (step.what);
            step.change (pictures.scene);
            step.change (direct.scene);
            const auto expected = draw (direct, scale);
            EXPECT_LE (zell::test::pixelDifference (draw (pictures, scale), expected).largest, tolerance);
            // Each step is seen: a picture that missed it would show the step before.
            if (before.isValid())
            {
                EXPECT_GT (zell::test::pixelDifference (before, expected).largest, tolerance);
            }
            before = expected;
        }
    }
}

TEST (ScreenOverlays, AStillFrameDrawsNoPictureAndAChangeDrawsOnlyItsOwn)
{
    Plot plot;
    plot.scene = designScene();
    juce::Image image (juce::Image::RGB, 724, 310, true);
    const auto frame = [&]
    {
        juce::Graphics g (image);
        plot.paintEntireComponent (g, true);
    };
    frame();
    const auto drawn = plot.overlays.renders();
    EXPECT_EQ (drawn, 7) << "each overlay drawn once";
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ (plot.overlays.renders(), drawn) << "the spectrum moved, the overlays did not";

    // The readout's number changes up to four times a second; the beads and lines stay as they are.
    plot.scene.reduction = "-3.5";
    frame();
    EXPECT_EQ (plot.overlays.renders(), drawn + 1);
    plot.scene.fromHot = true;
    frame();
    EXPECT_EQ (plot.overlays.renders(), drawn + 3) << "the From edge's line and bead";
}
} // namespace
