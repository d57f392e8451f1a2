/*
 * Exercises preset storage on disk through a PresetManager built over a settings test processor,
 * inside a temporary home folder so each test starts from an empty home. Each test builds managers
 * through the fixture and acts through save, rename, delete, favourite and default calls. It then
 * checks the exact bytes and listings of the folders, the entry list, the current index and the
 * presetName property of the state tree. Entries list the four test factory presets first, so the
 * first user preset sits at index 4. Failure tests block a path with a file or folder and check
 * that nothing changed in memory or on disk.
 */
#include "tests/framework/processor/base/ProbeProcessor.h"
#include "tests/framework/processor/presets/PresetTestSupport.h"

#include "framework/platform/Trash.h"

using namespace zell;
using zell::test::fileText;
using zell::test::folderListing;
using zell::test::names;

namespace
{
// Members are built in declaration order and destroyed in reverse, so home exists before processor
// and outlives it and every manager made from it.
class PresetStorage : public ::testing::Test
{
protected:
    test::ScopedTemporaryHome home;
    test::SettingsTestProcessor processor{ test::SettingsTestProcessor::Layout::preset };

    // Each call builds an independent manager over the same state tree, undo manager and home, so
    // several can coexist, as the shared-favourites test needs.
    std::unique_ptr<PresetManager> makeManager()
    {
        return std::make_unique<PresetManager> (processor.apvts, &processor.undoManager, "Quell",
                                                test::testFactoryPresets());
    }

    // Expected folders are built from the temporary home, independently of the manager, so the
    // tests can check where the manager really writes.
    juce::File root() const { return home.home.getChildFile ("Documents/Corvel Engineering/Quell"); }
    juce::File presets() const { return root().getChildFile ("Presets"); }

    // Places a raw file in the user folder without going through the manager, so listing rules can
    // be tried on names and contents the manager would never write itself. ASSERT_TRUE in a void
    // helper returns only from this helper, not from the calling test.
    void writeUserFile (const juce::String& fileName, const juce::String& text = "<SNAPSHOT/>")
    {
        presets().createDirectory();
        ASSERT_TRUE (presets().getChildFile (fileName).replaceWithText (text));
    }

    // The loaded name as the state tree records it, rather than as the manager reports it.
    juce::String presetName() const { return processor.apvts.state.getProperty ("presetName").toString(); }
};
} // namespace

TEST_F (PresetStorage, FoldersLiveInTheDocumentsFolderOfHomeAndScanningCreatesNothing)
{
    auto manager = makeManager();
    EXPECT_EQ (manager->getRootFolder().getFullPathName(), root().getFullPathName());
    EXPECT_EQ (manager->getUserPresetsFolder().getFullPathName(), presets().getFullPathName());

    // Scanning lists the factory presets from memory and must leave the Documents folder absent.
    manager->rescan();
    EXPECT_EQ (names (*manager), juce::StringArray ("Female Vocal", "Gentle Air", "Hats", "Plain"));
    EXPECT_FALSE (home.home.getChildFile ("Documents").exists()) << "scanning must not create folders";

    // The desktop's user-dirs file can move the documents folder; JUCE reads it below HOME.
    home.home.getChildFile (".config").createDirectory();
    home.home.getChildFile ("Papers").createDirectory();
    home.home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // The same manager now answers with the moved folder, so the root is looked up on each call
    // rather than fixed when the manager is built.
    EXPECT_EQ (manager->getRootFolder().getFullPathName(),
               home.home.getChildFile ("Papers/Corvel Engineering/Quell").getFullPathName());
}

TEST_F (PresetStorage, SavedPresetAndDefaultHaveTheExactFileBytes)
{
    auto manager = makeManager();
    processor.setReal ("threshold", -12.5f);
    processor.setReal ("mode", 2.0f);
    // Counts the actions in the open transaction before the save, so any tree change the save
    // routes through the undo manager would show up as a difference.
    const auto undoBefore = processor.undoManager.getNumActionsInCurrentTransaction();
    // The colon and question mark are dropped from the file name, while the description keeps
    // every character and is only escaped inside the XML.
    ASSERT_TRUE (manager->saveUserPreset ("Vox: bright?", "Soft & <airy> \"top\"\nend"));
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), undoBefore) << "saving is no undo step";

    // Declaration and an empty line, CR LF everywhere, attributes wrapped once a line passes 60
    // characters, the description escaped, no "bypass".
    const auto file = presets().getChildFile ("Vox bright.zellpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (fileText (file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "\r\n"
                                "<SNAPSHOT plugin=\"Quell\" formatVersion=\"1\" description=\"Soft &amp; &lt;airy&gt; "
                                "&quot;top&quot;&#10;end\"\r\n"
                                "          savedBy=\"1.0.12\">\r\n"
                                "  <PARAM id=\"threshold\" value=\"-12.5\"/>\r\n"
                                "  <PARAM id=\"range\" value=\"6.0\"/>\r\n"
                                "  <PARAM id=\"mode\" value=\"2.0\"/>\r\n"
                                "  <PARAM id=\"listen\" value=\"0.0\"/>\r\n"
                                "</SNAPSHOT>\r\n");
    // The saved preset sorts after the four factory entries, so it becomes index 4, and the loaded
    // name follows the cleaned name, not the typed one.
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|Vox bright");
    EXPECT_EQ (presetName(), "Vox bright");
    EXPECT_EQ (manager->currentIndex, 4);
    // The description reads back unescaped, line break included.
    EXPECT_EQ (manager->entries[4].description, "Soft & <airy> \"top\"\nend");

    // The default goes to the root folder beside Presets and has no description attribute,
    // although the current entry has one.
    ASSERT_TRUE (manager->saveAsDefault());
    EXPECT_TRUE (manager->hasUserDefault());
    EXPECT_EQ (fileText (root().getChildFile ("Default.zellpreset")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<SNAPSHOT plugin=\"Quell\" formatVersion=\"1\" savedBy=\"1.0.12\">\r\n"
               "  <PARAM id=\"threshold\" value=\"-12.5\"/>\r\n"
               "  <PARAM id=\"range\" value=\"6.0\"/>\r\n"
               "  <PARAM id=\"mode\" value=\"2.0\"/>\r\n"
               "  <PARAM id=\"listen\" value=\"0.0\"/>\r\n"
               "</SNAPSHOT>\r\n");
    EXPECT_EQ (folderListing (presets()), juce::StringArray ("Vox bright.zellpreset")) << "no temporary file left";
    EXPECT_EQ (folderListing (root()), juce::StringArray ("Default.zellpreset", "Presets"));
}

TEST_F (PresetStorage, NamesAreCleanedBeforeTheyReachAFileName)
{
    struct Case
    {
        juce::String typed;
        juce::String expectedName; // empty: refused
    };
    // 200 characters, well past the 128 the last case keeps.
    const auto longName = juce::String::repeatedString ("n", 200);
    // Traces: "end" followed by a blank and a control character loses the control character and
    // then the blank it leaves at the end, so removal comes before trimming. "../../escape" loses
    // both slashes and its leading dots. "v1.2." keeps its trailing dot because only leading dots
    // are stripped.
    const Case cases[] = {
        { "Vox: bright?", "Vox bright" },
        { "  Air  ", "Air" },
        { "  ", "" },
        { "???", "" },
        { "../../escape", "escape" },
        // A leading dot would hide the file; dots inside a name stay.
        { "..", "" },
        { ".x", "x" },
        { ". . .hidden", "hidden" },
        { "v1.2.", "v1.2." },
        { "a/b\\c", "abc" },
        { "~root", "~root" },
        { "line\r\nbreak", "linebreak" },
        { "tab\there", "tabhere" },
        { "\n\t\x01", "" },
        { "end \x01", "end" },
        { longName, longName.substring (0, 128) },
    };

    // Each case gets a fresh manager and removes the Presets folder afterwards, so the listings
    // only ever hold the one file that case wrote.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("typed \"" + c.typed.toStdString() + "\"");
        auto manager = makeManager();
        // An empty description is passed, so only the name cleaning is under test.
        const auto saved = manager->saveUserPreset (c.typed, {});
        EXPECT_EQ (saved, c.expectedName.isNotEmpty());

        if (c.expectedName.isNotEmpty())
        {
            EXPECT_EQ (folderListing (presets()), juce::StringArray (c.expectedName + ".zellpreset"));
            EXPECT_EQ (presetName(), c.expectedName);
            EXPECT_EQ (folderListing (root()), juce::StringArray ("Presets")) << "nothing written beside the folder";
        }
        else
        {
            // The folder itself must not exist, so folders are only created once a name survives
            // cleaning.
            EXPECT_FALSE (presets().exists()) << "a refused name writes nothing";
        }
        presets().deleteRecursively();
    }

    // 128 three-byte characters would pass the file system's 255-byte name limit; the name is
    // shortened to fit instead of failing to save.
    const auto euros = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), 128);
    auto manager = makeManager();
    ASSERT_TRUE (manager->saveUserPreset (euros, {}));
    // Five entries: the four factory presets and this one.
    ASSERT_EQ (manager->entries.size(), 5u);
    // Worked numbers: 128 three-byte characters make 384 bytes. 81 of them make 243 bytes, and the
    // 11 bytes of ".zellpreset" bring that to 254, within 255; 82 characters would give 257.
    EXPECT_EQ (manager->entries.back().name, euros.substring (0, 81));
}

TEST_F (PresetStorage, SavingAgainReplacesThePresetWhateverTheLetterCase)
{
    auto manager = makeManager();
    processor.setReal ("threshold", -40.0f);
    ASSERT_TRUE (manager->saveUserPreset ("Vox", {}));
    processor.setReal ("threshold", -35.0f);
    // The second save under the same name overwrites the one file and keeps a single entry holding
    // the newer threshold.
    ASSERT_TRUE (manager->saveUserPreset ("Vox", {}));
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|Vox");
    EXPECT_TRUE (fileText (presets().getChildFile ("Vox.zellpreset")).contains ("value=\"-35.0\""));

    // Where letter case does not count, "VOX" names the same preset: it is replaced, not doubled.
    processor.setReal ("threshold", -30.0f);
    // The file takes the newly typed case: only VOX.zellpreset remains, and the entry and the
    // loaded name take the new spelling.
    ASSERT_TRUE (manager->saveUserPreset ("VOX", {}));
    EXPECT_EQ (folderListing (presets()), juce::StringArray ("VOX.zellpreset"));
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|VOX");
    EXPECT_TRUE (fileText (presets().getChildFile ("VOX.zellpreset")).contains ("value=\"-30.0\""));
    EXPECT_EQ (presetName(), "VOX");
    EXPECT_EQ (manager->currentIndex, 4);
}

TEST_F (PresetStorage, UserFilesAreListedSortedWithoutRegardToCase)
{
    // Names and contents the manager must sort out: mixed-case names, an upper-case extension, a
    // dot-prefixed file, another extension, text that is not XML, and a folder named like a preset
    // with a preset inside it.
    writeUserFile ("b.zellpreset");
    writeUserFile ("A.zellpreset");
    writeUserFile ("a b.zellpreset");
    writeUserFile ("C.ZellPreset", "<SNAPSHOT description=\"upper-case extension\"/>");
    writeUserFile (".hidden.zellpreset");
    writeUserFile ("notes.txt");
    writeUserFile ("broken.zellpreset", "this is not XML");
    presets().getChildFile ("sub.zellpreset").createDirectory();
    presets().getChildFile ("sub.zellpreset/inner.zellpreset").replaceWithText ("<SNAPSHOT/>");

    auto manager = makeManager();
    // Factory presets come in their given order, then user files without regard to case. The
    // dot-prefixed file is listed, notes.txt and the folder are left out, the folder's inner file
    // is not reached, and the broken file still appears.
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|.hidden|a b|A|b|broken|C");

    // The last entry is C, read from a file whose extension differs in case. User entries carry
    // category User, factoryIndex -1 and their file.
    const auto& c = manager->entries.back();
    EXPECT_EQ (c.category, "User");
    EXPECT_FALSE (c.isFactory);
    EXPECT_EQ (c.factoryIndex, -1);
    EXPECT_EQ (c.file, presets().getChildFile ("C.ZellPreset"));
    EXPECT_EQ (c.description, "upper-case extension");
    // Index 8 is "broken": four factory entries come first, then .hidden, a b, A and b.
    EXPECT_EQ (manager->entries[8].description, "") << "a file that does not parse is listed without description";
    // Factory entries have no file, keep their position in the factory list as factoryIndex and
    // take their description from the factory table.
    EXPECT_EQ (manager->entries[0].file, juce::File());
    EXPECT_EQ (manager->entries[0].factoryIndex, 0);
    EXPECT_EQ (manager->entries[0].description, "Bright female voice");
}

TEST_F (PresetStorage, AUserPresetNamedLikeAFactoryPresetIsTheCurrentOne)
{
    auto manager = makeManager();
    // currentIndex points to the user entry at 4, not to factory entry 2 of the same name.
    ASSERT_TRUE (manager->saveUserPreset ("Hats", {}));
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|Hats");
    EXPECT_EQ (manager->currentIndex, 4);
}

TEST_F (PresetStorage, RenameMovesTheFileAndFollowsInFavouritesAndTheLoadedName)
{
    auto manager = makeManager();
    // "Old" is saved last, so it is the loaded preset. Favourites are set in the order factory 0,
    // Old, factory 1, which fixes the line order in the file.
    ASSERT_TRUE (manager->saveUserPreset ("Other", {}));
    ASSERT_TRUE (manager->saveUserPreset ("Old", {}));
    manager->setFavourite (0, true);
    manager->setFavourite (4, true); // "Old"
    manager->setFavourite (1, true);

    // The new name is cleaned as a save would clean it, " New: one " becoming "New one". The list
    // is then re-sorted so New one takes index 4 ahead of Other, and the loaded index follows it.
    ASSERT_TRUE (manager->renameUserPreset (4, " New: one "));
    EXPECT_EQ (folderListing (presets()), juce::StringArray ("New one.zellpreset", "Other.zellpreset"));
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|New one|Other");
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), "F:Female Vocal\r\nU:New one\r\nF:Gentle Air\r\n")
        << "the key is replaced in place";
    EXPECT_EQ (presetName(), "New one");
    EXPECT_EQ (manager->currentIndex, 4);
}

// The file may hold a key twice (written by hand or by an older instance); a copy left behind
// would make the next preset saved under the old name a favourite.
TEST_F (PresetStorage, RenameReplacesEveryOccurrenceOfTheFavouriteKey)
{
    ASSERT_TRUE (root().createDirectory());
    // No explicit load follows; the manager picks up these keys by itself, as isFavourite shows
    // after the save.
    ASSERT_TRUE (root().getChildFile ("Favourites.txt").replaceWithText ("U:Old\r\nF:Hats\r\nU:Old\r\n"));
    auto manager = makeManager();
    ASSERT_TRUE (manager->saveUserPreset ("Old", {}));
    ASSERT_TRUE (manager->isFavourite (4));

    ASSERT_TRUE (manager->renameUserPreset (4, "New"));
    // Both lines change, and the F:Hats line between them keeps its place.
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), "U:New\r\nF:Hats\r\nU:New\r\n");
    EXPECT_TRUE (manager->isFavourite (4));

    ASSERT_TRUE (manager->saveUserPreset ("Old", {}));
    ASSERT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|New|Old");
    EXPECT_FALSE (manager->isFavourite (5)) << "a new preset under the old name is no favourite";
}

TEST_F (PresetStorage, RefusedRenamesChangeNothing)
{
    auto manager = makeManager();
    ASSERT_TRUE (manager->saveUserPreset ("Vox", {}));
    ASSERT_TRUE (manager->saveUserPreset ("Keys", {}));
    // A folder with the preset extension is never listed as a preset, but it still blocks a rename
    // onto that name.
    presets().getChildFile ("Folder.zellpreset").createDirectory();
    manager->rescan();
    const auto before = names (*manager);
    const auto listing = folderListing (presets());
    const auto voxIndex = before.indexOf ("Vox");

    struct Case
    {
        int index;
        juce::String newName;
    };
    // Every case must fail and leave the entries, the folder listing and the loaded name
    // untouched. The loaded name stays Keys because it was saved last. Index 0 is a factory
    // preset, and -1 and 99 are out of range.
    const Case cases[] = {
        { voxIndex, "Vox" },    // its own name
        { voxIndex, "VOX" },    // its own name in other letter case
        { voxIndex, "keys" },   // another preset, other case
        { voxIndex, "folder" }, // a folder of that name
        { voxIndex, "??" },     // nothing left after cleaning
        { voxIndex, "\r\n" },   { 0, "Factory rename" }, { -1, "x" }, { 99, "x" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("index " + juce::String (c.index).toStdString() + " to \"" + c.newName.toStdString() + "\"");
        EXPECT_FALSE (manager->renameUserPreset (c.index, c.newName));
        EXPECT_EQ (names (*manager), before);
        EXPECT_EQ (folderListing (presets()), listing);
        EXPECT_EQ (presetName(), "Keys");
    }
}

TEST_F (PresetStorage, DeleteMovesThePresetToTheTrashWithARecord)
{
    auto manager = makeManager();
    ASSERT_TRUE (manager->saveUserPreset ("Kept", {}));
    ASSERT_TRUE (manager->saveUserPreset ("Gone", {}));
    manager->setFavourite (4, true); // "Gone"
    manager->setFavourite (0, true);
    // Kept so the bytes that end up in the trash can be compared.
    const auto original = fileText (presets().getChildFile ("Gone.zellpreset"));

    // Deleting the loaded preset drops its favourite key, resets the loaded name to Default and
    // sets currentIndex to -1. F:Female Vocal stays.
    ASSERT_TRUE (manager->deleteUserPreset (4));
    EXPECT_EQ (folderListing (presets()), juce::StringArray ("Kept.zellpreset"));
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|Kept");
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), "F:Female Vocal\r\n");
    EXPECT_EQ (presetName(), "Default") << "the settings no longer belong to the deleted preset";
    EXPECT_EQ (manager->currentIndex, -1);

    // The trash lies below the temporary home: files holds the moved file, and info holds a
    // .trashinfo record whose Path writes spaces as %20.
    const auto trash = home.home.getChildFile (".local/share/Trash");
    EXPECT_EQ (fileText (trash.getChildFile ("files/Gone.zellpreset")), original);
    const auto record = fileText (trash.getChildFile ("info/Gone.zellpreset.trashinfo"));
    const auto expectedPath = presets().getChildFile ("Gone.zellpreset").getFullPathName().replace (" ", "%20");
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=" + expectedPath + "\nDeletionDate=")) << record;
    EXPECT_TRUE (record.fromFirstOccurrenceOf ("DeletionDate=", false, false)
                     .matchesWildcard ("\?\?\?\?-\?\?-\?\?T\?\?:\?\?:\?\?\n", false))
        << record;

    // A factory index and an index past the list both return false.
    EXPECT_FALSE (manager->deleteUserPreset (0)) << "factory presets cannot be deleted";
    EXPECT_FALSE (manager->deleteUserPreset (42));
}

TEST_F (PresetStorage, AFailedDeleteLeavesFileListAndFavourites)
{
    auto manager = makeManager();
    ASSERT_TRUE (manager->saveUserPreset ("Stays", {}));
    manager->setFavourite (4, true);
    // Favourites file content before the failed delete, compared byte for byte afterwards.
    const auto favouritesBefore = fileText (root().getChildFile ("Favourites.txt"));

    // A regular file where the trash folder should be: the move fails, for root as for anyone.
    home.home.getChildFile (".local/share").createDirectory();
    ASSERT_TRUE (home.home.getChildFile (".local/share/Trash").replaceWithText ("in the way"));

    // The preset must stay on disk, in the list and in the favourites.
    EXPECT_FALSE (manager->deleteUserPreset (4));
    EXPECT_TRUE (presets().getChildFile ("Stays.zellpreset").existsAsFile()) << "never deleted outright";
    EXPECT_EQ (names (*manager).joinIntoString ("|"), "Female Vocal|Gentle Air|Hats|Plain|Stays");
    EXPECT_TRUE (manager->isFavourite (4));
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), favouritesBefore);
}

TEST_F (PresetStorage, WritesThatCannotHappenFailAndChangeNothing)
{
    auto manager = makeManager();
    ASSERT_TRUE (manager->saveUserPreset ("First", {}));
    manager->setFavourite (4, true);
    const auto entriesBefore = names (*manager);

    // The preset's name is taken by a folder with content: the final rename fails.
    presets().getChildFile ("Blocked.zellpreset/inside").createDirectory();
    EXPECT_FALSE (manager->saveUserPreset ("Blocked", {}));
    EXPECT_EQ (names (*manager), entriesBefore);
    EXPECT_EQ (presetName(), "First");
    EXPECT_EQ (folderListing (presets()), juce::StringArray ("Blocked.zellpreset", "First.zellpreset"))
        << "no temporary file left behind";

    // A regular file where a folder must be created: the folders cannot be made, even by root.
    const auto documents = home.home.getChildFile ("Documents");
    // Documents is moved aside so a plain file can take its path, which puts the earlier Presets
    // folder and favourites out of reach.
    ASSERT_TRUE (documents.moveFileTo (home.home.getChildFile ("Moved")));
    ASSERT_TRUE (documents.replaceWithText ("not a folder"));

    // Both calls need folders below Documents, so both fail.
    EXPECT_FALSE (manager->saveUserPreset ("Second", {}));
    EXPECT_FALSE (manager->saveAsDefault());
    EXPECT_EQ (names (*manager), entriesBefore);
    EXPECT_EQ (presetName(), "First");
    // The in-memory list still holds U:First, untouched by the failed saves.
    EXPECT_EQ (manager->favourites, juce::StringArray ("U:First"));
    // The blocking file keeps its text, so the failures wrote nothing into it.
    EXPECT_EQ (fileText (documents), "not a folder");

    // A favourite change that cannot be written is kept in memory, with the earlier ones.
    manager->setFavourite (0, true);
    EXPECT_EQ (manager->favourites, juce::StringArray ("U:First", "F:Female Vocal"));
}

TEST_F (PresetStorage, FavouritesFileFormat)
{
    auto manager = makeManager();
    // Keys are written in the order they were added, with F: for factory names and one CR LF after
    // each.
    manager->setFavourite (2, true);
    manager->setFavourite (0, true);
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), "F:Hats\r\nF:Female Vocal\r\n");
    manager->setFavourite (2, false);
    manager->setFavourite (0, false);
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), "\r\n") << "an empty list is one CR LF";

    struct Case
    {
        const char* fileBytes;
        juce::StringArray expectedKeys;
    };
    // Traces: blank lines are dropped, but a trailing blank inside a key is kept. LF, a lone CR
    // and CR LF all end a line, and a line of blanks is dropped. The second case's leading bytes
    // are not part of its first key, and duplicate keys are kept. An empty file gives no keys, and
    // the last file gives no keys at all rather than part of its line.
    const Case cases[] = {
        { "F:Gentle Air\r\n\r\nU:x \r\n", { "F:Gentle Air", "U:x " } },
        { "\xef\xbb\xbf"
          "F:Hats\nF:Hats\r   \rU:a",
          { "F:Hats", "F:Hats", "U:a" } },
        { "", {} },
        { "F:bad \xff byte\r\n", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileBytes);
        ASSERT_TRUE (root().getChildFile ("Favourites.txt").replaceWithData (c.fileBytes, std::strlen (c.fileBytes)));
        // Called after each write because one manager is reused across all cases.
        manager->loadFavourites();
        EXPECT_EQ (manager->favourites, c.expectedKeys);
    }

    // A file name with a line break cannot become a line of the file: it is never a favourite.
    writeUserFile ("two\nlines.zellpreset");
    manager->rescan();
    const auto before = fileText (root().getChildFile ("Favourites.txt"));
    // setFavourite leaves both memory and the file alone for this entry, whose key is empty.
    manager->setFavourite (4, true);
    EXPECT_FALSE (manager->isFavourite (4));
    EXPECT_EQ (manager->favouriteKey (4), "");
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), before);
    // Removed so that the preset "x" saved next becomes entry 4.
    presets().getChildFile ("two\nlines.zellpreset").deleteFile();

    // "U:x " keeps its blank: it names no preset "x".
    ASSERT_TRUE (manager->saveUserPreset ("x", {}));
    root().getChildFile ("Favourites.txt").replaceWithText ("F:Gentle Air\r\n\r\nU:x \r\n");
    manager->loadFavourites();
    // Index 1 is Gentle Air. Entry 4, the saved x, is no favourite because the stored key is "U:x
    // ".
    EXPECT_TRUE (manager->isFavourite (1));
    EXPECT_FALSE (manager->isFavourite (4));
}

TEST_F (PresetStorage, InstancesSharingTheFavouritesFileKeepEachOthersChanges)
{
    auto first = makeManager();
    auto second = makeManager();
    // The file ends with all three keys in call order, so each write merges with what the other
    // instance stored rather than overwriting it from memory.
    first->setFavourite (0, true);
    second->setFavourite (2, true);
    first->setFavourite (1, true);
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")), "F:Female Vocal\r\nF:Hats\r\nF:Gentle Air\r\n");

    ASSERT_TRUE (second->saveUserPreset ("Mine", {}));
    // first only sees Mine after a rescan, so index 4 means the same preset in both managers.
    first->rescan();
    second->setFavourite (4, true);
    // The rename in first replaces U:Mine, a key that only second wrote, so first must take it
    // from the file.
    ASSERT_TRUE (first->renameUserPreset (4, "Yours"));
    EXPECT_EQ (fileText (root().getChildFile ("Favourites.txt")),
               "F:Female Vocal\r\nF:Hats\r\nF:Gentle Air\r\nU:Yours\r\n");
}

TEST_F (PresetStorage, ResetDefaultToInitMovesTheDefaultToTheTrash)
{
    auto manager = makeManager();
    // With no Default file the call still returns true.
    EXPECT_TRUE (manager->resetDefaultToInit()) << "no Default file is success";

    ASSERT_TRUE (manager->saveAsDefault());
    EXPECT_TRUE (manager->resetDefaultToInit());
    EXPECT_FALSE (manager->hasUserDefault());
    EXPECT_TRUE (home.home.getChildFile (".local/share/Trash/files/Default.zellpreset").existsAsFile());
}

TEST_F (PresetStorage, ANewInstanceStartsFromTheDefaultWithNothingToUndo)
{
    // Through the framework's processor, whose preset manager loads the Default before the
    // processor listens to its parameters.
    const auto setByUser = [] (juce::RangedAudioParameter& p, float realValue)
    {
        // Same steps as PresetTestProcessor::setByUser, written for a processor of another type.
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
        p.endChangeGesture();
    };

    {
        // The first processor is destroyed before fresh is built, so the Default file on disk is
        // the only link between them.
        test::ProbeProcessor first;
        setByUser (*first.apvts.getParameter ("p2"), 7.0f);
        setByUser (*first.apvts.getParameter ("p4"), 1.5f);
        ASSERT_TRUE (first.presetManager.saveAsDefault());
    }

    test::ProbeProcessor fresh;
    const auto real = [&fresh] (const char* id)
    {
        auto* p = fresh.apvts.getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    };
    EXPECT_FLOAT_EQ (real ("p2"), 7.0f);
    EXPECT_FLOAT_EQ (real ("p4"), 1.5f);
    // p1 was never set before the save and reads 5.0 in the fresh instance.
    EXPECT_FLOAT_EQ (real ("p1"), 5.0f);
    EXPECT_EQ (fresh.presetManager.getLoadedPresetName(), "Default");
    // Loading the Default while the processor is built leaves nothing to undo.
    EXPECT_FALSE (fresh.undoManager.canUndo());

    // Saving the state copies parameters into the tree; that must not become an undo step.
    juce::MemoryBlock chunk;
    fresh.getStateInformation (chunk);
    // The PARAM node for p2 holds the real value 7, not a normalised one.
    EXPECT_FLOAT_EQ ((float) fresh.apvts.state.getChildWithProperty ("id", "p2")["value"], 7.0f);
    EXPECT_FALSE (fresh.undoManager.canUndo());
}
