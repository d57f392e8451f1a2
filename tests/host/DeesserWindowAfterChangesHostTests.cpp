// The de-esser's window as a host shows it, after each change a host or a user makes, against a freshly
// opened editor with the same settings: nothing the window drew before the change stays behind, and
// nothing it draws now is cut short. No audio runs, so the spectrum stays empty and the two pictures
// can agree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tests/host/DeesserHostSupport.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScopedTemporaryHome.h"

// Last: Xlib's macros clash with JUCE's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
using quell::test::loadDeesser;
using zell::test::HostedEditorWindow;
using zell::test::HostedPlugin;

// Window positions at 100 %: the body starts 52 px down and the screen's plot at (22, 10) inside it,
// 680 x 284, with the beads 18 px below its top.
constexpr float plotX = 22.0f, plotY = 62.0f, plotWidth = 680.0f, plotHeight = 284.0f;
constexpr float beadY = plotY + 18.0f;
// The line of the default threshold, -10 relative: 10 dB below the plot's top.
constexpr float lineY = plotY + 10.0f * plotHeight / 66.0f;

float xOf (float hz)
{
    return plotX + plotWidth * std::log (hz / 200.0f) / std::log (100.0f);
}

// A window position at 100 % in a window of another size.
juce::Point<int> at (float x, float y, float scale = 1.0f)
{
    return { juce::roundToInt (x * scale), juce::roundToInt (y * scale) };
}

// Past the window's right and bottom at every size: the pointer hovers nothing.
const juce::Point<int> parked{ 2540, 1780 };
// Right of the plot and left of the meter strip: the screen, with nothing there to hover.
const juce::Point<int> besideThePlot{ 712, 320 };
// Over the plot, left of the band: the spectrum's peak readout.
const juce::Point<int> overThePlot{ 200, 250 };
const juce::Point<int> toKnob{ 258, 434 };
const juce::Point<int> rangeDial{ 394, 434 };
const juce::Point<int> presetField{ 396, 25 };
const juce::Point<int> settingsButton{ 793, 24 };
const juce::Point<int> modeDropdown{ 88, 408 };

// A pixel differs when one of its channels is more than `levels` apart; the pictures agree with at most
// `pixels` such pixels. Below 100 % and above it, JUCE's renderer rounds an anti-aliased edge that lies
// on a half pixel by where the repaint began, so a knob's grip or a bead's ring repainted on its own comes
// out up to 16 levels from the same picture painted whole. What stays behind or is cut short is a bead's
// pearl ring or an edge's line against the dark screen, or the plate's finish, 100 levels and more.
constexpr int levels = 24;
constexpr int pixels = 8;

struct Difference
{
    int pixels = 0;
    int largest = 0;           // the largest channel difference of any pixel
    juce::Rectangle<int> area; // the smallest rectangle holding the differing pixels
};

int channelDifference (juce::Colour p, juce::Colour q)
{
    return std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                       std::abs (p.getBlue() - q.getBlue()) });
}

Difference difference (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    if (a.getBounds() != b.getBounds())
    {
        d.pixels = std::max (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
        d.largest = 255;
        d.area = a.getBounds().getUnion (b.getBounds());
        return d;
    }
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto most = channelDifference (da.getPixelColour (x, y), db.getPixelColour (x, y));
            d.largest = std::max (d.largest, most);
            if (most <= levels)
                continue;
            d.area = d.pixels == 0 ? juce::Rectangle<int> (x, y, 1, 1) : d.area.getUnion ({ x, y, 1, 1 });
            ++d.pixels;
        }
    return d;
}

bool agree (const juce::Image& a, const juce::Image& b)
{
    return a.isValid() && b.isValid() && difference (a, b).pixels <= pixels;
}

// The second picture dimmed, with the pixels that differ from the first in red: where to look.
juce::Image differenceMap (const juce::Image& a, const juce::Image& b)
{
    auto map = b.createCopy();
    for (int y = 0; y < map.getHeight(); ++y)
        for (int x = 0; x < map.getWidth(); ++x)
        {
            const auto q = b.getPixelAt (x, y);
            map.setPixelAt (x, y,
                            channelDifference (a.getPixelAt (x, y), q) > levels ? juce::Colours::red
                                                                                : q.withMultipliedBrightness (0.4f));
        }
    return map;
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Runs the window's loop for a while, as a user takes a moment between two actions.
void pause (HostedEditorWindow& window, double milliseconds)
{
    const auto until = now() + milliseconds;
    window.waitUntil ([until] { return now() > until; });
}

// The window's picture at rest (every animation ended, the 4 Hz polls run), or sooner the first that
// enough takes.
juce::Image steadyPicture (HostedEditorWindow& window, const std::function<bool (const juce::Image&)>& enough = {})
{
    juce::Image picture;
    EXPECT_TRUE (window.stillPicture (picture, enough)) << "the window should come to rest";
    return picture;
}

// What a host or a user does, and where the pointer rests afterwards (away from the window when
// nowhere).
struct Change
{
    Change (const char* what, std::function<void (HostedEditorWindow&)> doIt,
            std::optional<juce::Point<int>> pointerAfter = {})
        : name (what)
        , make (std::move (doIt))
        , pointer (pointerAfter)
    {
    }

    const char* name;
    std::function<void (HostedEditorWindow&)> make;
    std::optional<juce::Point<int>> pointer;
};

// One host for a whole suite, which makes its changes in order, each on the editor opened fresh after
// the one before.
class DeesserWindowAfterChanges : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<zell::test::ScopedTemporaryHome>();
        plugin = loadDeesser (48000.0, 480);
    }

    static void TearDownTestSuite()
    {
        plugin.reset();
        home.reset();
    }

    void SetUp() override { ASSERT_NE (plugin, nullptr); }

    static juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        auto* p = plugin->findParameter (name);
        EXPECT_NE (p, nullptr) << name;
        return *p;
    }

    static float real (const juce::String& name) { return quell::test::realValue (name, parameter (name).getValue()); }

    // As host automation sets it.
    static std::function<void (HostedEditorWindow&)> host (const char* name, float value)
    {
        return [name, value] (HostedEditorWindow&) { quell::test::setReal (*plugin, name, value); };
    }

    // The plug-in's state with parameters (by ID, in real units) and root properties changed, restored as
    // a host loads a project.
    static std::function<void (HostedEditorWindow&)> project (std::vector<std::pair<const char*, float>> values,
                                                              juce::NamedValueSet properties = {})
    {
        return [values, properties] (HostedEditorWindow&)
        {
            auto xml = HostedPlugin::chunkToXml (plugin->getPluginChunk());
            ASSERT_NE (xml, nullptr);
            for (const auto& p : properties)
                xml->setAttribute (p.name, p.value.toString());
            for (const auto& [id, value] : values)
            {
                auto* param = xml->getChildByAttribute ("id", id);
                ASSERT_NE (param, nullptr) << id;
                param->setAttribute ("value", value);
            }
            plugin->setPluginChunk (HostedPlugin::xmlToChunk (*xml));
        };
    }

    // The pointer comes from a little way off and rests there a moment before it arrives, as a user's does.
    static std::function<void (HostedEditorWindow&)> hover (juce::Point<int> target, juce::Point<int> from)
    {
        return [target, from] (HostedEditorWindow& w)
        {
            w.moveTo (from);
            pause (w, 200.0);
            w.moveTo (target);
        };
    }

    static std::function<void (HostedEditorWindow&)> size (int width, int height)
    {
        return [width, height] (HostedEditorWindow& w) { w.setHostSize (width, height); };
    }

    // Opens a menu or a panel with a click of the button, waits until it shows, and closes it again with a
    // click in the window away from the controls, which the pointer stays at.
    static void openAndClose (HostedEditorWindow& w, juce::Point<int> opener, int button,
                              const std::function<void()>& whileOpen = {})
    {
        w.moveTo (besideThePlot);
        const auto before = w.captureAsSeen();
        w.moveTo (opener);
        w.press (button);
        w.release (button);
        ASSERT_TRUE (w.waitUntil ([&] { return !zell::test::samePixels (w.captureAsSeen(), before); }))
            << "it should open";
        // JUCE's menus take no click in their first 250 ms, and a user's next click comes later.
        pause (w, 300.0);
        if (whileOpen)
            whileOpen();
        w.click (besideThePlot);
    }

    static void runThrough (const std::vector<Change>& changes)
    {
        auto window = std::make_unique<HostedEditorWindow> (plugin->instance());
        ASSERT_NE (window->editor(), nullptr);
        window->moveTo (parked);
        steadyPicture (*window);
        for (size_t i = 0; i < changes.size(); ++i)
        {
            const auto& change = changes[i];
            SCOPED_TRACE (change.name);
            change.make (*window);
            window->moveTo (change.pointer.value_or (parked));
            const auto kept = steadyPicture (*window);

            // A freshly opened editor, with the pointer brought to the same place, painted whole.
            window.reset();
            window = std::make_unique<HostedEditorWindow> (plugin->instance());
            ASSERT_NE (window->editor(), nullptr);
            window->moveTo (parked);
            if (change.pointer)
            {
                // The hover the pointer brings is a change as well: the whole view painted once more
                // shows all of it.
                window->moveTo (*change.pointer);
                steadyPicture (*window);
                window->coverAndUncover();
            }
            const auto fresh = steadyPicture (*window, [&] (const juce::Image& shot) { return agree (kept, shot); });

            const auto d = difference (kept, fresh);
            EXPECT_LE (d.pixels, pixels) << d.pixels << " pixels differ, by up to " << d.largest << " levels, within "
                                         << d.area.toString();
            if (d.pixels > pixels)
            {
                const auto name = juce::String ("host-after-change-") +
                                  ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
                                  juce::String ((int) i + 1);
                zell::test::saveSnapshot (kept, name + "-kept");
                zell::test::saveSnapshot (fresh, name + "-fresh");
                if (kept.getBounds() == fresh.getBounds())
                    zell::test::saveSnapshot (differenceMap (kept, fresh), name + "-where");
            }
        }
    }

    static inline std::unique_ptr<zell::test::ScopedTemporaryHome> home;
    static inline std::unique_ptr<HostedPlugin> plugin;
};

// Three suites, so they run side by side: each pays for one host.
class DeesserWindowAfterHostChanges : public DeesserWindowAfterChanges
{
};
class DeesserWindowAfterUserInput : public DeesserWindowAfterChanges
{
};
class DeesserWindowAfterResizing : public DeesserWindowAfterChanges
{
};

TEST_F (DeesserWindowAfterHostChanges, ShowsWhatAFreshlyOpenedEditorShows)
{
    runThrough ({
        { "To at its bottom, drawn at 1.2 x From", host ("Frequency To", 3000.0f) },
        { "To at its top, the plot's right edge", host ("Frequency To", 20000.0f) },
        { "To in the middle", host ("Frequency To", 9000.0f) },
        { "From at its bottom", host ("Frequency From", 2000.0f) },
        { "From at its top, To drawn above it", host ("Frequency From", 16000.0f) },
        { "From in the middle", host ("Frequency From", 5500.0f) },
        { "To back at its top", host ("Frequency To", 20000.0f) },
        { "threshold at its top, its caption under the line", host ("Threshold", 0.0f) },
        { "threshold at its bottom", host ("Threshold", -60.0f) },
        { "threshold level with the To bead", host ("Threshold", -20.0f) },
        { "Absolute detection", host ("Detection", 0.0f) },
        { "Absolute threshold at its top", host ("Threshold", 0.0f) },
        { "Absolute threshold at its bottom", host ("Threshold", -60.0f) },
        { "Absolute threshold in the middle", host ("Threshold", -30.0f) },
        { "Relative detection", host ("Detection", 1.0f) },
        { "Wide Band", host ("Mode", 1.0f) },
        { "Split Band", host ("Mode", 0.0f) },
        { "a project with a lower To",
          project ({ { "frequency", 4000.0f }, { "frequencyHigh", 12000.0f }, { "threshold", -40.0f } }) },
        { "a project in the black finish",
          project ({ { "frequencyHigh", 20000.0f }, { "threshold", -22.0f } }, { { "opalFinish", false } }) },
        { "a project in the purple finish", project ({}, { { "opalFinish", true } }) },
    });
}

// With To at the plot's edge and the threshold high, the caption's number changing changes nothing
// inside the To bead's disc above the line: the caption runs clear of the bead.
TEST_F (DeesserWindowAfterHostChanges, TheThresholdCaptionKeepsClearOfTheToBead)
{
    for (const auto& [name, value] : { std::pair ("Frequency From", 5500.0f), std::pair ("Frequency To", 20000.0f),
                                       std::pair ("Detection", 1.0f), std::pair ("Threshold", -20.0f) })
        quell::test::setReal (*plugin, name, value);
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.moveTo (parked);
    const auto before = steadyPicture (window); // "THRESH REL -6.7", level with the bead
    quell::test::setReal (*plugin, "Threshold", -21.0f);
    const auto after = steadyPicture (window); // "THRESH REL -7.0"
    zell::test::saveSnapshot (after, "host-caption-beside-the-to-bead");

    // The bead's disc, reached by its hovered size, down to just above the dashed line (which runs
    // under the bead's lower edge at this height).
    const juce::Point<float> bead (xOf (20000.0f), beadY);
    const auto lineTop = juce::roundToInt (plotY + 6.67f * plotHeight / 66.0f) - 2;
    int inDisc = 0, inCaption = 0;
    for (int y = (int) bead.y - 14; y < lineTop; ++y)
        for (int x = (int) bead.x - 14; x <= (int) bead.x + 14; ++x)
            if (channelDifference (before.getPixelAt (x, y), after.getPixelAt (x, y)) > levels)
                ++(juce::Point<float> ((float) x, (float) y).getDistanceFrom (bead) < 13.0f ? inDisc : inCaption);
    for (int y = (int) bead.y - 14; y < lineTop; ++y)
        for (int x = (int) bead.x - 140; x < (int) bead.x - 14; ++x)
            inCaption += channelDifference (before.getPixelAt (x, y), after.getPixelAt (x, y)) > levels ? 1 : 0;
    EXPECT_GT (inCaption, 20) << "the caption's number should have changed beside the bead";
    EXPECT_EQ (inDisc, 0) << "the caption runs into the To bead";
}

TEST_F (DeesserWindowAfterUserInput, ShowsWhatAFreshlyOpenedEditorShows)
{
    const auto toBead = at (xOf (20000.0f), beadY), sBead = at (xOf (5500.0f), beadY);
    const auto onTheLine = at (xOf (9000.0f), lineY);
    runThrough ({
        { "a wheel notch down on the To knob",
          [] (HostedEditorWindow& w)
          {
              w.wheel (toKnob, -1);
              ASSERT_TRUE (w.waitUntil ([] { return real ("Frequency To") < 19990.0f; }));
          },
          toKnob },
        { "a wheel notch up on the To knob, back at the plot's edge",
          [] (HostedEditorWindow& w)
          {
              w.wheel (toKnob, 1);
              ASSERT_TRUE (w.waitUntil ([] { return real ("Frequency To") > 19990.0f; }));
          },
          toKnob },
        { "the To bead hovered", hover (toBead, toBead - juce::Point<int> (24, 0)), toBead },
        { "the To bead left for the screen", hover (besideThePlot, besideThePlot), besideThePlot },
        { "the S bead hovered", hover (sBead, sBead - juce::Point<int> (24, 0)), sBead },
        { "the S bead left for outside the window", hover (parked, parked) },
        { "the line hovered", hover (onTheLine, onTheLine - juce::Point<int> (0, 24)), onTheLine },
        { "the line left for the plot", hover (overThePlot, overThePlot), overThePlot },
        { "the To bead dragged in",
          [=] (HostedEditorWindow& w) { w.drag (toBead, toBead - juce::Point<int> (100, 0)); },
          toBead - juce::Point<int> (100, 0) },
        // Each step moves the value: the last one reaches the top, where the bead stops.
        { "the To bead dragged out to the plot's edge",
          [=] (HostedEditorWindow& w)
          {
              w.drag (toBead - juce::Point<int> (100, 0), toBead + juce::Point<int> (10, 0));
              ASSERT_GT (real ("Frequency To"), 19990.0f);
          },
          toBead + juce::Point<int> (10, 0) },
        { "the S bead dragged", [=] (HostedEditorWindow& w) { w.drag (sBead, sBead + juce::Point<int> (60, 0)); },
          sBead + juce::Point<int> (60, 0) },
        { "the line dragged down",
          [=] (HostedEditorWindow& w) { w.drag (onTheLine, onTheLine + juce::Point<int> (0, 40)); },
          onTheLine + juce::Point<int> (0, 40) },
        { "the wheel on the screen", [] (HostedEditorWindow& w) { w.wheel (overThePlot, 3); }, overThePlot },
        { "the S bead reset by a double-click",
          [] (HostedEditorWindow& w)
          {
              w.doubleClick (at (xOf (real ("Frequency From")), beadY));
              ASSERT_TRUE (w.waitUntil ([] { return std::abs (real ("Frequency From") - 5500.0f) < 1.0f; }));
          } },
        { "a preset with a lower To loaded in the browser",
          [] (HostedEditorWindow& w)
          {
              openAndClose (w, presetField, 1,
                            [&w]
                            {
                                w.focusPluginWindow();
                                for (const auto key : { XK_z, XK_i, XK_n, XK_g })
                                    w.typeKey (key);
                                // The only match, below its section's header.
                                w.click ({ 300, 98 + 28 + 14 });
                                ASSERT_TRUE (
                                    w.waitUntil ([] { return std::abs (real ("Frequency To") - 14000.0f) < 1.0f; }));
                            });
          },
          besideThePlot },
        { "the settings menu opened and closed", [] (HostedEditorWindow& w) { openAndClose (w, settingsButton, 1); },
          besideThePlot },
        { "the Mode drop-down opened and closed", [] (HostedEditorWindow& w) { openAndClose (w, modeDropdown, 1); },
          besideThePlot },
        { "a knob's menu opened and closed", [] (HostedEditorWindow& w) { openAndClose (w, rangeDial, 3); },
          besideThePlot },
    });
}

TEST_F (DeesserWindowAfterResizing, ShowsWhatAFreshlyOpenedEditorShows)
{
    const auto toBead = [] (float scale) { return at (xOf (20000.0f), beadY, scale); };
    const auto besideTheBead = [] (float scale) { return at (xOf (20000.0f) - 24.0f, beadY, scale); };
    // A knob's name and value repainted on their own, where its corner falls on half device pixels.
    const auto notchOnTheToKnob = [] (float scale)
    { return [scale] (HostedEditorWindow& w) { w.wheel (at ((float) toKnob.x, (float) toKnob.y, scale), -1); }; };
    runThrough ({
        { "60 %", size (492, 336) },
        { "To in the middle at 60 %", host ("Frequency To", 9000.0f) },
        { "a wheel notch on the To knob at 60 %", notchOnTheToKnob (0.6f) },
        { "To at its top at 60 %", host ("Frequency To", 20000.0f) },
        { "the To bead hovered at 60 %", hover (toBead (0.6f), besideTheBead (0.6f)), toBead (0.6f) },
        { "the To bead left at 60 %", hover (besideTheBead (0.6f), besideTheBead (0.6f)), besideTheBead (0.6f) },
        { "75 %", size (615, 420) },
        { "To in the middle at 75 %", host ("Frequency To", 9000.0f) },
        { "a wheel notch on the To knob at 75 %", notchOnTheToKnob (0.75f) },
        { "To at its top at 75 %", host ("Frequency To", 20000.0f) },
        { "the To bead hovered at 75 %", hover (toBead (0.75f), besideTheBead (0.75f)), toBead (0.75f) },
        { "the To bead left at 75 %", hover (besideTheBead (0.75f), besideTheBead (0.75f)), besideTheBead (0.75f) },
        { "150 %", size (1230, 840) },
        { "a wheel notch on the To knob at 150 %", notchOnTheToKnob (1.5f) },
        { "To at its top at 150 %", host ("Frequency To", 20000.0f) },
        { "200 %", size (1640, 1120) },
        { "To in the middle at 200 %", host ("Frequency To", 9000.0f) },
        { "To at its top at 200 %", host ("Frequency To", 20000.0f) },
        { "the To bead hovered at 200 %", hover (toBead (2.0f), besideTheBead (2.0f)), toBead (2.0f) },
        { "300 %, To in the middle",
          [] (HostedEditorWindow& w)
          {
              w.setHostSize (2460, 1680);
              quell::test::setReal (*plugin, "Frequency To", 9000.0f);
          } },
        { "To at its top at 300 %", host ("Frequency To", 20000.0f) },
        { "100 %", size (820, 560) },
    });
}
} // namespace
