/*
 * Exercises the preset browser panel that the header's preset field opens: its layout, rows,
 * search, keyboard and mouse selection, the key row under the list and the More actions menu. The
 * fixture opens the editor when needed and clicks the field to open the panel. It reads the
 * panel's rows, menu texts and the favourites file as strings to compare. More menu actions are
 * run by number through performAction with an entry index. Their effects are checked on files in
 * the user presets folder, the root folder and the home trash, after waiting for any message or
 * poll that carries them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/editor/common/HelpText.h"
#include "framework/platform/Trash.h"
#include "tests/framework/editor/shell/ShellTestSupport.h"

namespace zell::test
{
namespace
{
using Rect = juce::Rectangle<int>;

// Helpers that open the browser and turn its state into strings the tests can compare.
class PresetBrowserTest : public EditorFixture
{
protected:
    PresetManager& presets() { return processor->presetManager; }

    // Opens the editor only if it is not open yet, then clicks the field, which opens the panel at
    // once, as the check right after shows.
    PresetBrowser& openBrowser()
    {
        if (editor == nullptr)
            openEditor();
        click (*header().presetField);
        EXPECT_NE (header().getBrowser(), nullptr);
        return *header().getBrowser();
    }

    // True once the header no longer holds a browser, within pumpUntil's wait.
    bool waitForClosed()
    {
        return pumpUntil ([this] { return header().getBrowser() == nullptr; });
    }

    // Header rows get a "# " mark, so joined with bars the rows read like "# Vocals|Soft|Hard".
    juce::StringArray rowTexts()
    {
        juce::StringArray texts;
        for (const auto& row : header().getBrowser()->getRows())
            texts.add ((row.isHeader ? "# " : "") + row.text);
        return texts;
    }

    // The position of an exactly named preset in the manager's entry list, or -1; loadPreset and
    // performAction take this index.
    int indexOf (const juce::String& name)
    {
        for (size_t i = 0; i < presets().entries.size(); ++i)
            if (presets().entries[i].name == name)
                return (int) i;
        return -1;
    }

    // A point inside the list row that shows a preset, in the row's own terms: x from its left
    // edge, or from its right edge when negative.
    void clickRow (int row, float x)
    {
        // The row rectangle is relative to the list, so the click goes to the list itself. For
        // example x 40 lands 40 px into the row, and -12 lands 12 px in from its right edge.
        auto& list = header().getBrowser()->getList();
        const auto area = list.getRowPosition (row, true).toFloat();
        const auto px = x >= 0 ? area.getX() + x : area.getRight() + x;
        clickAt (list, { px, area.getCentreY() });
    }

    // Top-level texts with separators written as ---, so a whole menu can be compared in one
    // string.
    juce::StringArray actionsMenuTexts()
    {
        juce::StringArray texts;
        const auto menu = header().getBrowser()->createActionsMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().isSeparator ? "---" : it.getItem().text);
        return texts;
    }

    // Reads Favourites.txt from the preset root; the tests look for entries such as F:Soft in it.
    juce::String favouritesFileText()
    {
        return presets().getRootFolder().getChildFile ("Favourites.txt").loadFileAsString();
    }

    // The first modal alert window among the modal components, or null; it finds the failure alert
    // the panel shows.
    juce::AlertWindow* modalAlert()
    {
        auto* modal = juce::ModalComponentManager::getInstance();
        for (int i = 0; i < modal->getNumModalComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal->getModalComponent (i)))
                return alert;
        return nullptr;
    }
};

// At the default size the panel sits at 210,48 and is 400 by 430. Five 71 px keys, each step 77 px
// (71 plus a 6 px gap), start at x 10, 87, 164, 241 and 318.
TEST_F (PresetBrowserTest, OpensBelowThePresetGroupWithTheSearchBoxFocused)
{
    auto& browser = openBrowser();
    EXPECT_EQ (browser.getParentComponent(), &editor->content);
    EXPECT_EQ (browser.getBounds(), Rect (210, 48, 400, 430));
    EXPECT_TRUE (browser.getSearchBox().hasKeyboardFocus (false));
    EXPECT_EQ (browser.getSearchBox().getText(), "") << "opened from the field: unfiltered";
    EXPECT_EQ (browser.getTitle(), "Preset browser");
    EXPECT_EQ (getHelpText (browser), "Presets: type to filter, Up/Down + Enter, click loads, star = favourite");

    EXPECT_EQ (browser.getSearchBox().getBounds(), Rect (10, 10, 380, 32));
    EXPECT_EQ (browser.getList().getBounds(), Rect (10, 50, 380, 334));
    struct Case
    {
        PresetBrowser::Key& key;
        const char* label;
        int x;
    };
    const Case keys[] = { { browser.getDefaultKey(), "Default", 10 },
                          { browser.getInitKey(), "Init", 87 },
                          { browser.getRevertKey(), "Revert", 164 },
                          { browser.getSaveKey(), "Save...", 241 },
                          { browser.getMoreKey(), "More...", 318 } };
    for (const auto& c : keys)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (c.key.label, c.label);
        EXPECT_EQ (c.key.getTitle(), c.label);
        EXPECT_EQ (c.key.getBounds(), Rect (c.x, 392, 71, 28));
        EXPECT_FALSE (getHelpText (c.key).isEmpty());
    }

    EXPECT_EQ (rowTexts().joinIntoString ("|"), "# Vocals|Soft|Hard|# Drums|Bright");
}

// Opening with a text filters at once; the single hit, Hard at index 1, is selected, and the
// header row gives the count.
TEST_F (PresetBrowserTest, OpenedWithASearchTextItIsFilteredAtOnce)
{
    openEditor();
    header().showPresetBrowser ("hard");
    ASSERT_NE (header().getBrowser(), nullptr);
    EXPECT_EQ (header().getBrowser()->getSearchBox().getText(), "hard");
    EXPECT_EQ (rowTexts().joinIntoString ("|"), "# 1 preset|Hard");
    EXPECT_EQ (header().getBrowser()->getSelectedPreset(), 1);
}

// Content 300 wide gives a panel 300 - 16 = 284 wide at x 8, keeping its height of 430.
TEST_F (PresetBrowserTest, NarrowContentGivesAPanelOfTheContentWidthLess16)
{
    openEditor();
    header().setBounds (0, 0, 300, 52);
    editor->content.setSize (300, 560);
    header().setBounds (0, 0, 300, 52); // the layout of the content set it back to full width
    header().showPresetBrowser ({});
    ASSERT_NE (header().getBrowser(), nullptr);
    EXPECT_EQ (header().getBrowser()->getBounds(), Rect (8, 48, 284, 430));
}

// A file copied into the folder without going through the manager still appears, so the entries
// are read again each time the panel opens.
TEST_F (PresetBrowserTest, RescansTheFolderEachTimeItOpens)
{
    openEditor();
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));
    userPresetFile ("Mine").copyFileTo (userPresetFile ("Copied Behind Its Back"));
    openBrowser();
    EXPECT_TRUE (rowTexts().contains ("Copied Behind Its Back"));
}

// The selection is an entry index. It stays on Hard (1) while Hard matches, falls to -1 when
// nothing matches, and moves to the first hit, Bright (2), once the loaded preset is filtered out.
TEST_F (PresetBrowserTest, SearchNarrowsTheRowsAndKeepsTheSelectionWhileListed)
{
    presets().loadPreset (1); // Hard
    auto& browser = openBrowser();
    EXPECT_EQ (browser.getSelectedPreset(), 1) << "the loaded preset is selected on open";

    typeText ("ha");
    EXPECT_EQ (rowTexts().joinIntoString ("|"), "# 1 preset|Hard");
    EXPECT_EQ (browser.getSelectedPreset(), 1);

    typeText ("x");
    EXPECT_EQ (rowTexts().joinIntoString ("|"), "# No presets match");
    EXPECT_EQ (browser.getSelectedPreset(), -1);
    press (juce::KeyPress::downKey);
    EXPECT_EQ (browser.getSelectedPreset(), -1) << "no preset row: the keys do nothing";

    // setSearchText replaces the whole text, whereas typeText appended to "ha".
    browser.setSearchText ("bri");
    EXPECT_EQ (browser.getSelectedPreset(), 2) << "the first hit when the loaded preset is not listed";
    const auto image = renderComponent (browser);
    saveSnapshot (image, "preset-browser-search");
}

// Down skips section headers to reach the next preset, and Page Up and Page Down reach the first
// and last in this short list. Only Return loads, and then the panel closes.
TEST_F (PresetBrowserTest, KeysMoveTheSelectionAndReturnLoadsAndCloses)
{
    auto& browser = openBrowser();
    ASSERT_EQ (browser.getSelectedPreset(), 0) << "nothing loaded: the first preset row";

    press (juce::KeyPress::downKey);
    EXPECT_EQ (browser.getSelectedPreset(), 1);
    press (juce::KeyPress::downKey);
    EXPECT_EQ (browser.getSelectedPreset(), 2) << "over the Drums header";
    press (juce::KeyPress::pageUpKey);
    EXPECT_EQ (browser.getSelectedPreset(), 0);
    press (juce::KeyPress::pageDownKey);
    EXPECT_EQ (browser.getSelectedPreset(), 2);
    EXPECT_EQ (presets().currentIndex, -1) << "moving the selection loads nothing";

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (presets().getLoadedPresetName(), "Bright");
    EXPECT_TRUE (waitForClosed());
}

// Row 2 is Hard: a click 40 px in loads it and keeps the panel open. The star, 12 px in from the
// right, toggles the favourite, writes Favourites.txt and adds a Favourites section without
// loading anything.
TEST_F (PresetBrowserTest, AClickLoadsAndTheStarZoneTogglesTheFavourite)
{
    auto& browser = openBrowser();
    clickRow (2, 40.0f); // Hard
    EXPECT_EQ (presets().getLoadedPresetName(), "Hard");
    EXPECT_NE (header().getBrowser(), nullptr) << "the panel stays open";

    clickRow (1, -12.0f); // Soft's star
    EXPECT_TRUE (presets().isFavourite (0));
    EXPECT_EQ (presets().getLoadedPresetName(), "Hard") << "the star does not load";
    EXPECT_EQ (browser.getSelectedPreset(), 0) << "the row still becomes the selected one";
    EXPECT_TRUE (favouritesFileText().contains ("F:Soft"));
    EXPECT_EQ (rowTexts().joinIntoString ("|"), "# Favourites|Soft|# Vocals|Soft|Hard|# Drums|Bright");
    saveSnapshot (renderComponent (browser), "preset-browser");

    clickRow (1, -12.0f);
    EXPECT_FALSE (presets().isFavourite (0));
    EXPECT_FALSE (favouritesFileText().contains ("F:Soft"));
}

// Revert is enabled only while the settings differ from the loaded preset. Once reverted the key
// is disabled, and the last undo step stays the revert's Load preset.
TEST_F (PresetBrowserTest, RevertIsEnabledOnlyWhileEdited)
{
    presets().loadPreset (0);
    processor->setGain (7.0f);
    auto& browser = openBrowser();
    EXPECT_TRUE (browser.getRevertKey().enabled);

    click (browser.getRevertKey());
    EXPECT_FLOAT_EQ (processor->gainValue(), 2.0f);
    EXPECT_FALSE (browser.getRevertKey().enabled);
    EXPECT_NE (header().getBrowser(), nullptr) << "loading through a key leaves the panel open";

    click (browser.getRevertKey()); // disabled
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load preset");
}

// Starting from Hard, Init and Default each load gain 5 under their own undo names. Save closes
// the panel before the save prompt opens.
TEST_F (PresetBrowserTest, DefaultInitAndSaveKeys)
{
    presets().loadPreset (2);
    auto& browser = openBrowser();
    click (browser.getInitKey());
    EXPECT_FLOAT_EQ (processor->gainValue(), 5.0f);
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load init");

    processor->setGain (1.0f);
    click (browser.getDefaultKey());
    EXPECT_FLOAT_EQ (processor->gainValue(), 5.0f);
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load default");

    click (browser.getSaveKey());
    EXPECT_TRUE (waitForClosed());
    EXPECT_TRUE (pumpUntil ([this] { return header().getPrompt() != nullptr; }));
    EXPECT_EQ (header().getPrompt()->getName(), "Save preset");
}

// The favourite item and the separator appear only with a preset loaded. Rename and Delete appear
// for the user preset Mine, and Reset Default appears once a user Default exists.
TEST_F (PresetBrowserTest, MoreMenuOffersWhatTheLoadedPresetAllows)
{
    openBrowser();
    EXPECT_EQ (actionsMenuTexts().joinIntoString ("|"), "Use current settings as Default|Show presets folder")
        << "nothing loaded: no preset items and no separator at the top";

    presets().loadPreset (0);
    EXPECT_EQ (actionsMenuTexts().joinIntoString ("|"),
               "Add \"Soft\" to favourites|---|Use current settings as Default|Show presets folder");
    presets().setFavourite (0, true);
    EXPECT_EQ (actionsMenuTexts()[0], "Remove \"Soft\" from favourites");

    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));
    ASSERT_TRUE (presets().saveAsDefault());
    EXPECT_EQ (actionsMenuTexts().joinIntoString ("|"),
               "Add \"Mine\" to favourites|Rename \"Mine\"...|Delete \"Mine\" (to Recycle Bin)|---|"
               "Use current settings as Default|Reset Default to Init|Show presets folder");
}

// Action 2 renames and action 3 deletes the given entry. Rename closes the panel and asks for a
// name, while delete moves the file to the home trash and keeps the panel open.
TEST_F (PresetBrowserTest, RenameAndDeleteActOnTheLoadedUserPreset)
{
    openEditor();
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));
    auto& browser = openBrowser();

    browser.performAction (2, indexOf ("Mine"));
    EXPECT_TRUE (waitForClosed()) << "rename closes the panel";
    ASSERT_TRUE (pumpUntil ([this] { return header().getPrompt() != nullptr; }));
    EXPECT_EQ (header().getPrompt()->getName(), "Rename preset");
    EXPECT_EQ (header().getPrompt()->getTextEditorContents ("text"), "Mine");
    typeText ("Ours");
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (userPresetFile ("Ours").existsAsFile());
    EXPECT_FALSE (userPresetFile ("Mine").existsAsFile());

    // The index is looked up again, because the rename changed the entry list.
    auto& again = openBrowser();
    const auto index = indexOf ("Ours");
    ASSERT_GE (index, 0);
    again.performAction (3, index);
    dispatchPending(); // the list follows the change message
    EXPECT_FALSE (userPresetFile ("Ours").existsAsFile());
    EXPECT_TRUE (platform::getHomeTrashFolder().getChildFile ("files/Ours.zellpreset").existsAsFile())
        << "the file is in the desktop trash";
    EXPECT_FALSE (rowTexts().contains ("Ours"));
    EXPECT_NE (header().getBrowser(), nullptr) << "the panel stays open";
}

// Action 4 saves the live settings as the Default and loads it only if the save succeeds. A
// directory at the Default file's path makes the save fail, which keeps the settings and loaded
// name and shows a Default not saved alert in the editor's look and feel.
TEST_F (PresetBrowserTest, UseCurrentSettingsAsDefaultLoadsItOnlyAfterASuccessfulSave)
{
    presets().loadPreset (0);
    processor->setGain (7.0f);
    auto& browser = openBrowser();

    // A folder where the Default file must go: the save fails for real.
    auto blocker = presets().getRootFolder().getChildFile ("Default.zellpreset");
    ASSERT_TRUE (blocker.createDirectory());
    browser.performAction (4, presets().currentIndex);
    EXPECT_FLOAT_EQ (processor->gainValue(), 7.0f) << "the user's settings stay";
    EXPECT_EQ (presets().getLoadedPresetName(), "Soft");
    ASSERT_TRUE (pumpUntil ([this] { return modalAlert() != nullptr; })) << "the user is told";
    auto* alert = modalAlert();
    EXPECT_EQ (alert->getName(), "Default not saved");
    EXPECT_EQ (&alert->getLookAndFeel(), &editor->getLookAndFeel()) << "in the skin";
    // Dismisses the alert so that the later check finds no modal alert left.
    alert->exitModalState (0);
    dispatchPending();

    ASSERT_TRUE (blocker.deleteRecursively());
    browser.performAction (4, presets().currentIndex);
    EXPECT_FLOAT_EQ (processor->gainValue(), 7.0f);
    EXPECT_EQ (presets().getLoadedPresetName(), "Default");
    EXPECT_TRUE (presets().hasUserDefault());
    EXPECT_EQ (modalAlert(), nullptr);

    // Action 5 removes the user Default again.
    browser.performAction (5, presets().currentIndex);
    EXPECT_FALSE (presets().hasUserDefault());
}

// Action 6, with no entry (-1), creates the user presets folder when it does not exist.
TEST_F (PresetBrowserTest, ShowPresetsFolderCreatesItWhenMissing)
{
    auto& browser = openBrowser();
    const auto folder = presets().getUserPresetsFolder();
    ASSERT_FALSE (folder.exists());
    browser.performAction (6, -1);
    EXPECT_TRUE (folder.isDirectory());
}

// The panel closes in four ways: Escape, a click in the body, a click on the field, which does not
// reopen it, and a click on another control, which still performs that control's action.
TEST_F (PresetBrowserTest, ClosesOnEscapeOnAClickElsewhereAndOnTheField)
{
    openBrowser();
    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (waitForClosed());

    openBrowser();
    clickAt (editor->body, { 20.0f, 400.0f });
    EXPECT_TRUE (waitForClosed()) << "a click elsewhere in the window";

    openBrowser();
    click (*header().presetField);
    EXPECT_EQ (header().getBrowser(), nullptr) << "the field closes it at once";
    settle (*editor);
    EXPECT_EQ (header().getBrowser(), nullptr) << "and does not reopen it";

    openBrowser();
    click (header().nextButton);
    EXPECT_TRUE (waitForClosed());
    EXPECT_EQ (presets().getLoadedPresetName(), "Soft") << "the click on another control is performed";
}

// While the More menu is up, an outside click leaves the panel open. After the menus are dismissed
// the panel's menu flag clears and the panel is still there.
TEST_F (PresetBrowserTest, OutsideClicksLeaveItOpenWhileTheMoreMenuIsUp)
{
    auto& browser = openBrowser();
    window->activate(); // JUCE keeps a popup menu open only for the foreground process

    // The click on the key and the one outside come without a pause, so the menu is still up.
    auto& key = browser.getMoreKey();
    input->click (editor->getLocalPoint (&key, key.getLocalBounds().getCentre().toFloat()));
    EXPECT_TRUE (browser.isMenuOpen());
    input->click ({ 20.0f, 400.0f });
    settle (*editor);
    EXPECT_NE (header().getBrowser(), nullptr) << "the outside click did not close the panel";

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([&] { return !browser.isMenuOpen(); })) << "cleared whatever the result";
    EXPECT_NE (header().getBrowser(), nullptr);
}
// The panel opens at the top of the list, with the first section header in view, and scrolls
// only as far as the selected row needs.
TEST_F (PresetBrowserTest, OpensAtTheTopOfTheListWithTheSelectedRowInView)
{
    // By default row 0 is selected, and the view still starts at the top.
    auto& browser = openBrowser();
    EXPECT_EQ (browser.getList().getViewport()->getViewPositionY(), 0) << "the \"vocals\" header is hidden";
    EXPECT_EQ (browser.getSelectedPreset(), 0);
    header().showPresetBrowser ({});

    // Enough user presets that the last one is off the first page.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (presets().saveUserPreset ("User " + juce::String (i).paddedLeft ('0', 2), {}));
    // User 02 is on the first page, so the view does not scroll; User 19, the last row, makes it
    // scroll just far enough to show that row.
    presets().loadPreset (indexOf ("User 02"));
    auto& near = openBrowser();
    EXPECT_EQ (near.getList().getViewport()->getViewPositionY(), 0) << "the selection is on the first page";
    header().showPresetBrowser ({});

    presets().loadPreset (indexOf ("User 19"));
    auto& far = openBrowser();
    auto& list = far.getList();
    // The assertion pins User 19 as the last row, the one that must be scrolled into view.
    const auto row = (int) far.getRows().size() - 1;
    ASSERT_EQ (far.getRows()[(size_t) row].text, "User 19");
    EXPECT_GT (list.getViewport()->getViewPositionY(), 0);
    EXPECT_TRUE (list.getViewport()->getViewArea().contains (list.getRowPosition (row, false)))
        << "the selected row is in view";
}

// A name as long as a preset name may be: the row cuts it with an ellipsis (as the header's field
// does), and the "More..." items cut it too, so the menu stays about the panel's width.
TEST_F (PresetBrowserTest, LongNamesAreCutInTheRowsAndInTheMoreMenu)
{
    // 25 times "Wide " plus "end" gives 25 x 5 + 3 = 128 characters.
    const auto longName = juce::String::repeatedString ("Wide ", 25) + "end";
    ASSERT_EQ (longName.length(), 128);
    ASSERT_TRUE (presets().saveUserPreset (longName, {}));
    ASSERT_TRUE (presets().saveUserPreset ("Wide Wide", {}));
    // Loads Soft, so neither user row is drawn as loaded or selected.
    presets().loadPreset (0); // neither row loaded nor selected: both drawn alike
    auto& browser = openBrowser();

    // The long name's row starts with the same pixels as the row of a name that fits: cut, not
    // squeezed.
    const auto rowImage = [&] (const juce::String& name)
    {
        // Finds the row by exact text and paints it unselected into an image as wide as the list's
        // visible rows and 28 px high.
        const auto& rows = browser.getRows();
        const auto it = std::find_if (rows.begin(), rows.end(), [&] (const auto& r) { return r.text == name; });
        EXPECT_NE (it, rows.end()) << name;
        juce::Image image (juce::Image::ARGB, browser.getList().getVisibleRowWidth(), 28, true);
        juce::Graphics g (image);
        browser.paintListBoxItem ((int) (it - rows.begin()), g, image.getWidth(), image.getHeight(), false);
        return image;
    };
    // Compares a 60 px wide strip from x 14 in both rows; the pixels must be identical.
    const juce::Rectangle<int> start (14, 0, 60, 28);
    EXPECT_TRUE (samePixels (rowImage (longName).getClippedImage (start).createCopy(),
                             rowImage ("Wide Wide").getClippedImage (start).createCopy()))
        << "the long name is squeezed";

    presets().loadPreset (indexOf (longName)); // the menu acts on the loaded preset
    auto& lookAndFeel = browser.getLookAndFeel();
    for (const auto& text : actionsMenuTexts())
    {
        SCOPED_TRACE (text);
        int width = 0, height = 0;
        // Each item's ideal width, as the panel's look and feel measures it, must fit the 400 px
        // panel.
        lookAndFeel.getIdealPopupMenuItemSize (text, false, -1, width, height);
        EXPECT_LE (width, 400) << "no wider than the panel";
    }
    // Item 0 is the favourite entry and item 2 the delete entry, and both carry the cut name
    // ending in an ellipsis.
    EXPECT_TRUE (actionsMenuTexts()[0].startsWith ("Add \"Wide Wide"));
    EXPECT_TRUE (actionsMenuTexts()[0].endsWith ("...\" to favourites"));
    EXPECT_TRUE (actionsMenuTexts()[2].endsWith ("...\" (to Recycle Bin)"));

    saveSnapshot (renderComponent (browser), "preset-browser-long-name");
}

// Settings that change under the open panel (a knob turned, host automation) enable Revert at
// once, without a change message from the preset manager.
TEST_F (PresetBrowserTest, RevertFollowsEditsMadeWhileThePanelIsOpen)
{
    // Soft has gain 2, so a change to 7 enables Revert and a change back to 2 disables it.
    presets().loadPreset (0);
    auto& browser = openBrowser();
    ASSERT_FALSE (browser.getRevertKey().enabled);

    processor->gain().setValueNotifyingHost (processor->gain().convertTo0to1 (7.0f)); // as automation does
    EXPECT_TRUE (pumpUntil ([&] { return browser.getRevertKey().enabled; }, 1000));

    processor->gain().setValueNotifyingHost (processor->gain().convertTo0to1 (2.0f));
    EXPECT_TRUE (pumpUntil ([&] { return !browser.getRevertKey().enabled; }, 1000)) << "and back";
}

// After the loaded preset is deleted from the panel the header names what the settings are now
// compared with, and marks them edited.
TEST_F (PresetBrowserTest, DeletingTheLoadedPresetLeavesAHeaderThatTellsTheTruth)
{
    openEditor();
    processor->setGain (6.5f);
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));
    auto& browser = openBrowser();
    ASSERT_TRUE (pumpUntil ([&] { return header().presetField->presetName == "Mine"; }));

    // Deleting the loaded Mine leaves the header naming Default. Its gain of 6.5 differs from the
    // Default's 5, so the field shows edited and Revert is enabled.
    browser.performAction (3, indexOf ("Mine"));
    EXPECT_TRUE (pumpUntil ([&] { return header().presetField->presetName == "Default"; }))
        << header().presetField->presetName;
    EXPECT_TRUE (header().presetField->edited) << "6.5 is not the default gain";
    EXPECT_TRUE (browser.getRevertKey().enabled);

    // Revert loads the Default at gain 5, and the edited mark goes once the poll runs.
    click (browser.getRevertKey());
    EXPECT_FLOAT_EQ (processor->gainValue(), 5.0f) << "Revert loads what the header names";
    EXPECT_TRUE (pumpUntil ([&] { return !header().presetField->edited; }));
}
} // namespace
} // namespace zell::test
