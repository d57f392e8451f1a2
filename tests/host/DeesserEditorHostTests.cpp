// End-to-end tests of the de-esser's editor as a host shows it: the bundle's own view attached to a
// real X window, driven by input through the X server, with audio running through the plug-in.
#include <gtest/gtest.h>

#include <cmath>

#include "bench/SibilantSignal.h"
#include "tests/host/DeesserHostSupport.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/GestureCounter.h"
#include "tests/support/GuiTestSupport.h"

namespace
{
using quell::test::loadDeesser;
using zell::test::GestureCounter;
using zell::test::HostedEditorWindow;
using zell::test::HostedPlugin;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

// Window positions at 100 %: the body starts 52 px down (the header) and the screen's plot at
// (22, 10) inside it, 680 x 284.
constexpr float plotX = 22.0f, plotY = 62.0f, plotWidth = 680.0f, plotHeight = 284.0f;

float xOf (float hz)
{
    return plotX + plotWidth * std::log (hz / 200.0f) / std::log (100.0f);
}

class DeesserEditorInHost : public quell::test::DeesserInHost
{
protected:
    // The plug-in's state with root properties changed, put back as a host restores a project.
    void restoreWithRootProperties (const juce::NamedValueSet& properties)
    {
        auto xml = HostedPlugin::chunkToXml (plugin->getPluginChunk());
        ASSERT_NE (xml, nullptr);
        for (const auto& p : properties)
            xml->setAttribute (p.name, p.value.toString());
        plugin->setPluginChunk (HostedPlugin::xmlToChunk (*xml));
    }

    juce::String rootProperty (const juce::String& name)
    {
        auto xml = HostedPlugin::chunkToXml (plugin->getPluginChunk());
        return xml == nullptr ? juce::String ("(no state)") : xml->getStringAttribute (name, "(absent)");
    }

    // Audio through the plug-in in real time while the editor runs, as a host's audio callback
    // plays it: each block once its time has come, the message loop running in between. The
    // editor's frames keep the same clock, so what it shows follows the audio however loaded the
    // machine is.
    void play (const juce::AudioBuffer<float>* signal, double seconds)
    {
        const auto blocks = (int) (seconds * sampleRate / blockSize);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int b = 0; b < blocks; ++b)
        {
            const auto due = start + 1000.0 * b * blockSize / sampleRate;
            zell::test::pumpUntil ([due] { return juce::Time::getMillisecondCounterHiRes() >= due; });
            playBlock (signal);
        }
    }

    // Plays for the given time, then on, a tenth of a second at a time, until the condition holds or
    // the patience is used up; says which.
    bool playUntil (const juce::AudioBuffer<float>* signal, double seconds, const std::function<bool()>& condition)
    {
        play (signal, seconds);
        for (int i = 0; i < zell::test::patienceMilliseconds / 100 && !condition(); ++i)
            play (signal, 0.1);
        return condition();
    }

    void playBlock (const juce::AudioBuffer<float>* signal)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        if (signal != nullptr)
        {
            const int start = (int) ((position * blockSize) % (signal->getNumSamples() - blockSize));
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, *signal, ch, start, blockSize);
        }
        ++position;
        plugin->process (block);
    }
    juce::int64 position = 0;
};

TEST_F (DeesserEditorInHost, OpensAtTheDesignSizeAndAtTheStoredScale)
{
    {
        HostedEditorWindow window (plugin->instance());
        ASSERT_NE (window.editor(), nullptr) << "the bundle should offer its own editor";
        EXPECT_EQ (window.size(), juce::Rectangle<int> (0, 0, 820, 560));
    }
    restoreWithRootProperties ({ { "uiScale", 1.5 } });
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    EXPECT_EQ (window.size(), juce::Rectangle<int> (0, 0, 1230, 840));
}

TEST_F (DeesserEditorInHost, ViewConstraintsHoldTheAspectAndTheLimits)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { 1000, 1000, { 0, 0, 1000, 683 } }, // the width changed more: the height follows it
        { 100, 100, { 0, 0, 492, 336 } },    // the smallest size
        { 5000, 4000, { 0, 0, 2460, 1680 } } // the largest size
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        window.setHostSize (c.width, c.height);
        // The view snaps to its aspect once the host stops resizing.
        zell::test::pumpUntil ([&] { return window.size() == c.expected; });
        EXPECT_EQ (window.size().toString(), c.expected.toString());
    }
}

TEST_F (DeesserEditorInHost, StateKeepsScaleAndFinishAcrossCloseSaveRestoreAndReopen)
{
    {
        HostedEditorWindow window (plugin->instance());
        ASSERT_NE (window.editor(), nullptr);
        window.setHostSize (1230, 840);
        window.waitUntil ([&] { return rootProperty ("uiScale") == "1.5"; });
    }
    EXPECT_EQ (rootProperty ("uiScale"), "1.5");
    restoreWithRootProperties ({ { "opalFinish", false } });
    const auto saved = plugin->getPluginChunk();

    // A fresh instance restored from the saved project, opened, closed and saved again.
    plugin = loadDeesser (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->setPluginChunk (saved);
    {
        HostedEditorWindow window (plugin->instance());
        ASSERT_NE (window.editor(), nullptr);
        EXPECT_EQ (window.size(), juce::Rectangle<int> (0, 0, 1230, 840));
    }
    EXPECT_EQ (rootProperty ("uiScale"), "1.5");
    EXPECT_EQ (rootProperty ("opalFinish"), "0");
}

TEST_F (DeesserEditorInHost, DraggingTheBeadsAndTheLineMovesTheirParametersInOneGestureEach)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    ASSERT_NEAR (real ("Frequency From"), 5500.0f, 0.5f);
    const float beadY = plotY + 18.0f;

    {
        GestureCounter gestures (parameter ("Frequency From"));
        const int x = juce::roundToInt (xOf (5500.0f));
        window.drag ({ x, (int) beadY }, { x + 68, (int) beadY });
        EXPECT_NEAR (real ("Frequency From") / 5500.0f, std::pow (100.0f, 0.1f), 0.01f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
    {
        // Shift: the same movement moves it by 0.15 of that.
        const float before = real ("Frequency From");
        const int x = juce::roundToInt (xOf (before));
        window.holdShift (true);
        window.drag ({ x, (int) beadY }, { x - 68, (int) beadY });
        window.holdShift (false);
        EXPECT_NEAR (before / real ("Frequency From"), std::pow (100.0f, 0.015f), 0.01f);
    }
    {
        GestureCounter gestures (parameter ("Frequency To"));
        const int x = juce::roundToInt (xOf (20000.0f));
        window.drag ({ x, (int) beadY }, { x - 68, (int) beadY });
        EXPECT_NEAR (real ("Frequency To") / 20000.0f, 1.0f / std::pow (100.0f, 0.1f), 0.01f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
    {
        // Relative detection (the default): the line at -10 relative, 10 dB below the top; 20 dB further
        // down it is -30 relative, which is the threshold -50 dB.
        ASSERT_NEAR (real ("Threshold"), -30.0f, 0.01f);
        GestureCounter gestures (parameter ("Threshold"));
        const int y = juce::roundToInt (plotY + 10.0f * plotHeight / 66.0f);
        const int x = juce::roundToInt (xOf (9000.0f));
        window.drag ({ x, y }, { x, y + juce::roundToInt (20.0f * plotHeight / 66.0f) });
        EXPECT_NEAR (real ("Threshold"), -50.0f, 0.3f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST_F (DeesserEditorInHost, DoubleClickResetsAsAGestureOfItsOwnAndTheWheelMovesTheThreshold)
{
    quell::test::setReal (*plugin, "Frequency From", 8000.0f);
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    {
        GestureCounter gestures (parameter ("Frequency From"));
        window.doubleClick ({ juce::roundToInt (xOf (8000.0f)), (int) (plotY + 18.0f) });
        window.waitUntil ([&] { return std::abs (real ("Frequency From") - 5500.0f) < 0.5f; });
        EXPECT_NEAR (real ("Frequency From"), 5500.0f, 0.5f);
        // The first press opens and closes an empty drag; the second press opens none; the reset is
        // one gesture of its own, nested in nothing.
        window.waitUntil ([&] { return gestures.ends >= 2; });
        EXPECT_EQ (gestures.begins, 2) << "a stray gesture around the double-click";
        EXPECT_EQ (gestures.ends, 2);
        EXPECT_EQ (gestures.maxDepth, 1) << "the reset should not open inside another gesture";
    }
    {
        // Anywhere on the screen, also away from the line: whole dB upwards.
        GestureCounter gestures (parameter ("Threshold"));
        window.wheel ({ 100, 250 }, 6);
        window.waitUntil ([&] { return gestures.ends >= 4 && real ("Threshold") > -30.0f + 3.5f; });
        const float threshold = real ("Threshold");
        EXPECT_GT (threshold, -30.0f + 3.5f);
        EXPECT_NEAR (threshold, std::round (threshold), 0.01f);
        EXPECT_EQ (gestures.begins, gestures.ends);
        EXPECT_GE (gestures.begins, 4);
    }
}

TEST_F (DeesserEditorInHost, ClosingTheEditorMidDragEndsTheGesture)
{
    GestureCounter gestures (parameter ("Frequency From"));
    {
        HostedEditorWindow window (plugin->instance());
        ASSERT_NE (window.editor(), nullptr);
        const int x = juce::roundToInt (xOf (5500.0f));
        window.moveTo ({ x, (int) (plotY + 18.0f) });
        window.press();
        window.moveTo ({ x + 30, (int) (plotY + 18.0f) });
        window.moveTo ({ x + 60, (int) (plotY + 18.0f) });
        window.waitUntil ([&] { return real ("Frequency From") > 5600.0f; });
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 0);
    }
    zell::test::pumpUntil ([&] { return gestures.ends > 0; });
    EXPECT_EQ (gestures.ends, 1) << "the host would stay inside the gesture";
    EXPECT_GT (real ("Frequency From"), 5600.0f);
}

// The "GR" box: 60 px into the plot, 12 down, 132 x 46.
juce::Image readoutOf (const juce::Image& window)
{
    return window.getClippedImage ({ (int) plotX + 62, (int) plotY + 14, 128, 42 }).createCopy();
}

TEST_F (DeesserEditorInHost, ReadoutShowsTheReductionWhileSibilanceRunsAndSettlesAfterIt)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    play (nullptr, 0.5);
    const auto idle = readoutOf (window.capture());

    const auto signal = zell::bench::makeSibilantPattern (sampleRate, 2);
    juce::Image running;
    EXPECT_TRUE (playUntil (&signal, 1.5,
                            [&]
                            {
                                running = readoutOf (window.capture());
                                return !zell::test::samePixels (idle, running);
                            }))
        << "the readout should show the reduction";
    zell::test::saveSnapshot (running, "host-readout-running");

    // Silence: after 1.5 s the held reduction leaves the window, within a quarter second more.
    EXPECT_TRUE (playUntil (nullptr, 1.75, [&] { return zell::test::samePixels (idle, readoutOf (window.capture())); }))
        << "the readout should settle at 0.0";
}

// Whole-editor screenshots as a host shows them, with a sibilant voice running.
TEST_F (DeesserEditorInHost, ScreenshotsAtBothScalesAndFinishes)
{
    const auto signal = zell::bench::makeSibilantPattern (sampleRate, 2);
    struct Case
    {
        double scale;
        bool purple;
        const char* name;
    };
    for (const auto& c : { Case{ 1.0, true, "host-editor-100-purple" }, Case{ 1.0, false, "host-editor-100-black" },
                           Case{ 2.0, true, "host-editor-200-purple" }, Case{ 2.0, false, "host-editor-200-black" } })
    {
        SCOPED_TRACE (c.name);
        restoreWithRootProperties ({ { "uiScale", c.scale }, { "opalFinish", c.purple } });
        HostedEditorWindow window (plugin->instance());
        ASSERT_NE (window.editor(), nullptr);
        ASSERT_EQ (window.size().getWidth(), juce::roundToInt (820 * c.scale));
        play (&signal, 1.2);
        const auto shot = window.capture();
        ASSERT_TRUE (shot.isValid());
        zell::test::saveSnapshot (shot, c.name);

        // The plate's finish shows in its colour: purple is bluer than it is red, black is grey.
        const auto plate = shot.getClippedImage (juce::Rectangle<int> (60, 470, 60, 20) * (int) c.scale);
        float red = 0.0f, blue = 0.0f;
        for (int y = 0; y < plate.getHeight(); ++y)
            for (int x = 0; x < plate.getWidth(); ++x)
            {
                red += plate.getPixelAt (x, y).getFloatRed();
                blue += plate.getPixelAt (x, y).getFloatBlue();
            }
        if (c.purple)
            EXPECT_GT (blue, red * 1.3f);
        else
            EXPECT_LT (blue, red * 1.15f);
    }
}
} // namespace
