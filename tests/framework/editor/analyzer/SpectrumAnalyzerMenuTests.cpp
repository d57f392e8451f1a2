/*
 * Checks the analyzer's settings menu from createSettingsMenu: the item order, which items are
 * ticked, the shorter view choice with one feed, what each item's action does to the shared
 * analyzer settings, and how closely a setting must match for its tick. rowsOf flattens a menu
 * into readable text rows and choose runs the action of the item with the given text. After each
 * choice the menu is built again and its ticks are read from that fresh menu. The fixture resets
 * the global settings before and after each test, so no choice carries into the next test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/editor/analyzer/SpectrumAnalyzer.h"

namespace
{
using zell::SpectrumAnalyzer;

// One row of a menu as a user sees it: "---" for a separator, "[x] " before a ticked item.
std::vector<std::string> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<std::string> rows;
    // The iterator is built without its recursive flag, so only top-level items appear as rows.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // For example, a ticked item reads "[x] Freeze" and a disabled unticked one reads "Freeze
        // (disabled)".
        if (item.isSeparator)
            rows.push_back ("---");
        else
            rows.push_back ((item.isTicked ? "[x] " : "") + item.text.toStdString() +
                            (item.isEnabled ? "" : " (disabled)"));
    }
    return rows;
}

void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // The first item whose text matches exactly is the one chosen.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
        {
            // An assertion in a void helper returns from this helper only; the calling test
            // carries on.
            ASSERT_TRUE (it.getItem().action != nullptr) << text;
            it.getItem().action();
            return;
        }
    // Reached only when no item's text matched.
    ADD_FAILURE() << "no menu item \"" << text << "\"";
}

class SpectrumAnalyzerMenuTest : public ::testing::Test
{
protected:
    // The analyzer settings are globals shared by every analyzer, so they are reset on both sides
    // of each test.
    SpectrumAnalyzerMenuTest() { zell::resetAnalyzerSettings(); }
    ~SpectrumAnalyzerMenuTest() override { zell::resetAnalyzerSettings(); }

    // The fixture's members outlive the analyzers built in each test body, so the raw pointers
    // handed to them stay valid.
    std::unique_ptr<zell::AnalyzerFifo> preFifo = std::make_unique<zell::AnalyzerFifo>();
    std::unique_ptr<zell::AnalyzerFifo> postFifo = std::make_unique<zell::AnalyzerFifo>();
};
} // namespace

TEST_F (SpectrumAnalyzerMenuTest, ListsTheSpectrumItemsInOrderWithTheDefaultsTicked)
{
    SpectrumAnalyzer analyzer (preFifo.get(), postFifo.get());
    // Four groups, view, freeze and speed, range, and slope, then the reset item, with a separator
    // between each.
    const std::vector<std::string> expected = {
        "[x] Show pre + post",
        "Show post only",
        "Show pre only",
        "Off",
        "---",
        "Freeze",
        "Speed: slow",
        "[x] Speed: medium (default)",
        "Speed: fast",
        "---",
        "[x] Range: default",
        "Range: 60 dB",
        "Range: 90 dB",
        "Range: 120 dB",
        "---",
        "Slope: 0 dB/oct",
        "Slope: 3 dB/oct",
        "[x] Slope: 4.5 dB/oct (default)",
        "Slope: 6 dB/oct",
        "---",
        "Reset analyzer",
    };
    EXPECT_EQ (rowsOf (analyzer.createSettingsMenu()), expected);
}

TEST_F (SpectrumAnalyzerMenuTest, WithOneFeedTheViewChoiceIsShowOrOff)
{
    for (const bool hasPre : { true, false })
    {
        SCOPED_TRACE (hasPre ? "pre feed only" : "post feed only");
        // Exactly one feed is passed and the other pointer is null.
        SpectrumAnalyzer analyzer (hasPre ? preFifo.get() : nullptr, hasPre ? nullptr : postFifo.get());
        auto rows = rowsOf (analyzer.createSettingsMenu());
        ASSERT_GE (rows.size(), 3u);
        EXPECT_EQ (std::vector<std::string> (rows.begin(), rows.begin() + 3),
                   (std::vector<std::string>{ "[x] Show", "Off", "---" }));

        choose (analyzer.createSettingsMenu(), "Off");
        EXPECT_EQ (zell::analyzerViewMode.load(), zell::analyzerOff);
        rows = rowsOf (analyzer.createSettingsMenu());
        EXPECT_EQ (rows[0], "Show");
        EXPECT_EQ (rows[1], "[x] Off");
        choose (analyzer.createSettingsMenu(), "Show");
        // Choosing Show gives pre and post, the same view mode as the default.
        EXPECT_EQ (zell::analyzerViewMode.load(), zell::analyzerPrePost);
    }
}

TEST_F (SpectrumAnalyzerMenuTest, EachChoiceSetsItsSettingAndMovesItsTick)
{
    struct Case
    {
        const char* item;
        std::function<bool()> settingIsSet;
    };
    // Each item differs from the setting in force before it, so every choice must move a tick.
    const Case cases[] = {
        { "Show post only", [] { return zell::analyzerViewMode == zell::analyzerPostOnly; } },
        { "Show pre only", [] { return zell::analyzerViewMode == zell::analyzerPreOnly; } },
        { "Off", [] { return zell::analyzerViewMode == zell::analyzerOff; } },
        { "Speed: slow", [] { return zell::analyzerSpeed == zell::analyzerSlow; } },
        { "Speed: fast", [] { return zell::analyzerSpeed == zell::analyzerFast; } },
        { "Range: 60 dB", [] { return zell::analyzerRange == 60.0f; } },
        { "Range: 90 dB", [] { return zell::analyzerRange == 90.0f; } },
        { "Range: 120 dB", [] { return zell::analyzerRange == 120.0f; } },
        { "Slope: 0 dB/oct", [] { return zell::analyzerSlope == 0.0f; } },
        { "Slope: 3 dB/oct", [] { return zell::analyzerSlope == 3.0f; } },
        { "Slope: 6 dB/oct", [] { return zell::analyzerSlope == 6.0f; } },
    };

    SpectrumAnalyzer analyzer (preFifo.get(), postFifo.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        choose (analyzer.createSettingsMenu(), c.item);
        EXPECT_TRUE (c.settingIsSet());
        const auto rows = rowsOf (analyzer.createSettingsMenu());
        EXPECT_NE (std::find (rows.begin(), rows.end(), std::string ("[x] ") + c.item), rows.end())
            << "the chosen item is not ticked";
    }

    // Everything back with one item.
    choose (analyzer.createSettingsMenu(), "Freeze");
    ASSERT_TRUE (zell::analyzerFrozen.load());
    // Row 5 is Freeze: four view rows and a separator come before it.
    EXPECT_EQ (rowsOf (analyzer.createSettingsMenu())[5], "[x] Freeze");
    choose (analyzer.createSettingsMenu(), "Reset analyzer");
    EXPECT_EQ (zell::analyzerViewMode.load(), zell::analyzerPrePost);
    EXPECT_EQ (zell::analyzerSpeed.load(), zell::analyzerMedium);
    EXPECT_FALSE (zell::analyzerFrozen.load());
    // Reset sets the range to 0, the value the default menu ticks as "Range: default".
    EXPECT_EQ (zell::analyzerRange.load(), 0.0f);
    EXPECT_EQ (zell::analyzerSlope.load(), zell::defaultAnalyzerSlope);

    // Freeze toggles.
    choose (analyzer.createSettingsMenu(), "Freeze");
    // Two choices from a cleared state land back at not frozen.
    choose (analyzer.createSettingsMenu(), "Freeze");
    EXPECT_FALSE (zell::analyzerFrozen.load());
}

TEST_F (SpectrumAnalyzerMenuTest, TicksMatchRangesExactlyAndSlopesWithinAHundredth)
{
    SpectrumAnalyzer analyzer (preFifo.get(), postFifo.get());
    const auto ticked = [&]
    {
        std::vector<std::string> out;
        for (const auto& row : rowsOf (analyzer.createSettingsMenu()))
            if (row.rfind ("[x] Range", 0) == 0 || row.rfind ("[x] Slope", 0) == 0)
                out.push_back (row.substr (4));
        return out;
    };

    // 60.004 ticks no range, because ranges must match exactly, while 4.505 lies within 0.01 of
    // 4.5 and ticks the default slope.
    zell::analyzerRange = 60.004f;
    zell::analyzerSlope = 4.505f;
    EXPECT_EQ (ticked(), (std::vector<std::string>{ "Slope: 4.5 dB/oct (default)" }));

    zell::analyzerRange = 120.0f;
    // 2.98 is 0.02 from 3, more than a hundredth, so no slope is ticked.
    zell::analyzerSlope = 2.98f;
    EXPECT_EQ (ticked(), (std::vector<std::string>{ "Range: 120 dB" }));
}
