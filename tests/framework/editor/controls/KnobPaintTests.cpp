/*
 * Renders a knob bound to the test processor's "gain" parameter into an offscreen image and checks
 * pixel brightness at points worked out from the dial's geometry: the pointer's direction over its
 * sweep, eleven tick dots, and dimming when disabled. A second group checks that a knob which has
 * already painted shows the same pixels as a newly made one after each change of value, hover,
 * size and scale. Each test sets the value through the parameter, then steps updateFrame with
 * rising times so the glide reaches its target before painting.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "framework/editor/controls/Knob.h"
#include "tests/support/EditorTestProcessor.h"
#include "tests/support/GuiTestSupport.h"

namespace zell::test
{
namespace
{
// The knob drawn on black at a device scale of 2, the way the editor draws it at 200 %.
struct Rendered
{
    // Pixel size is the logical size times the scale, rounded, so a 60 x 86 knob at 2 gives a 120
    // x 172 image.
    explicit Rendered (Knob& knob, float scale = 2.0f)
        : image (juce::Image::ARGB, juce::roundToInt ((float) knob.getWidth() * scale),
                 juce::roundToInt ((float) knob.getHeight() * scale), true)
        , scale (scale)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // The transform comes after the black fill, so the knob paints in its own logical
        // coordinates.
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paintEntireComponent (g, false);
    }

    float brightness (juce::Point<float> p) const
    {
        // Maps a logical point to the nearest pixel by the same scale used for painting.
        return image.getPixelAt (juce::roundToInt (p.x * scale), juce::roundToInt (p.y * scale)).getBrightness();
    }

    juce::Image image;
    float scale;
};

class KnobRenderingTest : public ::testing::Test
{
protected:
    KnobRenderingTest() { knob.setBounds (0, 0, 60, 86); }

    void show (float normalised)
    {
        processor.parameter ("gain").setValueNotifyingHost (normalised);
        // Frame times must keep rising for the animation to advance.
        knob.updateFrame (1.0);
        knob.updateFrame (2.0);
        knob.updateFrame (3.0); // let the glide arrive
    }

    // The dial's centre and the top face's radius for the 60 x 86 size: (30, 38.5) and 47 / 2 / 1.45.
    const juce::Point<float> centre{ 30.0f, 38.5f };
    const float radius = 47.0f / 2.0f / 1.45f;

    EditorTestProcessor processor;
    Knob knob{ processor.parameter ("gain"), &processor.undoManager, "Threshold" };
};

TEST_F (KnobRenderingTest, ThePointerSweeps270DegreesFromLowerLeftThroughUpToLowerRight)
{
    struct Case
    {
        float value, degrees;
    };
    // Each value maps linearly onto -135..135 degrees, e.g. 0.25 gives -135 + 0.25 * 270 = -67.5.
    const Case cases[] = { { 0.0f, -135.0f }, { 0.25f, -67.5f }, { 0.5f, 0.0f }, { 0.75f, 67.5f }, { 1.0f, 135.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("value ") + juce::String (c.value));
        show (c.value);
        const Rendered r (knob);
        const auto along = [&] (float degrees, float distance)
        {
            const auto theta = juce::degreesToRadians (degrees);
            // Zero degrees points straight up, so y takes -cos because screen y grows downward.
            return centre + juce::Point<float> (std::sin (theta), -std::cos (theta)) * distance;
        };
        // The black pointer runs along the value's direction; the pearl face is bright elsewhere.
        EXPECT_LT (r.brightness (along (c.degrees, radius * 0.6f)), 0.25f);
        EXPECT_GT (r.brightness (along (c.degrees + 180.0f, radius * 0.6f)), 0.6f);
        EXPECT_GT (r.brightness (along (c.degrees + 90.0f, radius * 0.6f)), 0.45f);
    }
}

TEST_F (KnobRenderingTest, ElevenTickDotsWithBrighterEndsAndMiddle)
{
    show (0.5f);
    const Rendered r (knob, 4.0f);
    const auto lift = std::max (0.16f * radius, 3.0f);
    float brightness[11] = {};
    for (int i = 0; i <= 10; ++i)
    {
        // Dots are spaced 27 degrees apart: dot 0 at -135, dot 5 at 0, dot 10 at 135.
        const auto phi = juce::degreesToRadians (27.0f * (float) i - 135.0f);
        // Dots sit at 1.37 face radii, moved down by half the lift; with a radius near 16.2, 0.16
        // * radius is about 2.6, so the lift is the 3 px floor.
        const juce::Point<float> dot{ centre.x + 1.37f * radius * std::sin (phi),
                                      centre.y + lift * 0.5f - 1.37f * radius * std::cos (phi) };
        brightness[i] = r.brightness (dot);
    }

    for (int i = 0; i <= 10; ++i)
    {
        SCOPED_TRACE ("dot " + juce::String (i));
        // Dots 0, 5 and 10 are the major ones.
        if (i % 5 == 0)
        {
            // The knob's shadow falls over the lower right dots, so each major dot is compared with
            // its neighbours.
            for (const auto neighbour : { i - 1, i + 1 })
                if (neighbour >= 0 && neighbour <= 10)
                {
                    EXPECT_GT (brightness[i], brightness[neighbour] + 0.1f);
                }
        }
        else if (i < 8)
        {
            // Dots 8 and 9 are skipped because the shadow darkens them.
            EXPECT_NEAR (brightness[i], 0.38f * 0.95f, 0.05f) << "a minor dot at 0.38";
        }
    }
}

TEST_F (KnobRenderingTest, ADisabledKnobIsDrawnAtReducedOpacity)
{
    show (0.5f);
    // At 0.5 the pointer points up, so a point half a radius to the left lies on bare face.
    const auto face = centre + juce::Point<float> (-radius * 0.5f, 0.0f);
    const auto enabled = Rendered (knob).brightness (face);
    knob.setEnabled (false);
    const auto disabled = Rendered (knob).brightness (face);
    EXPECT_GT (enabled, 0.7f);
    EXPECT_NEAR (disabled, enabled * 0.4f, 0.08f);
}
} // namespace
} // namespace zell::test

namespace zell::test
{
namespace
{
void hover (Knob& knob)
{
    // The hover event has an empty position and a click count of 1; only entering matters here.
    const auto now = juce::Time::getCurrentTime();
    knob.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation,
                                       juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                       juce::MouseInputSource::defaultTiltY, &knob, &knob, now, {}, now, 1, false));
}

// A knob that has painted before shows what a knob painting for the first time shows: its layers of
// still parts and of the turning face follow every change of value, hover, size and scale.
TEST (KnobLayer, AWarmKnobDrawsWhatAFreshOneDrawsAfterEveryChange)
{
    EditorTestProcessor processor;
    auto& parameter = processor.parameter ("gain");
    Knob warm{ parameter, &processor.undoManager, "Threshold" };
    double now = 0.0;
    // The shared clock keeps frame times rising across both knobs.
    const auto settle = [&now] (Knob& knob)
    {
        for (int i = 0; i < 60; ++i)
            knob.updateFrame (now += 0.1); // the glide arrives
    };
    bool hovered = false;
    const auto compare = [&] (juce::Rectangle<int> bounds, float scale)
    {
        settle (warm);
        // Built from the same parameter, the fresh knob starts at the current value and has never
        // painted.
        Knob fresh{ parameter, &processor.undoManager, "Threshold" };
        fresh.setBounds (bounds);
        if (hovered)
            hover (fresh);
        settle (fresh);
        EXPECT_TRUE (samePixels (Rendered (warm, scale).image, Rendered (fresh, scale).image));
    };

    warm.setBounds (0, 0, 60, 86);
    parameter.setValueNotifyingHost (0.2f);
    settle (warm);
    // This paint warms the knob before any change; its image is not needed.
    Rendered (warm, 2.0f);
    {
        SCOPED_TRACE ("a new value");
        parameter.setValueNotifyingHost (0.7f);
        compare ({ 0, 0, 60, 86 }, 2.0f);
    }
    {
        SCOPED_TRACE ("a hover");
        hovered = true;
        hover (warm);
        compare ({ 0, 0, 60, 86 }, 2.0f);
    }
    {
        SCOPED_TRACE ("a new size");
        warm.setBounds (0, 0, 68, 118);
        compare ({ 0, 0, 68, 118 }, 2.0f);
    }
    {
        SCOPED_TRACE ("a new scale");
        // Only the device scale changes; the bounds stay as set in the previous step.
        compare ({ 0, 0, 68, 118 }, 1.5f);
    }
}
} // namespace
} // namespace zell::test
