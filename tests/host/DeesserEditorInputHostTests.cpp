// The de-esser's editor as a host shows it, driven as a user drives it: wheel notches, popup menus
// and the keyboard, each through the X server into the bundle's own window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "tests/host/DeesserHostSupport.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/GuiTestSupport.h"

// Last: Xlib's macros clash with JUCE's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
using zell::test::HostedEditorWindow;

// Window positions at 100 %. The plate's knobs are 68 px apart from the From knob's centre; their
// dials are drawn one pixel above the dial square's centre.
constexpr float firstKnobX = 190.0f, knobSpacing = 68.0f, dialY = 432.5f;
const juce::Point<int> rangeDial{ 394, 434 };
const juce::Point<int> awayFromControls{ 300, 200 }; // over the screen's plot, left of the band
const juce::Point<int> modeDropdown{ 88, 408 };
const juce::Point<int> settingsButton{ 793, 24 };
// The plate's knobs, left to right.
constexpr int plateKnobs = 7;
const char* const plateKnobNames[plateKnobs] = { "Frequency From", "Frequency To", "Threshold",  "Range",
                                                 "Release",        "Lookahead",    "Stereo Link" };

juce::Point<float> dialCentre (int knobIndex)
{
    return { firstKnobX + knobSpacing * (float) knobIndex, dialY };
}

class DeesserEditorInput : public quell::test::DeesserInHost
{
protected:
    // Waits until the parameter shows the value; says whether it did.
    bool reaches (HostedEditorWindow& window, const juce::String& name, float value)
    {
        return window.waitUntil ([&] { return std::abs (real (name) - value) < 0.01f; });
    }
};

//==============================================================================
// Each click of the wheel (X buttons 4 and 5) is one notch and moves one step: up, down, and the
// first notch after turning back.
TEST_F (DeesserEditorInput, EachWheelNotchMovesOneStepOnAKnobAndOnTheScreensThreshold)
{
    quell::test::setReal (*plugin, "Range", 10.0f);
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    struct Case
    {
        const char* parameter;
        juce::Point<int> at;
        float start;
    };
    for (const auto& c : { Case{ "Range", rangeDial, 10.0f }, Case{ "Threshold", awayFromControls, -30.0f } })
    {
        SCOPED_TRACE (c.parameter);
        ASSERT_NEAR (real (c.parameter), c.start, 0.01f);
        float expected = c.start;
        int notch = 0;
        for (int direction : { 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, 1 })
        {
            expected += (float) direction; // one decibel a notch on both
            window.wheel (c.at, direction);
            ASSERT_TRUE (reaches (window, c.parameter, expected))
                << "notch " << notch << ": expected " << expected << " dB, shows " << real (c.parameter);
            ++notch;
        }
    }
}

//==============================================================================
// Pixels of the open menu that still show, where the menu covered the window and differed from what
// was there before it opened.
struct MenuPixels
{
    int covered = 0, stillShown = 0;
};

MenuPixels menuPixels (const juce::Image& before, const juce::Image& open, const juce::Image& now,
                       juce::Rectangle<int> area)
{
    MenuPixels count;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto menu = open.getPixelAt (x, y);
            if (menu == before.getPixelAt (x, y))
                continue;
            ++count.covered;
            if (now.getPixelAt (x, y) == menu)
                ++count.stillShown;
        }
    return count;
}

// After a choice the window repaints what each menu covered by itself: nothing moves the mouse or
// sends the plug-in any event after the release that chose.
TEST_F (DeesserEditorInput, AMenuLeavesNoPixelsBehindAfterAChoiceWithoutFurtherInput)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);

    struct Case
    {
        const char* name;
        juce::Point<int> opener;
        int button;
        juce::Point<int> item;       // the item chosen (it may lie outside the window)
        juce::Rectangle<int> area;   // where the menu covers the window
        std::function<bool()> chose; // the choice had its effect
    };
    const Case cases[] = {
        { "the Mode drop-down, Wide Band",
          modeDropdown,
          1,
          { 88, 473 },
          { 34, 423, 124, 80 },
          [&] { return parameter ("Mode").getValue() > 0.5f; } },
        { "the knob menu, Reset to default",
          rangeDial,
          3,
          { 426, 562 },
          { 361, 497, 150, 63 },
          [&] { return std::abs (real ("Range") - 10.0f) < 0.01f; } },
        // Wide Band, chosen above, goes back to the default's Split Band.
        { "the settings menu, Load Default preset",
          settingsButton,
          1,
          { 853, 198 },
          { 780, 43, 40, 175 },
          [&] { return parameter ("Mode").getValue() < 0.5f; } },
    };

    quell::test::setReal (*plugin, "Range", 14.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.moveTo (awayFromControls);
        const auto before = window.captureAsSeen();
        window.moveTo (c.opener);
        window.press (c.button);
        window.release (c.button);
        juce::Image open;
        ASSERT_TRUE (window.waitUntil (
            [&]
            {
                open = window.captureAsSeen();
                return menuPixels (before, open, before, c.area).covered > c.area.getWidth() * c.area.getHeight() / 4;
            }))
            << "the menu should open over the window";
        const auto opened = juce::Time::getMillisecondCounterHiRes();

        window.moveTo (c.item);
        // JUCE's menus take no release in their first 250 ms (the press that opened one may be released
        // on an item); a user's click on an item comes later.
        window.waitUntil ([&] { return juce::Time::getMillisecondCounterHiRes() > opened + 300.0; });
        open = window.captureAsSeen();
        window.press();
        window.release();
        ASSERT_TRUE (window.waitUntilUntouched (c.chose)) << "the item should have been chosen";

        MenuPixels left;
        const bool gone = window.waitUntilUntouched (
            [&]
            {
                left = menuPixels (before, open, window.captureAsSeen(), c.area);
                return left.stillShown * 20 < left.covered;
            },
            2000);
        EXPECT_TRUE (gone) << left.stillShown << " of the menu's " << left.covered << " pixels still show";
        if (!gone)
            zell::test::saveSnapshot (window.captureAsSeen(), "host-menu-left-behind");
    }
}

//==============================================================================
// Pixels that differ from the reference on the circle where a knob draws its focus ring.
int ringPixels (const juce::Image& now, const juce::Image& reference, juce::Point<float> centre)
{
    int changed = 0;
    for (int y = (int) centre.y - 28; y <= (int) centre.y + 28; ++y)
        for (int x = (int) centre.x - 28; x <= (int) centre.x + 28; ++x)
        {
            const auto r = juce::Point<float> ((float) x, (float) y).getDistanceFrom (centre);
            if (r >= 24.5f && r <= 26.5f && now.getPixelAt (x, y) != reference.getPixelAt (x, y))
                ++changed;
        }
    return changed;
}

// Once the host gives the window the keyboard focus, Tab walks the controls; the focused knob draws
// its ring and takes the arrow keys. A click gives a control no focus.
TEST_F (DeesserEditorInput, TabWalksTheControlsAndTheFocusedKnobTakesItsKeys)
{
    quell::test::setReal (*plugin, "Range", 10.0f);
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.focusPluginWindow();

    // The knobs before any input reaches them, as the reference their rings are seen against.
    window.moveTo (awayFromControls);
    juce::Image unfocused;
    ASSERT_TRUE (window.stillPicture (unfocused));
    const auto knobsAtRest = [&] (const juce::Image& picture)
    {
        for (int k = 0; k < plateKnobs; ++k)
            if (ringPixels (picture, unfocused, dialCentre (k)) > 0)
                return false;
        return true;
    };

    // A click on the Range knob leaves it without the focus: Up goes nowhere. Its hover, which shows
    // where the ring would, has gone when the knobs look as they did before the click.
    window.click (rangeDial);
    window.moveTo (awayFromControls);
    ASSERT_TRUE (window.waitUntil ([&] { return knobsAtRest (window.capture()); }))
        << "the clicked knob should look as before once the pointer has left";
    window.typeKey (XK_Up);

    const auto rangeRing = [&] (const juce::Image& shot) { return ringPixels (shot, unfocused, dialCentre (3)); };
    const auto thresholdRing = [&] (const juce::Image& shot) { return ringPixels (shot, unfocused, dialCentre (2)); };
    constexpr int ringShown = 40;

    // Tab by Tab, each moving the picture, until the ring shows on one of the plate's knobs.
    auto shot = unfocused;
    const auto ringedKnob = [&] (const juce::Image& picture)
    {
        for (int k = 0; k < plateKnobs; ++k)
            if (ringPixels (picture, unfocused, dialCentre (k)) >= ringShown)
                return k;
        return -1;
    };
    int tabs = 0;
    for (; tabs < 40 && ringedKnob (shot) < 0; ++tabs)
    {
        const auto previous = shot;
        window.typeKey (XK_Tab);
        ASSERT_TRUE (window.waitUntil (
            [&]
            {
                shot = window.capture();
                return !zell::test::samePixels (shot, previous);
            }))
            << "Tab " << tabs << " should move the focus ring";
        if (tabs == 0)
        {
            EXPECT_NEAR (real ("Range"), 10.0f, 0.001f) << "the click should not have focused the knob";
            EXPECT_LT (rangeRing (shot), ringShown) << "the first Tab enters at the first control, not the clicked one";
        }
    }
    ASSERT_GE (ringedKnob (shot), 0) << "no Tab reached the plate's knobs";

    // A changed picture need not be the last Tab's: a repaint the click or the pointer's move started
    // can land late on a loaded machine, and the picture then runs a Tab behind the focus. The knob that
    // takes a Down and an Up is where the focus is, with every Tab before them handled (Down first: a
    // knob at its top, as To is, takes no Up).
    std::vector<float> atRest;
    for (const auto* name : plateKnobNames)
        atRest.push_back (parameter (name).getValue());
    const auto movedKnob = [&]
    {
        for (int k = 0; k < plateKnobs; ++k)
            if (std::abs (parameter (plateKnobNames[k]).getValue() - atRest[(size_t) k]) > 1.0e-4f)
                return k;
        return -1;
    };
    window.typeKey (XK_Down);
    ASSERT_TRUE (window.waitUntil ([&] { return movedKnob() >= 0; })) << "Down should move the focused knob";
    auto focused = movedKnob();
    window.typeKey (XK_Up);
    ASSERT_TRUE (window.waitUntil ([&] { return movedKnob() < 0; })) << "Up should undo the Down";
    ASSERT_LE (focused, 3) << "the focus passed the Range knob";

    // From there on, each Tab moves the ring from one knob to the next, seen before the next Tab.
    for (; focused < 3; ++focused)
    {
        window.typeKey (XK_Tab);
        ASSERT_TRUE (window.waitUntil (
            [&]
            {
                shot = window.capture();
                return ringPixels (shot, unfocused, dialCentre (focused + 1)) >= ringShown &&
                       ringPixels (shot, unfocused, dialCentre (focused)) < ringShown;
            }))
            << "Tab should move the ring from knob " << focused << " to the next";
    }
    ASSERT_TRUE (window.waitUntil (
        [&]
        {
            shot = window.capture();
            return rangeRing (shot) >= ringShown;
        }))
        << "no Tab reached the Range knob";
    EXPECT_LT (thresholdRing (shot), ringShown);
    zell::test::saveSnapshot (shot, "host-range-knob-focused");

    // Arrows: 2 % of the range, with Shift 0.5 %.
    window.typeKey (XK_Up);
    EXPECT_TRUE (reaches (window, "Range", 10.48f)) << real ("Range");
    window.typeKey (XK_Up, true);
    EXPECT_TRUE (reaches (window, "Range", 10.6f)) << real ("Range");
    window.typeKey (XK_Down);
    EXPECT_TRUE (reaches (window, "Range", 10.12f)) << real ("Range");

    // Shift-Tab goes back one: the Threshold knob, the one before it.
    window.typeKey (XK_Tab, true);
    EXPECT_TRUE (window.waitUntil (
        [&]
        {
            shot = window.capture();
            return thresholdRing (shot) >= ringShown && rangeRing (shot) < ringShown;
        }))
        << "the ring should move to the Threshold knob";
    window.typeKey (XK_Up);
    EXPECT_TRUE (reaches (window, "Threshold", -28.8f)) << real ("Threshold");
    EXPECT_NEAR (real ("Range"), 10.12f, 0.01f);
}

//==============================================================================
// A control of the walk: where it is in the window at 100 %.
struct Stop
{
    const char* name;
    juce::Rectangle<int> area;
};

// The controls in the order Tab walks them after a preset load: the header left to right (undo at
// hand, nothing to redo), the plate's knobs left to right, its switches column by column, the strip
// top to bottom, the footer's chips as they read.
const Stop walkStops[] = {
    { "previous", { 245, 8, 28, 34 } }, { "preset field", { 277, 8, 238, 34 } }, { "next", { 519, 8, 28, 34 } },
    { "save", { 547, 8, 28, 34 } },     { "undo", { 596, 8, 28, 34 } },          { "A", { 670, 11, 30, 28 } },
    { "B", { 704, 11, 30, 28 } },       { "copy", { 738, 8, 28, 34 } },          { "settings", { 778, 8, 30, 34 } },
    { "From", { 156, 378, 68, 118 } },  { "To", { 224, 378, 68, 118 } },         { "Thresh", { 292, 378, 68, 118 } },
    { "Range", { 360, 378, 68, 118 } }, { "Release", { 428, 378, 68, 118 } },    { "Lookahead", { 496, 378, 68, 118 } },
    { "Link", { 564, 378, 68, 118 } },  { "Mode", { 34, 395, 108, 27 } },        { "Detection", { 34, 453, 108, 27 } },
    { "Ext SC", { 641, 394, 54, 28 } }, { "Listen", { 652, 452, 32, 32 } },      { "Output", { 730, 308, 60, 86 } },
    { "Mix", { 730, 410, 60, 86 } },    { "Match", { 483, 534, 104, 22 } },      { "Delta", { 595, 534, 84, 22 } },
    { "Bypass", { 687, 534, 96, 22 } },
};

// A pixel that a ring or a preset's name changes (by more than 40 levels), or that a panel covers (by
// more than a few). Not one that a fade's last steps still move by a
// level or two, nor an icon's edge that a control painted again alone draws a little apart from the
// window's first painting.
bool differs (juce::Colour a, juce::Colour b, int levels)
{
    const auto apart = [levels] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) > levels; };
    return apart (a.getRed(), b.getRed()) || apart (a.getGreen(), b.getGreen()) || apart (a.getBlue(), b.getBlue());
}

// Where a picture differs from the reference: inside the given areas (with the few pixels a ring may
// reach past a control) and anywhere else.
struct Difference
{
    int inside = 0, outside = 0;
    juce::Rectangle<int> outsideBounds;
};

Difference differenceAround (const juce::Image& now, const juce::Image& reference,
                             std::initializer_list<juce::Rectangle<int>> areas, int levels = 40, int reach = 6)
{
    Difference d;
    for (int y = 0; y < now.getHeight(); ++y)
        for (int x = 0; x < now.getWidth(); ++x)
        {
            if (!differs (now.getPixelAt (x, y), reference.getPixelAt (x, y), levels))
                continue;
            if (std::any_of (areas.begin(), areas.end(),
                             [x, y, reach] (juce::Rectangle<int> a) { return a.expanded (reach).contains (x, y); }))
            {
                ++d.inside;
                continue;
            }
            ++d.outside;
            d.outsideBounds = d.outsideBounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                        : d.outsideBounds.getUnion ({ x, y, 1, 1 });
        }
    return d;
}

class DeesserKeyboardWalk : public DeesserEditorInput
{
protected:
    // Types Tab (or Shift-Tab) and waits until, against the picture before it, the ring has gone from
    // the control that had the focus and come to the next one, and nothing else has changed; the
    // picture then moves on to the new one. Says whether it did.
    bool tab (HostedEditorWindow& window, juce::Image& picture, const Stop* from, const Stop& to,
              bool backwards = false)
    {
        window.typeKey (XK_Tab, backwards);
        // Inside each control itself: a neighbour's ring reaches into the few pixels around it.
        Difference landed, left, elsewhere;
        juce::Image shot;
        const bool seen = window.waitUntil (
            [&]
            {
                shot = window.capture();
                landed = differenceAround (shot, picture, { to.area }, 40, 0);
                if (from == nullptr)
                {
                    elsewhere = differenceAround (shot, picture, { to.area });
                    return landed.inside >= 20 && elsewhere.outside == 0;
                }
                left = differenceAround (shot, picture, { from->area }, 40, 0);
                elsewhere = differenceAround (shot, picture, { to.area, from->area });
                return landed.inside >= 20 && left.inside >= 20 && elsewhere.outside == 0;
            });
        if (!seen)
        {
            ADD_FAILURE() << (backwards ? "Shift-Tab" : "Tab") << " should move the focus"
                          << (from != nullptr ? juce::String (" from ") + from->name : juce::String()) << " to "
                          << to.name << ": " << landed.inside << " pixels changed there, " << left.inside
                          << " where it was, " << elsewhere.outside << " elsewhere, within "
                          << elsewhere.outsideBounds.toString();
            zell::test::saveSnapshot (picture, "host-walk-before");
            zell::test::saveSnapshot (shot, "host-walk-missed");
        }
        picture = shot;
        return seen;
    }

    // The host gives the window the focus with the pointer off every control; the first Tab enters the
    // walk at its first control. The picture before it is kept as unfocused.
    bool enterTheWalk (HostedEditorWindow& window, juce::Image& unfocused, juce::Image& picture)
    {
        window.moveTo (awayFromControls);
        window.focusPluginWindow();
        if (!window.stillPicture (picture))
            return false;
        unfocused = picture;
        return tab (window, picture, nullptr, walkStops[0]);
    }
};

// Tab walks the whole editor in reading order, group by group, passing over redo with nothing to redo,
// and goes round; Shift-Tab walks it back. Each step is seen as the focus ring moving from one
// control to the next and nothing else changing.
TEST_F (DeesserKeyboardWalk, TabWalksTheEditorInReadingOrderAndShiftTabWalksItBack)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);

    // Tab enters at the previous-preset button; Return on it loads a preset, one step to undo and none
    // to redo.
    juce::Image unfocused, picture;
    ASSERT_TRUE (enterTheWalk (window, unfocused, picture));
    window.typeKey (XK_Return);
    ASSERT_TRUE (window.waitUntil (
        [&] { return differenceAround (window.capture(), unfocused, { walkStops[0].area }).outside > 0; }))
        << "Return on it should load the previous preset";
    ASSERT_TRUE (window.stillPicture (picture));

    constexpr int stops = (int) std::size (walkStops);
    for (int i = 1; i < stops; ++i)
        ASSERT_TRUE (tab (window, picture, &walkStops[i - 1], walkStops[i]));
    zell::test::saveSnapshot (picture, "host-walk-last-focused");
    ASSERT_TRUE (tab (window, picture, &walkStops[stops - 1], walkStops[0]))
        << "Tab after the last control should go round to the first";

    ASSERT_TRUE (tab (window, picture, &walkStops[0], walkStops[stops - 1], true))
        << "Shift-Tab on the first control should go round to the last";
    for (int i = stops - 2; i >= 0; --i)
        ASSERT_TRUE (tab (window, picture, &walkStops[i + 1], walkStops[i], true));
}

// The preset field is reached by Tab, shows its ring, and Return or Space opens the browser as a click
// does; Escape closes it again.
TEST_F (DeesserKeyboardWalk, ReturnOrSpaceOnThePresetFieldOpensTheBrowser)
{
    const juce::Rectangle<int> browserArea{ 220, 70, 380, 300 };
    for (const auto key : { (unsigned long) XK_Return, (unsigned long) XK_space })
    {
        SCOPED_TRACE (key == XK_Return ? "Return" : "Space");
        HostedEditorWindow window (plugin->instance());
        ASSERT_NE (window.editor(), nullptr);
        juce::Image reference, picture;
        ASSERT_TRUE (enterTheWalk (window, reference, picture));
        ASSERT_TRUE (tab (window, picture, &walkStops[0], walkStops[1]));
        if (key == XK_Return)
            zell::test::saveSnapshot (picture, "host-preset-field-focused");

        window.typeKey (key);
        EXPECT_TRUE (window.waitUntil (
            [&]
            {
                const auto d = differenceAround (window.capture(), reference, { browserArea.reduced (6) }, 4);
                return d.inside > browserArea.getWidth() * browserArea.getHeight() / 2;
            }))
            << "the browser should open below the preset field";

        window.typeKey (XK_Escape);
        EXPECT_TRUE (window.waitUntil (
            [&] { return differenceAround (window.capture(), reference, { browserArea.reduced (6) }, 4).inside == 0; }))
            << "Escape should close the browser";
    }
}
} // namespace
