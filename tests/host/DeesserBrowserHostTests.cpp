// The preset browser, its menus, the naming prompts and the typed values of the de-esser's bundle, as
// a host shows and drives it: the panel in the bundle's own view in a real X window, input through
// the X server.
#include <gtest/gtest.h>

#include <map>

#include "tests/host/DeesserHostSupport.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/ContrastRatio.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScopedTemporaryHome.h"

// Last: Xlib's macros clash with JUCE's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace
{
using quell::test::HostedPlugin;
using quell::test::loadDeesser;
using zell::test::HostedEditorWindow;
using zell::test::HostedPlugin;

// The panel at 100 %: (210, 48), 400 x 430; its list from (220, 98), rows 28 high; the Revert
// key at (374, 440), 71 x 28.
constexpr int listX = 220, listY = 98, rowHeight = 28;
const juce::Rectangle<int> revertKey (374, 440, 71, 28);
const juce::Point<int> presetField (396, 25);

// The selected row's bar, 4 px into the list, and the panel's own colour beside the list.
bool selectionBarInRow (const juce::Image& shot, int row)
{
    const auto y = listY + row * rowHeight + rowHeight / 2;
    return shot.getPixelAt (listX + 5, y) != shot.getPixelAt (listX - 5, y);
}

class DeesserBrowserInHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadDeesser (48000.0, 480);
        ASSERT_NE (plugin, nullptr);
    }

    // The panel covers the body below the preset group.
    static bool panelShown (const juce::Image& shot)
    {
        return shot.isValid() && shot.getPixelAt (300, 300) != shot.getPixelAt (100, 300);
    }

    // The panel paints its rows after it opens or changes; the selection bar shows in one of the
    // first two rows once they are drawn. Says whether it did, with the picture in shot.
    static bool firstRowsDrawn (HostedEditorWindow& window, juce::Image& shot)
    {
        return window.waitUntil (
            [&]
            {
                shot = window.capture();
                return selectionBarInRow (shot, 0) || selectionBarInRow (shot, 1);
            });
    }

    zell::test::ScopedTemporaryHome home;
    std::unique_ptr<HostedPlugin> plugin;
};

TEST_F (DeesserBrowserInHost, OpensWithTheFirstSectionHeaderInView)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.click (presetField);
    juce::Image shot;
    ASSERT_TRUE (window.waitUntil ([&] { return panelShown (shot = window.capture()); }));
    ASSERT_TRUE (firstRowsDrawn (window, shot));
    zell::test::saveSnapshot (shot, "host-preset-browser-opened");

    // Nothing is loaded: the first preset is selected, below the "vocals" header.
    EXPECT_FALSE (selectionBarInRow (shot, 0)) << "the list opened scrolled: the first row is a preset";
    EXPECT_TRUE (selectionBarInRow (shot, 1));
}

// Host automation under the open panel: the settings are edited, and Revert shows it without
// waiting for anything but the edit.
TEST_F (DeesserBrowserInHost, RevertFollowsAutomationUnderTheOpenPanel)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.click (presetField);
    // Drawn with its rows: nothing edited, Revert disabled.
    juce::Image shot;
    ASSERT_TRUE (window.waitUntil (
        [&]
        {
            shot = window.capture();
            return panelShown (shot) && selectionBarInRow (shot, 1);
        }));
    const auto disabled = shot.getClippedImage (revertKey).createCopy();

    quell::test::setReal (*plugin, "Threshold", -12.0f);
    EXPECT_TRUE (window.waitUntil (
        [&]
        {
            shot = window.capture();
            return !zell::test::samePixels (disabled, shot.getClippedImage (revertKey).createCopy());
        }))
        << "Revert should be enabled once the threshold moved";
    zell::test::saveSnapshot (shot, "host-preset-browser-edited");
}

// Every text a parameter of the bundle shows reads back, typed in, as the value it shows; "-inf"
// is the bottom of a decibel parameter and leaves any other where it is.
TEST_F (DeesserBrowserInHost, EveryShownTextTypesBackToItsValue)
{
    for (auto* parameter : plugin->instance().getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        const auto defaultValue = parameter->getDefaultValue();
        for (const auto normalised : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f, defaultValue })
        {
            const auto text = parameter->getText (normalised, 100);
            SCOPED_TRACE ("\"" + text.toStdString() + "\"");
            EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 100), text);
        }

        // The top is a legal value of every parameter, and the one furthest from a decibel bottom.
        plugin->setParameter (*parameter, 1.0f);
        const auto current = parameter->getValue();
        const auto isDecibels = parameter->getText (current, 100).endsWith (" dB");
        for (const auto* typed : { "-inf", "-INF dB" })
            EXPECT_FLOAT_EQ (parameter->getValueForText (typed), isDecibels ? 0.0f : current) << typed;
    }
}
//==============================================================================
// The menus and prompts of the panel and the header. At 100 %: the header's save button, the
// panel's Save... and More... keys; the "More..." menu opens below its key, 30 px items from
// y = 474 (a separator 9 px).
const juce::Point<int> saveButton{ 547, 25 };
const juce::Point<int> saveKey{ 486, 454 }, moreKey{ 563, 454 };
constexpr int menuX = 600, firstItemY = 489, itemHeight = 30, separatorHeight = 9;

// The y of the n-th item (from 0), with the separator after `separatorAfter` items.
int menuItemY (int n, int separatorAfter = 1000)
{
    return firstItemY + n * itemHeight + (n >= separatorAfter ? separatorHeight : 0);
}

class DeesserPresetDialogs : public DeesserBrowserInHost
{
protected:
    float real (const juce::String& name)
    {
        return quell::test::realValue (name, plugin->findParameter (name)->getValue());
    }

    juce::File pluginFolder() const
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("Corvel Engineering")
            .getChildFile ("Quell");
    }
    juce::File userPreset (const juce::String& name) const
    {
        return pluginFolder().getChildFile ("Presets").getChildFile (name + ".zellpreset");
    }

    // Letters, digits and spaces, typed through the server.
    static void typeText (HostedEditorWindow& window, const juce::String& text)
    {
        for (auto c : text)
            window.typeKey (c == ' ' ? (unsigned long) XK_space : (unsigned long) c);
    }

    // Opens a menu from opener, chooses the item at y and waits until the menu has gone.
    static void chooseFromMenu (HostedEditorWindow& window, juce::Point<int> opener, int itemY)
    {
        const juce::Rectangle<int> menuTop (opener.x - 30, 482, 60, 18); // below the panel, inside the window
        window.moveTo ({ opener.x, 300 });
        const auto before = window.captureAsSeen().getClippedImage (menuTop).createCopy();
        const auto menuShown = [&]
        { return !zell::test::samePixels (before, window.captureAsSeen().getClippedImage (menuTop).createCopy()); };
        window.click (opener);
        ASSERT_TRUE (window.waitUntil (menuShown)) << "the menu should open";
        // JUCE's menus take no release in their first 250 ms.
        const auto opened = juce::Time::getMillisecondCounterHiRes();
        window.moveTo ({ menuX, itemY });
        window.waitUntil ([&] { return juce::Time::getMillisecondCounterHiRes() > opened + 300.0; });
        window.press();
        window.release();
        window.moveTo ({ opener.x, 300 });
        ASSERT_TRUE (window.waitUntil ([&] { return !menuShown(); })) << "the menu should close";
    }

    static void openPanel (HostedEditorWindow& window)
    {
        window.click (presetField);
        ASSERT_TRUE (window.waitUntil ([&] { return panelShown (window.capture()); }));
    }

    // Saves the settings under a name through the header's save prompt.
    void saveAs (HostedEditorWindow& window, const juce::String& name)
    {
        window.click (saveButton);
        const auto centre = window.size().getCentre();
        ASSERT_TRUE (
            window.waitUntil ([&] { return window.capture().getPixelAt (centre.x, centre.y + 10) == promptPanel; }));
        typeText (window, name);
        window.typeKey (XK_Return);
        ASSERT_TRUE (window.waitUntil ([&] { return userPreset (name).existsAsFile(); })) << name.toStdString();
    }

    static inline const juce::Colour promptPanel{ 0xff15151a };
};

// A click on a menu item takes the system focus from the plug-in's window. The search box gets the
// keys back: typing filters, Return loads the one hit.
TEST_F (DeesserPresetDialogs, TypingFiltersTheListAfterAMoreItem)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.focusPluginWindow();
    openPanel (window);

    chooseFromMenu (window, moreKey, menuItemY (0)); // "Use current settings as Default"
    ASSERT_TRUE (window.waitUntil ([&] { return pluginFolder().getChildFile ("Default.zellpreset").existsAsFile(); }));

    typeText (window, "clank");
    window.typeKey (XK_Return);
    EXPECT_TRUE (window.waitUntil ([&] { return std::abs (real ("Lookahead") - 1.0f) < 0.01f; }))
        << "\"clank\" and Return should load Bass Clank Queller (1 ms lookahead); lookahead " << real ("Lookahead");
}

// A prompt's field takes typing at once, however the window got the system focus: back from another
// application with a tap (press and release read together, before the window's own focus news), or
// after a menu's item took it.
TEST_F (DeesserPresetDialogs, APromptsFieldTakesTypingAtOnce)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.focusPluginWindow();
    openPanel (window);

    window.focusAway();
    window.tap (saveKey);
    const auto centre = window.size().getCentre();
    ASSERT_TRUE (
        window.waitUntil ([&] { return window.capture().getPixelAt (centre.x, centre.y + 10) == promptPanel; }))
        << "the save prompt should open";
    typeText (window, "tapped");
    window.typeKey (XK_Return);
    EXPECT_TRUE (window.waitUntil ([&] { return userPreset ("tapped").existsAsFile(); }))
        << "the name typed should have replaced the suggested one";

    // "tapped" is loaded: More... offers to rename it.
    openPanel (window);
    chooseFromMenu (window, moreKey, menuItemY (1)); // "Rename "tapped"..."
    ASSERT_TRUE (
        window.waitUntil ([&] { return window.capture().getPixelAt (centre.x, centre.y + 10) == promptPanel; }))
        << "the rename prompt should open";
    typeText (window, "renamed");
    window.typeKey (XK_Return);
    EXPECT_TRUE (window.waitUntil ([&] { return userPreset ("renamed").existsAsFile(); }));
    EXPECT_FALSE (userPreset ("tapped").existsAsFile());
}

// The list rebuilt after a favourite is added or a preset deleted shows its first section header,
// as on opening, with the selected row in view.
TEST_F (DeesserPresetDialogs, TheListShowsItsFirstHeaderAfterAChange)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.focusPluginWindow();
    saveAs (window, "mine");

    // "mine" is the last row: the panel opens scrolled to it.
    openPanel (window);
    chooseFromMenu (window, moreKey, menuItemY (0)); // "Add "mine" to favourites"
    juce::Image shot;
    ASSERT_TRUE (firstRowsDrawn (window, shot));
    zell::test::saveSnapshot (shot, "host-preset-list-after-favourite");
    EXPECT_FALSE (selectionBarInRow (shot, 0)) << "the \"favourites\" header should be the first row shown";
    EXPECT_TRUE (selectionBarInRow (shot, 1));

    chooseFromMenu (window, moreKey, menuItemY (2)); // "Delete "mine" (to Recycle Bin)"
    ASSERT_TRUE (window.waitUntil ([&] { return !userPreset ("mine").existsAsFile(); }));
    ASSERT_TRUE (window.waitUntil (
        [&]
        {
            shot = window.capture();
            return !selectionBarInRow (shot, 0) && selectionBarInRow (shot, 1);
        }))
        << "the \"vocals\" header should be the first row shown, its first preset selected";
    zell::test::saveSnapshot (shot, "host-preset-list-after-delete");
}

//==============================================================================
// The prompt's box: as far as the panel colour runs left and right of the window's centre, a little
// below it (between the field and the buttons).
juce::Range<int> promptSpan (const juce::Image& shot, juce::Point<int> centre, int y)
{
    auto left = centre.x, right = centre.x;
    while (left > 0 && shot.getPixelAt (left - 1, y) == shot.getPixelAt (centre.x, y))
        --left;
    while (right < shot.getWidth() - 1 && shot.getPixelAt (right + 1, y) == shot.getPixelAt (centre.x, y))
        ++right;
    return { left, right + 1 };
}

struct Selection
{
    juce::Colour highlight, text;
    int pixels = 0;
};

// The selected name in the prompt: the commonest colour that is none of the prompt's surfaces or
// the field's outline (the highlight behind the text), and within its bounds, short of the caret at
// its right end, the pixel that stands out from it most.
Selection selectedText (const juce::Image& shot, juce::Rectangle<int> prompt)
{
    const juce::Colour surfaces[] = { juce::Colour (0xff15151a), juce::Colour (0xff050506), juce::Colour (0xff17171c),
                                      juce::Colour (0xffd8ccff) };
    const auto isSurface = [&] (juce::Colour c)
    {
        for (auto s : surfaces)
            if (std::abs (c.getRed() - s.getRed()) + std::abs (c.getGreen() - s.getGreen()) +
                    std::abs (c.getBlue() - s.getBlue()) <
                24)
                return true;
        return false;
    };
    std::map<juce::uint32, int> counts;
    for (int y = prompt.getY(); y < prompt.getBottom(); ++y)
        for (int x = prompt.getX(); x < prompt.getRight(); ++x)
            if (const auto c = shot.getPixelAt (x, y); !isSurface (c))
                ++counts[c.getARGB()];

    Selection found;
    for (const auto& [argb, n] : counts)
        if (n > found.pixels)
            found = { juce::Colour (argb), {}, n };

    juce::Rectangle<int> area;
    for (int y = prompt.getY(); y < prompt.getBottom(); ++y)
        for (int x = prompt.getX(); x < prompt.getRight(); ++x)
            if (shot.getPixelAt (x, y) == found.highlight)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    area = area.withTrimmedRight (4);
    double most = 1.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto c = shot.getPixelAt (x, y); zell::test::contrastRatio (c, found.highlight) > most)
            {
                most = zell::test::contrastRatio (c, found.highlight);
                found.text = c;
            }
    return found;
}

// The suggested name is selected so that typing replaces it: it reads clearly on its highlight in
// both finishes, and the prompt grows with the editor as its menus do.
TEST_F (DeesserPresetDialogs, ThePromptsSelectedNameReadsClearlyAndThePromptGrowsWithTheEditor)
{
    for (const auto* finish : { "1", "0" }) // purple, black
    {
        SCOPED_TRACE (juce::String ("purple finish: ") + finish);
        int widthAtOne = 0;
        for (const auto scale : { 1, 2 })
        {
            SCOPED_TRACE (scale);
            auto xml = HostedPlugin::chunkToXml (plugin->getPluginChunk());
            ASSERT_NE (xml, nullptr);
            xml->setAttribute ("opalFinish", finish);
            xml->setAttribute ("uiScale", scale);
            plugin->setPluginChunk (HostedPlugin::xmlToChunk (*xml));

            HostedEditorWindow window (plugin->instance());
            ASSERT_NE (window.editor(), nullptr);
            ASSERT_EQ (window.size().getWidth(), 820 * scale);
            window.focusPluginWindow();
            window.click (saveButton * scale);
            const auto centre = window.size().getCentre();
            const auto belowCentre = centre.y + 10 * scale;
            juce::Image shot;
            ASSERT_TRUE (window.waitUntil (
                [&]
                {
                    shot = window.capture();
                    return shot.getPixelAt (centre.x, belowCentre) == promptPanel;
                }));
            zell::test::saveSnapshot (shot, juce::String ("host-save-prompt-") +
                                                (*finish == '1' ? "purple-" : "black-") + juce::String (scale * 100));

            const auto span = promptSpan (shot, centre, belowCentre);
            if (scale == 1)
                widthAtOne = span.getLength();
            else
                EXPECT_NEAR (span.getLength(), widthAtOne * scale, 4) << "drawn at its 100 % size";

            const juce::Rectangle<int> prompt (span.getStart(), centre.y - 70 * scale, span.getLength(), 140 * scale);
            const auto selection = selectedText (shot, prompt);
            EXPECT_GT (selection.pixels, 100 * scale * scale) << "no selection found";
            EXPECT_GE (zell::test::contrastRatio (selection.text, selection.highlight), 4.5)
                << "text " << selection.text.toDisplayString (false) << " on "
                << selection.highlight.toDisplayString (false);
            window.typeKey (XK_Escape);
            ASSERT_TRUE (
                window.waitUntil ([&] { return window.capture().getPixelAt (centre.x, belowCentre) != promptPanel; }));
        }
    }
}
// The search box has the keys while the panel is open, also when the window gets the system focus
// with the tap that opens the panel, after a control had the focus before the user went elsewhere.
TEST_F (DeesserPresetDialogs, TheSearchBoxKeepsTheKeysWhenTheWindowGetsTheFocusWithTheTapThatOpensIt)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.focusPluginWindow();
    window.typeKey (XK_Tab); // the first control takes the focus
    window.focusAway();
    window.tap (presetField);
    ASSERT_TRUE (window.waitUntil ([&] { return panelShown (window.capture()); }));

    typeText (window, "clank");
    window.typeKey (XK_Return);
    EXPECT_TRUE (window.waitUntil ([&] { return std::abs (real ("Lookahead") - 1.0f) < 0.01f; }))
        << "\"clank\" and Return should load Bass Clank Queller (1 ms lookahead); lookahead " << real ("Lookahead");
}
} // namespace
