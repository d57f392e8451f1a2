/*
 * Tests PresetManager against a SettingsTestProcessor whose user folder lives under a temporary
 * home, using the factory list from testFactoryPresets. Helpers snapshot five parameters, count
 * undo steps, find list indices by name and render browser rows as text. The tests check that each
 * load is one named undo step, and that unreadable or missing files change nothing. They also
 * cover the edited mark and its tolerance, stepping with wrap-around, revert and delete, names
 * shared between sources, favourites, search and the browser's row layout.
 */
#include "tests/framework/processor/presets/PresetTestSupport.h"

using namespace zell;
using zell::test::names;

namespace
{
class PresetLoading : public ::testing::Test
{
protected:
    test::ScopedTemporaryHome home;
    test::SettingsTestProcessor processor{ test::SettingsTestProcessor::Layout::preset };
    // Members are built in declaration order, so the temporary home and the processor exist before
    // the manager takes the processor's state tree and undo manager.
    PresetManager manager{ processor.apvts, &processor.undoManager, "Quell", test::testFactoryPresets() };

    // The user preset folder under the temporary home that these tests write into and delete from.
    juce::File presets() const { return home.home.getChildFile ("Documents/Corvel Engineering/Quell/Presets"); }

    // An ASSERT inside this void helper returns only from the helper, not from the calling test.
    void writeUserFile (const juce::String& name, const juce::String& text)
    {
        presets().createDirectory();
        ASSERT_TRUE (presets().getChildFile (name + ".zellpreset").replaceWithText (text));
    }

    // A map of real values by id, so a single comparison checks all five parameters at once.
    std::map<juce::String, float> values() const
    {
        std::map<juce::String, float> result;
        for (const auto* id : { "threshold", "range", "mode", "listen", "bypass" })
            result[id] = processor.real (id);
        return result;
    }

    int undoSteps() const { return processor.undoManager.getUndoDescriptions().size(); }
    int indexOf (const juce::String& name) const { return names (manager).indexOf (name); }
    // The loaded preset's name is kept as a property on the parameter state tree, so tests read it
    // there.
    juce::String presetName() const { return processor.apvts.state.getProperty ("presetName").toString(); }

    // "H:" marks a header; presets show their index.
    static juce::String rowsText (const std::vector<PresetManager::BrowserRow>& rows)
    {
        // A header carrying a preset index gets "!", and a preset row reads text#index, for
        // example "H:Vocals|Female Vocal#0".
        juce::StringArray parts;
        for (const auto& row : rows)
            parts.add (row.isHeader ? "H:" + row.text + (row.presetIndex == -1 ? "" : "!")
                                    : row.text + "#" + juce::String (row.presetIndex));
        return parts.joinIntoString ("|");
    }
};

// Counts change broadcasts, so tests can see whether a call sent one.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (PresetLoading, EachLoadIsOneUndoStepUnderItsNameAndOneUndoRestoresEverything)
{
    // Sets up a Default file at -50 dB threshold with range 2, then a user preset "Mine" at -5
    // with range 2.
    processor.setReal ("threshold", -50.0f);
    processor.setReal ("range", 2.0f);
    ASSERT_TRUE (manager.saveAsDefault());
    processor.setReal ("threshold", -5.0f);
    ASSERT_TRUE (manager.saveUserPreset ("Mine", {}));

    struct Case
    {
        const char* what;
        std::function<void()> load;
        const char* expectedStep;
    };
    const Case cases[] = {
        { "factory preset", [this] { EXPECT_TRUE (manager.loadPreset (indexOf ("Hats"))); }, "Load preset" },
        { "user preset", [this] { EXPECT_TRUE (manager.loadPreset (indexOf ("Mine"))); }, "Load preset" },
        { "Default", [this] { manager.loadDefault(); }, "Load default" },
        { "Init", [this] { manager.loadInit(); }, "Load init" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Settings that every load changes in several parameters.
        processor.setReal ("threshold", -44.0f);
        processor.setReal ("range", 20.0f);
        processor.setReal ("mode", 2.0f);
        processor.setReal ("listen", 1.0f);
        const auto before = values();
        const auto stepsBefore = undoSteps();

        c.load();
        // Exactly one new step per load, however many parameters it sets.
        EXPECT_EQ (undoSteps(), stepsBefore + 1);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), c.expectedStep);
        EXPECT_NE (values(), before);

        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (values(), before) << "one undo reverses the whole load";
    }
}

TEST_F (PresetLoading, ALoadThatChangesNothingRecordsNoUndoStep)
{
    // Init while everything is already at its defaults changes nothing, so no undo step may
    // appear.
    manager.loadInit();
    EXPECT_FALSE (processor.undoManager.canUndo()) << "Init while everything is at its default";
    manager.loadDefault();
    EXPECT_FALSE (processor.undoManager.canUndo()) << "Default without a file, at the defaults";

    // Loading the loaded preset again: no parameter may pass through its default on the way.
    ASSERT_TRUE (manager.loadPreset (indexOf ("Female Vocal")));
    const auto steps = undoSteps();
    ASSERT_TRUE (manager.loadPreset (indexOf ("Female Vocal")));
    EXPECT_EQ (undoSteps(), steps);

    // The next user gesture is its own unnamed step, not part of a load.
    processor.setReal ("range", 1.0f);
    // The load's step must be closed off, or this edit would merge into it and carry its name.
    EXPECT_EQ (undoSteps(), steps + 1);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "");
}

TEST_F (PresetLoading, FactoryAndUserPresetsSetTheirValuesOverTheDefaults)
{
    // listen starts at 1. Hats does not list it, so loading Hats must put it back to its default
    // of 0.
    processor.setReal ("listen", 1.0f);
    ASSERT_TRUE (manager.loadPreset (indexOf ("Hats")));
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -10.0f);
    EXPECT_FLOAT_EQ (processor.real ("mode"), 1.0f);
    EXPECT_FLOAT_EQ (processor.real ("range"), 6.0f) << "unlisted parameters load at their defaults";
    EXPECT_FLOAT_EQ (processor.real ("listen"), 0.0f);
    EXPECT_EQ (presetName(), "Hats");
    EXPECT_EQ (manager.currentIndex, indexOf ("Hats"));

    // Values that are not finite numbers are missing, not 0; "bypass" never comes from a preset;
    // out-of-range values land on the range's end.
    writeUserFile ("Odd", "<SNAPSHOT><PARAM id=\"threshold\" value=\"abc\"/><PARAM id=\"range\" value=\"nan\"/>"
                          "<PARAM id=\"mode\" value=\"1\"/><PARAM id=\"listen\" value=\"1e300\"/>"
                          "<PARAM id=\"bypass\" value=\"1\"/><PARAM id=\"unknown\" value=\"3\"/></SNAPSHOT>");
    manager.rescan();
    // -1 dB is set first so the test can show the unreadable "abc" leaves threshold at its default
    // of -20, not at the old value. "nan" likewise gives range its default of 6, 1e300 clamps
    // listen to 1, and the bypass and unknown ids are ignored.
    processor.setReal ("threshold", -1.0f);
    ASSERT_TRUE (manager.loadPreset (indexOf ("Odd")));
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -20.0f);
    EXPECT_FLOAT_EQ (processor.real ("range"), 6.0f);
    EXPECT_FLOAT_EQ (processor.real ("mode"), 1.0f);
    EXPECT_FLOAT_EQ (processor.real ("listen"), 1.0f);
    EXPECT_FLOAT_EQ (processor.real ("bypass"), 0.0f);
    // The clamped listen value counts as the preset's own, so the settings right after the load
    // are not edited.
    EXPECT_FALSE (manager.isEdited());

    const auto before = values();
    // Indices -1 and one past the end fail and change no values and not the name.
    EXPECT_FALSE (manager.loadPreset (-1));
    EXPECT_FALSE (manager.loadPreset ((int) manager.entries.size()));
    EXPECT_EQ (values(), before);
    EXPECT_EQ (presetName(), "Odd");
}

// A factory list is applied as it stands: a "bypass" it names is set, in the load's one undo
// step, while a user file's "bypass" (above) and a list that does not name it leave it alone.
TEST (PresetLoadingFactoryBypass, AFactoryPresetThatListsBypassSetsIt)
{
    test::ScopedTemporaryHome home;
    test::SettingsTestProcessor processor{ test::SettingsTestProcessor::Layout::preset };
    // This manager gets its own factory list. One entry sets bypass, one leaves bypass out, and
    // one names bypass twice.
    PresetManager manager{ processor.apvts,
                           &processor.undoManager,
                           "Quell",
                           { { "Bypassed", "", { { "threshold", -12.0f }, { "bypass", 1.0f } }, "" },
                             { "Plain", "", { { "range", 3.0f } }, "" },
                             { "Bypass twice", "", { { "bypass", 0.0f }, { "bypass", 1.0f } }, "" } } };

    // bypass is not compared, so setting it through the load still leaves the preset unedited.
    ASSERT_TRUE (manager.loadPreset (0));
    EXPECT_FLOAT_EQ (processor.real ("bypass"), 1.0f);
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -12.0f);
    EXPECT_FALSE (manager.isEdited());

    // "Plain" sets range to 3 and puts threshold back to its default of -20, but leaves bypass at
    // 1.
    ASSERT_TRUE (manager.loadPreset (1));
    EXPECT_FLOAT_EQ (processor.real ("bypass"), 1.0f) << "a list without bypass leaves it";
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -20.0f);

    processor.setReal ("bypass", 0.0f);
    // Clearing the history first means exactly one undo step can exist after the next load.
    processor.undoManager.clearUndoHistory();
    ASSERT_TRUE (manager.loadPreset (2));
    EXPECT_FLOAT_EQ (processor.real ("bypass"), 1.0f) << "the later pair wins";

    // Loading "Bypass twice" had reset range to its default. The single undo restores bypass 0 and
    // range 3 together, and leaves nothing more to undo.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (processor.real ("bypass"), 0.0f) << "one undo step takes the bypass back with the rest";
    EXPECT_FLOAT_EQ (processor.real ("range"), 3.0f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PresetLoading, AnUnreadablePresetIsNotReportedAsLoaded)
{
    processor.setReal ("threshold", -45.0f);
    // Both files are saved at -45 dB. Hats is then loaded and edited so there is a state to
    // preserve.
    ASSERT_TRUE (manager.saveUserPreset ("Broken", {}));
    ASSERT_TRUE (manager.saveUserPreset ("Vanished", {}));
    ASSERT_TRUE (manager.loadPreset (indexOf ("Hats")));
    processor.setReal ("range", 15.0f);
    ASSERT_TRUE (manager.isEdited());

    writeUserFile ("Broken", "<<< not a preset");
    // "Vanished" is deleted without a rescan, so it is still listed when its load is tried.
    presets().getChildFile ("Vanished.zellpreset").deleteFile();

    for (const auto* name : { "Broken", "Vanished" })
    {
        SCOPED_TRACE (name);
        const auto before = values();
        const auto steps = undoSteps();
        // A failed load leaves everything as it was: values, undo history, name, index and the
        // edited mark.
        EXPECT_FALSE (manager.loadPreset (indexOf (name)));
        EXPECT_EQ (values(), before);
        EXPECT_EQ (undoSteps(), steps);
        EXPECT_EQ (presetName(), "Hats");
        EXPECT_EQ (manager.currentIndex, indexOf ("Hats"));
        EXPECT_TRUE (manager.isEdited());
    }
}

// New names never make hidden files, but a hidden file a user already has still lists and loads.
TEST_F (PresetLoading, AHiddenPresetFileFromBeforeStillLoads)
{
    // The file name starts with a dot; after a rescan it is listed under that name.
    writeUserFile (".old", "<SNAPSHOT><PARAM id=\"threshold\" value=\"-33\"/></SNAPSHOT>");
    manager.rescan();
    ASSERT_GE (indexOf (".old"), 0);
    ASSERT_TRUE (manager.loadPreset (indexOf (".old")));
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -33.0f);
    EXPECT_EQ (presetName(), ".old");
    EXPECT_FALSE (manager.isEdited());
}

TEST_F (PresetLoading, EditedFlagFollowsTheValuesWithinTolerance)
{
    // 5e-4 of the threshold's 60 dB travel is 0.03 dB.
    ASSERT_TRUE (manager.loadPreset (indexOf ("Female Vocal")));
    EXPECT_FALSE (manager.isEdited());
    // Female Vocal's threshold is -30. -29.9 is 0.1 dB off, above the 0.03 tolerance, while -29.98
    // is 0.02 off and within it.
    processor.setReal ("threshold", -29.9f);
    EXPECT_TRUE (manager.isEdited()) << "moved by 0.1 dB";
    processor.setReal ("threshold", -29.98f);
    EXPECT_FALSE (manager.isEdited()) << "back within 0.02 dB";
    processor.setReal ("bypass", 1.0f);
    EXPECT_FALSE (manager.isEdited()) << "bypass is no edit";

    processor.setReal ("listen", 1.0f);
    // listen was moved first, and Init resets it, so nothing counts as edited right after Init.
    manager.loadInit();
    EXPECT_FALSE (manager.isEdited());
    processor.setReal ("range", 7.0f);
    EXPECT_TRUE (manager.isEdited()) << "after Init every parameter is compared with its default";

    manager.loadDefault();
    EXPECT_FALSE (manager.isEdited());
    processor.setReal ("mode", 1.0f);
    EXPECT_TRUE (manager.isEdited()) << "Default without a file is the defaults";

    // Saving the edited settings as the Default makes them the reference of "Default".
    ASSERT_TRUE (manager.saveAsDefault());
    EXPECT_FALSE (manager.isEdited());
    processor.setReal ("mode", 0.0f);
    EXPECT_TRUE (manager.isEdited());
    // Resetting the Default to Init makes mode 0 the reference again, matching the current
    // settings.
    ASSERT_TRUE (manager.resetDefaultToInit());
    EXPECT_FALSE (manager.isEdited());
}

TEST_F (PresetLoading, StepWrapsAtBothEndsAndPassesOverUnreadableFiles)
{
    // The list is the four factory presets then U1, indices 0 to 4.
    ASSERT_TRUE (manager.saveUserPreset ("U1", {}));
    manager.loadInit();
    ASSERT_EQ (manager.currentIndex, -1);

    // With nothing loaded, +1 loads the first entry, index 0.
    EXPECT_TRUE (manager.step (+1));
    EXPECT_EQ (manager.currentIndex, 0);
    manager.loadInit();
    EXPECT_TRUE (manager.step (-1));
    EXPECT_EQ (presetName(), "U1") << "with none loaded, -1 loads the last entry";
    EXPECT_TRUE (manager.step (+1));
    EXPECT_EQ (manager.currentIndex, 0) << "from the last entry, +1 wraps to the first";
    EXPECT_TRUE (manager.step (-1));
    // From index 0, -1 wraps to the last entry, U1 at 4.
    EXPECT_EQ (manager.currentIndex, 4);

    writeUserFile ("U0", "garbage");
    manager.rescan(); // Female Vocal, Gentle Air, Hats, Plain, U0, U1
    // After the rescan Plain is 3, the garbage U0 is 4 and U1 is 5. Stepping tries U0, fails, and
    // moves on to the next entry in either direction.
    ASSERT_TRUE (manager.loadPreset (indexOf ("Plain")));
    EXPECT_TRUE (manager.step (+1));
    EXPECT_EQ (presetName(), "U1") << "the unreadable U0 is passed over";
    EXPECT_TRUE (manager.step (-1));
    EXPECT_EQ (presetName(), "Plain");

    test::SettingsTestProcessor bare{ test::SettingsTestProcessor::Layout::preset };
    test::ScopedTemporaryHome emptyHome;
    PresetManager empty (bare.apvts, &bare.undoManager, "Quell", {});
    // With no entries at all there is nothing to step to, so step reports failure.
    EXPECT_FALSE (empty.step (1));
}

TEST_F (PresetLoading, RevertReloadsWhatTheLoadedNameNames)
{
    ASSERT_TRUE (manager.loadPreset (indexOf ("Hats")));
    processor.setReal ("threshold", -3.0f);
    // Revert reloads Hats from the list, putting threshold back to -10 under the ordinary load
    // step name.
    EXPECT_TRUE (manager.revert());
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -10.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load preset");

    // The loaded user preset's file is gone: revert loads the Default.
    processor.setReal ("threshold", -41.0f);
    ASSERT_TRUE (manager.saveUserPreset ("Temp", {}));
    presets().getChildFile ("Temp.zellpreset").deleteFile();
    // The name still refers to "Temp" but its file is gone, so there is nothing to compare with
    // and nothing is edited.
    EXPECT_FALSE (manager.isEdited());
    EXPECT_TRUE (manager.revert());
    EXPECT_EQ (presetName(), "Default");
    // With no Default file the Default is the parameter defaults, so threshold returns to -20.
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -20.0f);

    // A preset the list no longer has, and the same without a rescan.
    processor.apvts.state.setProperty ("presetName", "Nowhere", nullptr);
    EXPECT_FALSE (manager.isEdited()) << "nothing to compare with";
    EXPECT_TRUE (manager.revert());
    EXPECT_EQ (presetName(), "Default");
}

// After the loaded preset is deleted the name and the edited mark describe the settings against
// what Revert now loads, the Default; deleting another preset, or one whose name a factory preset
// shares, leaves the loaded name as it is.
TEST_F (PresetLoading, DeletingTheLoadedPresetLeavesTheSettingsEditedAgainstTheDefault)
{
    // "Other" and "Mine" are both saved at -41 dB; "Mine" is saved last and stays loaded.
    processor.setReal ("threshold", -41.0f);
    ASSERT_TRUE (manager.saveUserPreset ("Other", {}));
    ASSERT_TRUE (manager.saveUserPreset ("Mine", {}));
    ASSERT_FALSE (manager.isEdited());

    ASSERT_TRUE (manager.deleteUserPreset (indexOf ("Other")));
    EXPECT_EQ (presetName(), "Mine") << "another preset's delete";

    ASSERT_TRUE (manager.deleteUserPreset (indexOf ("Mine")));
    EXPECT_EQ (manager.getLoadedPresetName(), "Default");
    EXPECT_EQ (manager.currentIndex, -1);
    // The settings are now compared with the Default, -41 against -20 dB.
    EXPECT_TRUE (manager.isEdited()) << "-41 dB is not the Default's threshold";
    processor.setReal ("threshold", -20.0f);
    EXPECT_FALSE (manager.isEdited()) << "back at the Default";

    ASSERT_TRUE (manager.loadPreset (indexOf ("Hats")));
    ASSERT_TRUE (manager.saveUserPreset ("Hats", {}));
    // Saving a user "Hats" adds a copy at the end of the list. Deleting that copy leaves the
    // factory Hats holding the name and the index.
    ASSERT_TRUE (manager.deleteUserPreset ((int) manager.entries.size() - 1)); // the user copy, listed last
    EXPECT_EQ (presetName(), "Hats") << "the factory preset still carries the name";
    EXPECT_EQ (manager.currentIndex, indexOf ("Hats"));
}

TEST_F (PresetLoading, NamesSharedByFactoryAndUserPresetsOrInitAndDefault)
{
    // A user "Female Vocal" with other values: revert and the edited flag use the factory one,
    // which comes first; after a rescan currentIndex points at the user one, the last.
    processor.setReal ("threshold", -55.0f);
    ASSERT_TRUE (manager.saveUserPreset ("Female Vocal", {}));
    EXPECT_EQ (manager.currentIndex, 4);
    // The user file holds -55 while the factory preset holds -30, so the settings count as edited.
    EXPECT_TRUE (manager.isEdited()) << "compared with the factory preset's -30 dB";
    EXPECT_TRUE (manager.revert());
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -30.0f);
    manager.rescan();
    EXPECT_EQ (manager.currentIndex, 4);

    // A user preset saved as "Init" behaves as Init.
    processor.setReal ("threshold", -12.0f);
    ASSERT_TRUE (manager.saveUserPreset ("Init", {}));
    EXPECT_TRUE (manager.isEdited());
    EXPECT_TRUE (manager.revert());
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -20.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load init");

    // One saved as "Default" is what revert loads; the edited flag compares with the Default file.
    processor.setReal ("threshold", -8.0f);
    ASSERT_TRUE (manager.saveAsDefault());
    processor.setReal ("threshold", -16.0f);
    ASSERT_TRUE (manager.saveUserPreset ("Default", {}));
    EXPECT_TRUE (manager.isEdited());
    processor.setReal ("threshold", -1.0f);
    EXPECT_TRUE (manager.revert());
    EXPECT_FLOAT_EQ (processor.real ("threshold"), -16.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load preset");
}

TEST_F (PresetLoading, FavouritesChangeOnlyWhenTheyDiffer)
{
    ChangeCounter counter;
    manager.addChangeListener (&counter);
    // Change messages arrive asynchronously, so pending ones are delivered and the count reset
    // before any call is measured.
    manager.dispatchPendingMessages();
    counter.count = 0;

    // Index 2 is Hats, whose favourite key is "F:Hats".
    manager.setFavourite (2, true);
    manager.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_TRUE (manager.isFavourite (2));

    manager.setFavourite (2, true);
    manager.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1) << "already a favourite: no write, no change message";
    EXPECT_EQ (manager.favourites, juce::StringArray ("F:Hats"));

    // An index past the list is ignored and has an empty key.
    manager.setFavourite (99, true);
    EXPECT_FALSE (manager.isFavourite (99));
    EXPECT_EQ (manager.favouriteKey (99), "");

    manager.favourites = { "F:hats" };
    EXPECT_FALSE (manager.isFavourite (2)) << "keys compare with letter case";
    manager.removeChangeListener (&counter);
}

TEST_F (PresetLoading, SearchMatchesEveryTokenInNameCategoryAndDescription)
{
    struct Case
    {
        const char* query;
        std::vector<int> expected;
    };
    // A hit must contain every token. An empty or blank query returns no hits. "vocals" matches
    // the category of entries 0 and 1, and "hi-hats" Hats' description. Two blanks give an empty
    // token that matches everywhere. A quoted phrase must appear as one run of words in that
    // order.
    const Case cases[] = {
        { "VOCAL female", { 0 } },
        { "", {} },
        { "   ", {} },
        { "vocals", { 0, 1 } },
        { "hi-hats", { 2 } },          // description
        { "factory", {} },             // the label is not the category
        { "a  l", { 0, 1, 3 } },       // two blanks give an empty token, which matches everywhere
        { "\"female vocal\"", { 0 } }, // a quoted phrase
        { "\"vocal female\"", {} },
        { "zzz", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        EXPECT_EQ (manager.search (c.query), c.expected);
    }
}

TEST_F (PresetLoading, BrowserRowsListSectionsOrHitsWithFavouritesFirst)
{
    // A user preset "Mine" with the description "my own" joins the list at index 4.
    ASSERT_TRUE (manager.saveUserPreset ("Mine", "my own"));

    // With no query, rows group by category in list order, with user presets last under "User".
    EXPECT_EQ (rowsText (manager.getBrowserRows ("")),
               "H:Vocals|Female Vocal#0|Gentle Air#1|H:Drums|Hats#2|H:Factory|Plain#3|H:User|Mine#4");

    manager.setFavourite (4, true);
    manager.setFavourite (1, true);
    // Favourites come first in list order, 1 before 4 though 4 was marked first, and still appear
    // in their own sections. A blank query lays out the same as an empty one.
    const auto sectioned = "H:Favourites|Gentle Air#1|Mine#4|H:Vocals|Female Vocal#0|Gentle Air#1|H:Drums|Hats#2"
                           "|H:Factory|Plain#3|H:User|Mine#4";
    EXPECT_EQ (rowsText (manager.getBrowserRows ("")), sectioned);
    EXPECT_EQ (rowsText (manager.getBrowserRows ("   ")), sectioned);

    // With a query there are no sections. A single header names the hit count, then the favourite
    // hits come first, followed by the rest in list order.
    EXPECT_EQ (rowsText (manager.getBrowserRows ("zzz")), "H:No presets match");
    EXPECT_EQ (rowsText (manager.getBrowserRows ("hats")), "H:1 preset|Hats#2");
    EXPECT_EQ (rowsText (manager.getBrowserRows ("e")), "H:4 presets|Gentle Air#1|Mine#4|Female Vocal#0|Hats#2");

    // The factory entry with no category is labelled "Factory" and the user entry "User".
    EXPECT_EQ (PresetManager::getCategoryLabel (manager.entries[3]), "Factory");
    EXPECT_EQ (PresetManager::getCategoryLabel (manager.entries[4]), "User");
}
