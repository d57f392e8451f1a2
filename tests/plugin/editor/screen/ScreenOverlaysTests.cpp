#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "framework/editor/look/ScreenDrawing.h"
#include "plugin/editor/screen/ScreenOverlays.h"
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

// The overlays alone over black, at a pixel scale: the plot's upper part, where the beads are.
juce::Image overlaysAlone (const OverlayScene& s, float scale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (730.0f * scale), juce::roundToInt (140.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    quell::paintOverlays (g, s);
    return image;
}

// Where two pictures differ by more than a faint fringe: what one overlay adds.
std::vector<bool> inkOf (const juce::Image& with, const juce::Image& without)
{
    std::vector<bool> ink ((size_t) (with.getWidth() * with.getHeight()));
    for (int y = 0; y < with.getHeight(); ++y)
        for (int x = 0; x < with.getWidth(); ++x)
        {
            const auto p = with.getPixelAt (x, y), q = without.getPixelAt (x, y);
            ink[(size_t) (y * with.getWidth() + x)] =
                std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                            std::abs (p.getBlue() - q.getBlue()) }) > 24;
        }
    return ink;
}

// Where the caption goes, at the design size (beads 28 px down, the caption's letters in the middle
// 12 rows of its 16).
TEST (ScreenOverlays, TheCaptionSitsAtTheBandsRightEndAndStepsAsideForABeadItIsLevelWith)
{
    struct Case
    {
        const char* what;
        float fromX, toX, lineY;
        juce::Rectangle<float> expected;
    };
    const Case cases[] = {
        { "below the beads: 4 px in from To", 510.3f, 702.0f, 120.0f, { 578.0f, 102.0f, 120.0f, 16.0f } },
        { "letters just below the beads", 510.3f, 702.0f, 58.0f, { 578.0f, 40.0f, 120.0f, 16.0f } },
        { "level with the To bead", 510.3f, 702.0f, 43.1f, { 568.0f, 25.1f, 120.0f, 16.0f } },
        { "the default line, its top level", 510.3f, 702.0f, 53.0f, { 568.0f, 35.0f, 120.0f, 16.0f } },
        { "at the top: under the line", 510.3f, 702.0f, 14.0f, { 568.0f, 16.0f, 120.0f, 16.0f } },
        { "narrow band: left, 6 px from From", 640.0f, 690.0f, 120.0f, { 514.0f, 102.0f, 120.0f, 16.0f } },
        { "narrow band, level with S", 640.0f, 690.0f, 43.1f, { 506.0f, 25.1f, 120.0f, 16.0f } },
        { "room inside below the beads", 560.0f, 702.0f, 120.0f, { 578.0f, 102.0f, 120.0f, 16.0f } },
        { "no room inside level with them", 560.0f, 702.0f, 43.1f, { 426.0f, 25.1f, 120.0f, 16.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = designScene();
        s.fromX = c.fromX;
        s.toX = c.toX;
        s.thresholdY = c.lineY;
        const auto area = quell::captionArea (s);
        EXPECT_NEAR (area.getX(), c.expected.getX(), 1.0e-3f);
        EXPECT_NEAR (area.getY(), c.expected.getY(), 1.0e-3f);
        EXPECT_EQ (area.getWidth(), c.expected.getWidth());
        EXPECT_EQ (area.getHeight(), c.expected.getHeight());
    }
}

// The threshold's caption never runs into a bead or an edge's line: at every band position and
// threshold, hovered or not, at small and large sizes, none of its letters comes within a pixel and
// a half of theirs.
TEST (ScreenOverlays, TheCaptionKeepsClearOfBothBeadsAndTheirLines)
{
    struct Band
    {
        const char* what;
        float fromX, toX;
    };
    const Band bands[] = {
        { "wide, To at the plot's right edge", 510.3f, 702.0f },
        { "narrow, near the right", 640.0f, 690.0f },
        { "narrow, in the middle", 420.0f, 470.0f },
        { "From at its bottom, To a fifth above", 362.0f, 388.8f },
        { "wide, from the bottom to the top", 362.0f, 702.0f },
        { "just wide enough for the caption inside", 560.0f, 702.0f },
    };
    // From the top of the plot (the caption goes under the line there) to below the edges' reach.
    const float lines[] = {
        14.0f, 18.0f, 22.0f, 26.0f, 31.5f, 36.0f, 40.0f, 43.1f, 48.7f, 53.0f, 58.0f, 64.0f, 120.0f
    };

    for (const auto scale : { 0.75f, 1.0f, 2.0f })
        for (const auto& band : bands)
            for (const auto y : lines)
                for (const auto hot : { false, true })
                {
                    SCOPED_TRACE (juce::String (band.what) + ", line at " + juce::String (y) + (hot ? ", hot" : "") +
                                  " at " + juce::String (scale));
                    auto s = designScene();
                    s.fromX = band.fromX;
                    s.toX = band.toX;
                    s.thresholdY = y;
                    s.fromHot = s.toHot = s.thresholdHot = hot;
                    s.caption = "THRESH REL " + zell::withTypographicMinus ("-27.5");

                    auto noCaption = s;
                    noCaption.caption = {};
                    const auto captionInk = inkOf (overlaysAlone (s, scale), overlaysAlone (noCaption, scale));

                    // The edges alone: the line far off the plot and no caption, against nothing but the readout.
                    auto edges = noCaption;
                    edges.thresholdY = -1000.0f;
                    auto nothing = edges;
                    nothing.fromX = nothing.toX = -1000.0f;
                    const auto picture = overlaysAlone (edges, scale);
                    // To look at: the caption beside the To bead, and left of a narrow band beside the S bead.
                    if (scale == 2.0f && hot && y == 43.1f && (&band == &bands[0] || &band == &bands[1]))
                        zell::test::saveSnapshot (overlaysAlone (s, scale),
                                                  juce::String ("screen-caption-clear-of-the-") +
                                                      (&band == &bands[0] ? "to" : "s") + "-bead");
                    const auto edgeInk = inkOf (picture, overlaysAlone (nothing, scale));

                    const auto w = picture.getWidth(), h = picture.getHeight();
                    const auto reach = (int) std::round (1.5f * scale);
                    int touching = 0;
                    for (int py = 0; py < h; ++py)
                        for (int px = 0; px < w; ++px)
                        {
                            if (!captionInk[(size_t) (py * w + px)])
                                continue;
                            bool near = false;
                            for (int dy = -reach; dy <= reach && !near; ++dy)
                                for (int dx = -reach; dx <= reach && !near; ++dx)
                                {
                                    const auto qx = px + dx, qy = py + dy;
                                    near = qx >= 0 && qy >= 0 && qx < w && qy < h && edgeInk[(size_t) (qy * w + qx)];
                                }
                            touching += near ? 1 : 0;
                        }
                    EXPECT_EQ (touching, 0) << "caption pixels on or beside a bead or a line, caption at "
                                            << quell::captionArea (s).toString();
                }
}
} // namespace
