// The preset browser and the typed values of the de-esser's bundle, as a host shows and drives it:
// the panel in the bundle's own view in a real X window, input through the X server.
#include <gtest/gtest.h>

#include "tests/host/DeesserHostSupport.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ScopedTemporaryHome.h"

namespace
{
using quell::test::loadDeesser;
using zell::test::HostedEditorWindow;
using zell::test::HostedPlugin;

// The panel at 100 %: (210, 48), 400 x 430; its list from (220, 98), rows 28 high; the Revert
// key at (374, 440), 71 x 28.
constexpr int listX = 220, listY = 98, rowHeight = 28;
const juce::Rectangle<int> revertKey (374, 440, 71, 28);
const juce::Point<int> presetField (396, 25);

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

    zell::test::ScopedTemporaryHome home;
    std::unique_ptr<HostedPlugin> plugin;
};

// The selected row's bar, 4 px into the list, and the panel's own colour beside the list.
bool selectionBarInRow (const juce::Image& shot, int row)
{
    const auto y = listY + row * rowHeight + rowHeight / 2;
    return shot.getPixelAt (listX + 5, y) != shot.getPixelAt (listX - 5, y);
}

TEST_F (DeesserBrowserInHost, OpensWithTheFirstSectionHeaderInView)
{
    HostedEditorWindow window (plugin->instance());
    ASSERT_NE (window.editor(), nullptr);
    window.click (presetField);
    juce::Image shot;
    ASSERT_TRUE (window.waitUntil ([&] { return panelShown (shot = window.capture()); }));
    // The panel paints its rows after it opens; the selection bar shows once they are drawn.
    ASSERT_TRUE (window.waitUntil (
        [&]
        {
            shot = window.capture();
            return selectionBarInRow (shot, 0) || selectionBarInRow (shot, 1);
        }));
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
} // namespace
