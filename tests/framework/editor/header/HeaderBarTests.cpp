/*
 * Drives the editor's header bar through the shared EditorFixture, reaching it through header()
 * and acting with simulated clicks, key presses and typed text. Each test then checks the
 * processor, its preset manager and undo manager, and the bar's own widget flags. Some results
 * arrive by message or by a poll, so tests wait with pumpUntil or dispatchPending before
 * asserting: act, pump, then check. The save prompt is a modal alert window the bar owns, and
 * tests wait both for it to appear and for the bar to drop it. Other tests render the editor or
 * single icon buttons at several UI scales and measure the pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/editor/common/HelpText.h"
#include "tests/framework/editor/shell/ShellTestSupport.h"

namespace zell::test
{
namespace
{
// Adds shortcuts for the preset manager and for waiting on the header's name prompt, which opens
// and closes asynchronously after a click or key press.
class HeaderBarTest : public EditorFixture
{
protected:
    // The processor's own preset manager, so every test reads the same state the header acts on.
    PresetManager& presets() { return processor->presetManager; }

    // Pumps the message loop until the header reports an open prompt; false if pumpUntil gives up
    // first.
    bool waitForPrompt()
    {
        return pumpUntil ([this] { return header().getPrompt() != nullptr; });
    }
    // Used after Return or Escape: true once the header no longer holds a pointer to the closed
    // prompt.
    bool waitForNoPrompt()
    {
        return pumpUntil ([this] { return header().getPrompt() == nullptr; });
    }
};

// Every header control must give the same text to the help system and as its accessibility
// description, and carry the expected title.
TEST_F (HeaderBarTest, ControlsCarryTheirHelpTextsAndAccessibleTitles)
{
    openEditor();
    auto& h = header();
    // One row per control: the control, its expected help text and its expected title.
    struct Case
    {
        juce::Component& control;
        const char* help;
        const char* title;
    };
    const Case cases[] = {
        { *h.presetField, "Presets: click to browse and search; * = edited (Revert in the panel)", "Presets" },
        { h.previousButton, "Previous preset", "Previous preset" },
        { h.nextButton, "Next preset", "Next preset" },
        { h.saveButton, "Save: store the current settings as a user preset", "Save" },
        { h.undoButton, "Undo", "Undo" },
        { h.redoButton, "Redo", "Redo" },
        { h.chipA, "A/B: switch between two settings to compare them", "A" },
        { h.chipB, "A/B: switch between two settings to compare them", "B" },
        { h.copyButton, "Copy A to B (or B to A)", "Copy A to B (or B to A)" },
        { h.settingsButton, "Settings: interface size, skin and default preset", "Settings" },
    };
    for (const auto& c : cases)
    {
        // Tags any failure with the help text, since a loop alone would not show which row failed.
        SCOPED_TRACE (c.help);
        EXPECT_EQ (getHelpText (c.control), c.help);
        EXPECT_EQ (c.control.getDescription(), c.help);
        // The title is checked only when the row gives one, that is when its first character is
        // not the terminator.
        if (*c.title != 0)
        {
            EXPECT_EQ (c.control.getTitle(), c.title);
        }
    }
}

// With nothing loaded, Next goes to the first preset, Soft, whose gain is 2. A second Next goes to
// Hard and Previous back to Soft, and each load is an undo step named Load preset.
TEST_F (HeaderBarTest, PreviousAndNextStepThroughThePresets)
{
    openEditor();
    auto& h = header();
    // Precondition: no preset is loaded (-1), so Next must pick the first entry.
    ASSERT_EQ (presets().currentIndex, -1);

    click (h.nextButton);
    EXPECT_EQ (presets().getLoadedPresetName(), "Soft");
    EXPECT_EQ (h.presetField->presetName, "Soft") << "the field follows the change message";
    EXPECT_FLOAT_EQ (processor->gainValue(), 2.0f);

    click (h.nextButton);
    EXPECT_EQ (h.presetField->presetName, "Hard");
    click (h.previousButton);
    EXPECT_EQ (h.presetField->presetName, "Soft");
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load preset");
}

// The edited star follows a poll, not a message. A gain change sets it only after pumping, while
// Revert, which does send a message, clears it after one dispatch.
TEST_F (HeaderBarTest, EditedMarkFollowsKnobChangesAndGoesAfterRevert)
{
    // Soft (gain 2) is loaded before the editor exists, so the field starts unedited.
    presets().loadPreset (0);
    openEditor();
    auto& field = *header().presetField;
    EXPECT_FALSE (field.edited);

    processor->setGain (7.0f); // no change message comes for a knob
    EXPECT_TRUE (pumpUntil ([&] { return field.edited; })) << "the 4 Hz poll shows the star";

    // Revert reloads Soft, putting gain back to 2 and sending a change message that
    // dispatchPending delivers to the field.
    presets().revert();
    dispatchPending();
    EXPECT_FALSE (field.edited);
    EXPECT_FLOAT_EQ (processor->gainValue(), 2.0f);
}

// The buttons' active flags mirror whether the undo manager can undo or redo. The default gain is
// 5, so undoing the change to 7 gives 5 and redo gives 7 again.
TEST_F (HeaderBarTest, UndoAndRedoFollowTheUndoManagerAndUndoAKnobChange)
{
    openEditor();
    auto& h = header();
    EXPECT_FALSE (h.undoButton.active);
    EXPECT_FALSE (h.redoButton.active);

    processor->setGain (7.0f);
    // The buttons update from a message, so pending messages are dispatched before the check.
    dispatchPending();
    EXPECT_TRUE (h.undoButton.active);
    EXPECT_FALSE (h.redoButton.active);

    click (h.undoButton);
    EXPECT_FLOAT_EQ (processor->gainValue(), 5.0f);
    EXPECT_FALSE (h.undoButton.active);
    EXPECT_TRUE (h.redoButton.active);

    click (h.undoButton); // inactive: nothing to undo
    EXPECT_FLOAT_EQ (processor->gainValue(), 5.0f);

    click (h.redoButton);
    EXPECT_FLOAT_EQ (processor->gainValue(), 7.0f);
    EXPECT_TRUE (h.undoButton.active);
    EXPECT_FALSE (h.redoButton.active);
}

// A chip switches slots only when it names the other slot. The switch loads that slot's settings
// as one undo step named A/B switch, and Copy puts the live settings into the slot that is not
// active.
TEST_F (HeaderBarTest, ABChipsSwitchAsOneUndoStepAndAlwaysShowTheActiveSlot)
{
    openEditor();
    auto& h = header();
    auto& undo = processor->undoManager;
    EXPECT_TRUE (h.chipA.on);
    EXPECT_FALSE (h.chipB.on);

    // Gain 3 is set while A is active, so A holds 3 once B is chosen.
    processor->setGain (3.0f);
    click (h.chipB);
    EXPECT_EQ (processor->abCompare.active.load(), 1);
    EXPECT_TRUE (h.chipB.on);
    EXPECT_FALSE (h.chipA.on);

    // Clicking the active slot's chip changes nothing and leaves it on.
    const auto undoSteps = undo.getUndoDescriptions().size();
    click (h.chipB);
    EXPECT_EQ (processor->abCompare.active.load(), 1);
    EXPECT_TRUE (h.chipB.on);
    EXPECT_EQ (undo.getUndoDescriptions().size(), undoSteps);

    // B's live gain becomes 9, and clearing the history leaves only the coming switch in the undo
    // list.
    processor->setGain (9.0f);
    undo.clearUndoHistory();
    click (h.chipA);
    EXPECT_FLOAT_EQ (processor->gainValue(), 3.0f) << "A's settings are back";
    EXPECT_EQ (undo.getUndoDescriptions(), juce::StringArray ("A/B switch")) << "one undo step";
    // Undoing the switch gives back B's live gain of 9. Redo switches to A at 3 again, so the next
    // click on B brings 9 back.
    undo.undo();
    EXPECT_FLOAT_EQ (processor->gainValue(), 9.0f);
    undo.redo();
    click (h.chipB);
    EXPECT_FLOAT_EQ (processor->gainValue(), 9.0f);

    // Copy puts the live settings into the other slot.
    click (h.copyButton);
    // With B active at 9, Copy puts 9 into A. The later change to 1 stays in B, so choosing A
    // gives 9.
    processor->setGain (1.0f);
    click (h.chipA);
    EXPECT_FLOAT_EQ (processor->gainValue(), 9.0f) << "A now holds what B had when copied";
    EXPECT_TRUE (h.chipA.on);
}

// Save opens a modal prompt named Save preset with the loaded name, Default, selected as a
// suggestion. The typed name, trimmed of its spaces, becomes both the file and the field's name.
TEST_F (HeaderBarTest, SaveAsksForANameAndCreatesTheFile)
{
    openEditor();
    processor->setGain (6.5f);
    click (header().saveButton);
    ASSERT_TRUE (waitForPrompt());
    auto* prompt = header().getPrompt();
    EXPECT_EQ (prompt->getName(), "Save preset");
    EXPECT_EQ (prompt->getTextEditorContents ("text"), "Default") << "the loaded name is suggested";
    EXPECT_TRUE (prompt->isCurrentlyModal());

    clickAt (editor->body, { 30.0f, 30.0f }); // modal: a click outside neither confirms nor cancels
    EXPECT_EQ (header().getPrompt(), prompt);
    EXPECT_TRUE (prompt->isCurrentlyModal());

    typeText ("  Wide Air  "); // replaces the selected suggestion
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (waitForNoPrompt()) << "the prompt is deleted after it closes";

    EXPECT_TRUE (userPresetFile ("Wide Air").existsAsFile()) << "the name reaches the preset manager trimmed";
    EXPECT_EQ (header().presetField->presetName, "Wide Air");
}

// Escape, and Return on a blank name, both close the prompt without writing a user preset or
// changing the loaded name. The loop runs the whole save flow once per case.
TEST_F (HeaderBarTest, PromptsCancelOnEscapeAndRefuseEmptyOrUnusableNames)
{
    openEditor();
    struct Case
    {
        const char* typed;
        int key;
    };
    const Case cases[] = {
        { "Escaped", juce::KeyPress::escapeKey },
        { "    ", juce::KeyPress::returnKey },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        click (header().saveButton);
        ASSERT_TRUE (waitForPrompt());
        typeText (c.typed);
        press (c.key);
        EXPECT_TRUE (waitForNoPrompt());
        // A count of zero files in the user folder shows that nothing was written.
        EXPECT_EQ (presets().getUserPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_EQ (header().presetField->presetName, "Default");
    }
}

// A name the preset would be stored under otherwise ("a/b" as "ab"), or one that would make a
// hidden file, is never written as typed: the prompt comes back with the stored form and the
// reason, and a name with nothing usable left is refused there.
TEST_F (HeaderBarTest, ANameStoredOtherwiseIsShownBeforeAnythingIsWritten)
{
    openEditor();
    struct Case
    {
        const char* typed;
        const char* shown; // in the prompt that comes back
        bool usable;
    };
    // Each row gives what is typed, what the returned prompt holds, and whether that stored form
    // can be saved. For example a/b comes back as ab, while .. and /// come back unchanged and are
    // refused.
    const Case cases[] = {
        { "a/b", "ab", true }, { ".x", "x", true },     { "Vox: bright?", "Vox bright", true },
        { "..", "..", false }, { "///", "///", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        click (header().saveButton);
        ASSERT_TRUE (waitForPrompt());
        // The SafePointer turns null once the first prompt is deleted, which tells the first
        // prompt apart from the one that replaces it.
        juce::Component::SafePointer<juce::AlertWindow> first (header().getPrompt());
        typeText (c.typed);
        press (juce::KeyPress::returnKey);

        // Waits for both conditions, so the check cannot pass while the first window is still up.
        ASSERT_TRUE (pumpUntil ([&] { return first == nullptr && header().getPrompt() != nullptr; }))
            << "the prompt should come back";
        juce::Component::SafePointer<juce::AlertWindow> again (header().getPrompt());
        EXPECT_EQ (again->getName(), "Save preset");
        EXPECT_EQ (again->getTextEditorContents ("text"), c.shown);
        // A usable name gets a description that quotes its stored form; an unusable one is told it
        // cannot be used.
        EXPECT_TRUE (again->getDescription().contains (c.usable ? "stored as \"" + juce::String (c.shown) + "\""
                                                                : juce::String ("cannot be used")))
            << again->getDescription();
        EXPECT_EQ (presets().getUserPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 0)
            << "nothing written before the user agrees";

        press (juce::KeyPress::returnKey); // the text is selected: Return confirms it as shown
        if (c.usable)
        {
            EXPECT_TRUE (waitForNoPrompt());
            EXPECT_TRUE (userPresetFile (c.shown).existsAsFile());
            EXPECT_EQ (header().presetField->presetName, c.shown);
            // Removes the file so the folder counts as empty again for the next case.
            userPresetFile (c.shown).deleteFile();
        }
        else
        {
            // Return on an unusable name deletes this prompt and opens another, so the refusal
            // repeats until Escape.
            ASSERT_TRUE (pumpUntil ([&] { return again == nullptr && header().getPrompt() != nullptr; }))
                << "still refused";
            press (juce::KeyPress::escapeKey);
            EXPECT_TRUE (waitForNoPrompt());
        }
        EXPECT_EQ (presets().getUserPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 0)
            << "no other file, and never a hidden one";
    }
}

// The prompts grow with an editor drawn larger than its design size, as its menus do, and keep
// their design size below it; they stay inside the window at every size.
TEST_F (HeaderBarTest, PromptsGrowAsTheMenusDoAndNeverShrink)
{
    // At 0.6 and 0.75 the prompt keeps scale 1 while the editor is drawn smaller; at 2 and 3 it
    // follows the editor, which is what jmax (1, scale) expects.
    for (const auto scale : { 0.6f, 0.75f, 1.0f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (scale);
        processor->setUiScale (scale);
        openEditor();
        click (header().saveButton);
        ASSERT_TRUE (waitForPrompt());
        auto* prompt = header().getPrompt();
        EXPECT_NEAR (juce::Component::getApproximateScaleFactorForComponent (prompt), juce::jmax (1.0f, scale), 0.001f);
        EXPECT_TRUE (editor->getLocalBounds().contains (prompt->getBoundsInParent()))
            << prompt->getBoundsInParent().toString();
        EXPECT_EQ (prompt->getBoundsInParent().getCentre(), editor->getLocalBounds().getCentre());
        // Two frames are pumped before the render that is saved under the scale in percent, for
        // example save-prompt-75.
        pumpFrames (*editor, 2);
        saveSnapshot (renderComponent (*editor), "save-prompt-" + juce::String (juce::roundToInt (scale * 100)));
        press (juce::KeyPress::escapeKey);
        EXPECT_TRUE (waitForNoPrompt());
        // Each scale opens a new editor, so this one is closed before the next pass of the loop.
        closeEditor();
    }
}

// Closing the editor while its save prompt is modal must leave no modal component behind once
// messages are dispatched.
TEST_F (HeaderBarTest, ClosingTheEditorWithAPromptOpenIsHarmless)
{
    openEditor();
    click (header().saveButton);
    ASSERT_TRUE (waitForPrompt());
    closeEditor();
    dispatchPending();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// The menu's order is a section header with the name and version, the size submenu, items from
// extendSettingsMenu, then the Default item. A size is ticked only when the UI scale lies within
// 0.02 of it.
TEST_F (HeaderBarTest, SettingsMenuListsSizesPlugInItemsAndTheDefault)
{
    // A scale of 1.01 is close enough to tick 100%; the 1.03 used later is close to no size.
    processor->setUiScale (1.01f);
    openEditor();
    auto& h = header();
    // The hook receives the menu while it is built, and its item lands between the size submenu
    // and the Default item.
    h.extendSettingsMenu = [] (juce::PopupMenu& menu) { menu.addItem ("Plug-in item", [] {}); };

    const auto menu = h.createSettingsMenu();
    juce::StringArray texts;
    const juce::PopupMenu* sizes = nullptr;
    // This iterator walks only the top level, so the sizes appear only through their submenu.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        texts.add (item.text);
        if (item.text == "Interface size")
        {
            sizes = item.subMenu.get();
            EXPECT_TRUE (item.isEnabled);
        }
        if (item.text == "De-Esser  v1.0.12")
        {
            EXPECT_TRUE (item.isSectionHeader);
        }
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "De-Esser  v1.0.12|Interface size|Plug-in item|Load Default preset");

    ASSERT_NE (sizes, nullptr);
    juce::StringArray sizeTexts, ticked;
    for (juce::PopupMenu::MenuItemIterator it (*sizes); it.next();)
    {
        sizeTexts.add (it.getItem().text);
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    }
    EXPECT_EQ (sizeTexts.joinIntoString ("|"), "75%|100%|125%|150%|175%|200%");
    EXPECT_EQ (ticked.joinIntoString ("|"), "100%") << "1.01 is within 0.02 of 100 %";

    processor->setUiScale (1.03f);
    const auto between = h.createSettingsMenu();
    // This time the walk is recursive, so no item at any depth may be ticked at 1.03.
    for (juce::PopupMenu::MenuItemIterator it (between, true); it.next();)
    {
        EXPECT_FALSE (it.getItem().isTicked) << it.getItem().text;
    }
}

// Items are chosen by running their actions directly. At 75% the editor is 615 by 420 and at 200%
// it is 1640 by 1120, both from an 820 by 560 design size.
TEST_F (HeaderBarTest, InterfaceSizeItemsResizeTheEditor)
{
    openEditor();
    // Runs the first item, at any depth, that has this text and an action; returns false if none
    // matches.
    const auto choose = [this] (const juce::String& text)
    {
        const auto menu = header().createSettingsMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text && it.getItem().action)
                return it.getItem().action(), true;
        return false;
    };

    ASSERT_TRUE (choose ("75%"));
    EXPECT_EQ (editor->getWidth(), 615);
    EXPECT_EQ (editor->getHeight(), 420);
    ASSERT_TRUE (choose ("200%"));
    EXPECT_EQ (editor->getWidth(), 1640);
    EXPECT_EQ (editor->getHeight(), 1120);
    EXPECT_FLOAT_EQ (processor->getUiScale(), 2.0f);

    // The Default comes back as one undo step.
    processor->setGain (8.5f);
    // Loading the Default gives back gain 5 as one undo step named Load default, and undo restores
    // 8.5.
    ASSERT_TRUE (choose ("Load Default preset"));
    EXPECT_FLOAT_EQ (processor->gainValue(), 5.0f);
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Load default");
    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (processor->gainValue(), 8.5f);
}

// A menu built while the editor was open keeps its actions after it closes; running each of them
// then must leave the gain untouched.
TEST_F (HeaderBarTest, MenuItemsDoNothingOnceTheHeaderIsGone)
{
    openEditor();
    auto menu = header().createSettingsMenu();
    closeEditor();
    processor->setGain (8.5f);
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().action)
            it.getItem().action();
    EXPECT_FLOAT_EQ (processor->gainValue(), 8.5f);
}

// Renders the editor at 1x and 2x with preset 1 loaded and edited, then compares the 2x header
// strip with the 1x one through meanDifferenceToScale, which must stay below 0.03.
TEST_F (HeaderBarTest, SnapshotsAtOneAndTwoTimesTheDesignSizeShowTheSameShellToScale)
{
    presets().loadPreset (1);
    processor->setGain (4.0f);
    juce::Image atDesignSize;
    for (auto scale : { 1.0f, 2.0f })
    {
        processor->setUiScale (scale);
        openEditor();
        // The edited poll shows the star, and the chips' animations have run out.
        EXPECT_TRUE (pumpUntil ([this] { return header().presetField->edited; }));
        pumpFrames (*editor, 30);
        const auto image = renderComponent (*editor);
        saveSnapshot (image, "editor-shell-" + juce::String (juce::roundToInt (scale * 100)));
        closeEditor();
        // The header bar, 52 px high at the design size.
        const auto header = image.getClippedImage ({ 0, 0, image.getWidth(), juce::roundToInt (52 * scale) });
        // The pass at scale 1 stores the reference and the pass at 2 compares with it, so the
        // order of the scales matters.
        if (scale == 1.0f)
            atDesignSize = header;
        else
            EXPECT_LT (meanDifferenceToScale (header, atDesignSize), 0.03f) << "not the header drawn twice as large";
    }
}

// How much of each pixel an icon button covers, drawn alone at a scale on nothing: its alpha.
juce::Image coverage (IconButton& button, float scale)
{
    // Renders only the button's own bounds at the given scale, so the image is the button's size
    // times the scale.
    return button.createComponentSnapshot (button.getLocalBounds(), true, scale);
}

// Highest alpha over all pixels; 0 for an empty image.
float peakCoverage (const juce::Image& image)
{
    float peak = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            peak = juce::jmax (peak, image.getPixelAt (x, y).getFloatAlpha());
    return peak;
}

// The most lines any column crosses: a line starts at a pixel of at least 0.6 of the peak and ends
// at one below 0.3 of it, so lines that run together through half-covered rows count as one.
int mostLinesCrossed (const juce::Image& image)
{
    // Both thresholds are relative to this image's own peak: with a peak of 0.9, a line starts at
    // alpha 0.54 or more and ends below 0.27.
    const auto peak = peakCoverage (image);
    int most = 0;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        int lines = 0;
        bool inLine = false;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto a = image.getPixelAt (x, y).getFloatAlpha();
            // Pixels between the two thresholds keep the current state, so one soft edge cannot
            // start or end a line twice.
            if (!inLine && a >= 0.6f * peak)
            {
                inLine = true;
                ++lines;
            }
            else if (inLine && a < 0.3f * peak)
            {
                inLine = false;
            }
        }
        // The result is the largest count over all columns.
        most = juce::jmax (most, lines);
    }
    return most;
}

// From 60 % to 300 % every icon has pixels that its lines cover nearly whole (a diagonal one pixel
// wide reaches about 0.87; a thinner line is a faint smear and stays well below), and the settings
// icon's sliders stand apart, a dark row between them, instead of running into one blob.
TEST_F (HeaderBarTest, EveryIconIsDrawnInSolidLinesAndTheSettingsSlidersStandApartAtEverySize)
{
    openEditor();
    auto& h = header();
    // Undo and redo drawn as the others, not dimmed.
    h.undoButton.active = h.redoButton.active = true;
    // Peak coverage is measured against the alpha of the theme's textDim colour, so a translucent
    // colour does not fail the 85% check.
    const auto full = currentTheme().textDim.getFloatAlpha();
    struct Case
    {
        const char* name;
        IconButton& button;
    };
    const Case cases[] = { { "previous", h.previousButton }, { "next", h.nextButton }, { "save", h.saveButton },
                           { "undo", h.undoButton },         { "redo", h.redoButton }, { "copy", h.copyButton },
                           { "settings", h.settingsButton } };
    // Seven scales times seven buttons, and each failure is tagged with the percent and the
    // button's name.
    for (const float scale : { 0.6f, 0.75f, 1.0f, 1.43f, 1.5f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (juce::String (juce::roundToInt (scale * 100)) + " %");
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto image = coverage (c.button, scale);
            EXPECT_GE (peakCoverage (image), 0.85f * full) << "the icon's lines are thinner than a pixel";
            // Only the settings icon, matched by address, must show at least two separate lines.
            if (&c.button == &h.settingsButton)
                EXPECT_GE (mostLinesCrossed (image), 2) << "the sliders run together";
        }
    }
}

// The preset field takes the focus from Tab, never from a click, draws its ring only while it holds it,
// and opens the browser on Return or Space as a click does.
TEST_F (HeaderBarTest, ThePresetFieldOpensTheBrowserOnReturnOrSpaceAndShowsItsRingOnlyWhileFocused)
{
    openEditor();
    auto& field = *header().presetField;
    // A reference render of the field while it is neither focused nor hovered; later renders are
    // compared with it.
    const auto unfocused = renderComponent (field);

    click (field);
    ASSERT_NE (header().getBrowser(), nullptr);
    EXPECT_FALSE (field.hasKeyboardFocus (false)) << "a click gives the field no focus";
    // Calling showPresetBrowser with an empty text while the browser is open closes it, as the
    // check that follows shows.
    header().showPresetBrowser ({});
    ASSERT_EQ (header().getBrowser(), nullptr);
    // The pointer off the field, so its hover shows no more.
    input->move ({ 400.0f, 300.0f });
    ASSERT_FALSE (field.hovered);

    for (const int key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
    {
        SCOPED_TRACE (key == juce::KeyPress::returnKey ? "Return" : "Space");
        // Focus is given by request and waited for before rendering, so the ring has been drawn.
        field.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&] { return field.hasKeyboardFocus (false); }));
        EXPECT_FALSE (samePixels (renderComponent (field), unfocused)) << "the focused field should show its ring";
        EXPECT_TRUE (input->key (juce::KeyPress (key)));
        EXPECT_NE (header().getBrowser(), nullptr) << "the key should open the browser";
        // Closes the browser again so the next key starts from a closed panel.
        header().showPresetBrowser ({});
    }

    field.grabKeyboardFocus();
    // Any other key is not consumed and opens nothing.
    EXPECT_FALSE (field.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (header().getBrowser(), nullptr);
    juce::Component::unfocusAllComponents();
    EXPECT_TRUE (samePixels (renderComponent (field), unfocused)) << "the ring should go with the focus";
}
} // namespace
} // namespace zell::test
