/*
 * Checks moving files into the per-user trash and replacing files atomically, each test inside a
 * temporary home. The trash tests follow the XDG trash layout. An item goes into Trash/files, and
 * a .trashinfo record holding its URL-escaped original path goes into Trash/info. A name already
 * taken gets ".2" before its extension. XDG_DATA_HOME counts only when it is absolute. A move
 * across file systems works for files but refuses folders, and a failed move leaves the source
 * where it was.
 */
#include "framework/platform/AtomicFileWrite.h"
#include "framework/platform/Trash.h"
#include "tests/support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
// A temporary HOME with no XDG_DATA_HOME, restored afterwards.
class Trash : public ::testing::Test
{
protected:
    // Every test writes under home, so a home that could not be made stops the test before any
    // file is touched.
    void SetUp() override { ASSERT_TRUE (home.isDirectory()); }

    // Creates the parent folders first, because replaceWithText writes only the file. It uses
    // EXPECT, since gtest's ASSERT macros only work in functions that return void.
    juce::File makeFile (const juce::String& relativePath, const juce::String& text)
    {
        const auto f = home.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }

private:
    // Declared before home, so it is built first: home is a reference into it, and members are
    // initialised in declaration order.
    zell::test::ScopedTemporaryHome temporaryHome;

protected:
    const juce::File& home = temporaryHome.home;
};
} // namespace

TEST_F (Trash, MovesTheFileIntoTheHomeTrashWithARecordAndKeepsNamesApart)
{
    const auto first = makeFile ("Docs/My preset.zellpreset", "one");
    // Same file name in another folder, so the second move must choose a new name rather than
    // overwrite the first.
    const auto second = makeFile ("Other/My preset.zellpreset", "two");

    ASSERT_TRUE (zell::platform::moveToTrash (first));
    ASSERT_TRUE (zell::platform::moveToTrash (second));
    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());

    const auto trash = home.getChildFile (".local/share/Trash");
    EXPECT_EQ (zell::platform::getHomeTrashFolder(), trash);
    EXPECT_EQ (trash.getChildFile ("files/My preset.zellpreset").loadFileAsString(), "one");
    // The clash is settled by inserting ".2" between the base name and the extension, not by
    // appending to the end.
    EXPECT_EQ (trash.getChildFile ("files/My preset.2.zellpreset").loadFileAsString(), "two");

    // The record is named after the trashed item plus ".trashinfo". Its Path is the absolute
    // original path with the space written as %20.
    const auto record = trash.getChildFile ("info/My preset.2.zellpreset.trashinfo").loadFileAsString();
    const auto expectedPath = home.getFullPathName() + "/Other/My%20preset.zellpreset";
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=" + expectedPath + "\nDeletionDate=")) << record;
    // Each trashed item gets its own record, and the first keeps the unchanged name.
    EXPECT_TRUE (trash.getChildFile ("info/My preset.zellpreset.trashinfo").existsAsFile());
}

TEST_F (Trash, PathsAreUrlEscaped)
{
    // The name holds two UTF-8 bytes besides a space, '#' and '%', and each of these must be
    // escaped in the record.
    const auto item = makeFile (juce::String (juce::CharPointer_UTF8 ("x/Caf\xc3\xa9 #1%.txt")), "x");
    ASSERT_TRUE (zell::platform::moveToTrash (item));
    const auto record = zell::platform::getHomeTrashFolder()
                            .getChildFile (juce::String (juce::CharPointer_UTF8 ("info/Caf\xc3\xa9 #1%.txt.trashinfo")))
                            .loadFileAsString();
    // Each of those bytes becomes %XX in uppercase hex, while the record's file name keeps the raw
    // characters. The trailing newline checks that nothing follows the path on its line.
    EXPECT_TRUE (record.contains ("/x/Caf%C3%A9%20%231%25.txt\n")) << record;
}

TEST_F (Trash, FollowsAnAbsoluteXdgDataHomeOnly)
{
    const auto data = home.getChildFile ("data");
    ::setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);
    // An absolute XDG_DATA_HOME replaces ~/.local/share as the parent of Trash, both for the
    // lookup and for where moveToTrash puts the item.
    EXPECT_EQ (zell::platform::getHomeTrashFolder(), data.getChildFile ("Trash"));
    ASSERT_TRUE (zell::platform::moveToTrash (makeFile ("a.txt", "a")));
    EXPECT_TRUE (data.getChildFile ("Trash/files/a.txt").existsAsFile());

    ::setenv ("XDG_DATA_HOME", "relative/data", 1);
    // A relative value is ignored, and the default under the home folder comes back.
    EXPECT_EQ (zell::platform::getHomeTrashFolder(), home.getChildFile (".local/share/Trash"));
}

TEST_F (Trash, AFailedMoveLeavesTheFile)
{
    const auto item = makeFile ("keep.txt", "precious");

    // "files" is a regular file: the trash cannot take the item, whoever runs this.
    makeFile (".local/share/Trash/files", "in the way");
    // With files/ a regular file, the item cannot be placed, so the call reports failure instead
    // of removing the source.
    EXPECT_FALSE (zell::platform::moveToTrash (item));
    EXPECT_EQ (item.loadFileAsString(), "precious");
}

TEST_F (Trash, AStrayItemWithoutRecordIsSteppedAround)
{
    const auto item = makeFile ("keep.txt", "precious");
    // files/keep.txt is a non-empty folder with no record in info/. The name counts as taken even
    // though nothing claims it.
    home.getChildFile (".local/share/Trash/files/keep.txt/inside").createDirectory();

    ASSERT_TRUE (zell::platform::moveToTrash (item));
    EXPECT_EQ (home.getChildFile (".local/share/Trash/files/keep.2.txt").loadFileAsString(), "precious");
    EXPECT_TRUE (home.getChildFile (".local/share/Trash/info/keep.2.txt.trashinfo").existsAsFile());
    // No record is written under the stray's name, so the stray is not given a record that
    // describes a different item.
    EXPECT_FALSE (home.getChildFile (".local/share/Trash/info/keep.txt.trashinfo").exists());
}

TEST_F (Trash, WorksAcrossFileSystemsAndLeavesNoRecordWhenItCannot)
{
    const juce::File shm ("/dev/shm");
    struct stat homeInfo, shmInfo;
    // Skips unless /dev/shm exists and has an st_dev that differs from the home's, since only then
    // must the move cross file systems.
    if (!shm.isDirectory() || ::stat (home.getFullPathName().toRawUTF8(), &homeInfo) != 0 ||
        ::stat ("/dev/shm", &shmInfo) != 0 || homeInfo.st_dev == shmInfo.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";

    // Uses a name not yet present under /dev/shm. It lies outside the temporary home, so the test
    // deletes it itself at the end.
    const auto data = shm.getNonexistentChildFile ("zell-trash-test", "");
    ::setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);

    const auto item = makeFile ("far.txt", "far away");
    // The file arrives on the other file system with its contents intact, and the source is gone.
    ASSERT_TRUE (zell::platform::moveToTrash (item));
    EXPECT_FALSE (item.exists());
    EXPECT_EQ (data.getChildFile ("Trash/files/far.txt").loadFileAsString(), "far away");
    EXPECT_TRUE (data.getChildFile ("Trash/info/far.txt.trashinfo").existsAsFile());

    // A folder is not copied across: it stays where it was and its claimed record is removed.
    const auto folder = home.getChildFile ("folder");
    makeFile ("folder/inside.txt", "x");
    EXPECT_FALSE (zell::platform::moveToTrash (folder));
    EXPECT_TRUE (folder.getChildFile ("inside.txt").existsAsFile());
    EXPECT_FALSE (data.getChildFile ("Trash/info/folder.trashinfo").exists());
    EXPECT_FALSE (data.getChildFile ("Trash/files/folder").exists());

    data.deleteRecursively();
}

TEST_F (Trash, NothingToMoveIsSuccess)
{
    // A path that does not exist counts as already gone, and no trash folder is created for it.
    EXPECT_TRUE (zell::platform::moveToTrash (home.getChildFile ("missing.txt")));
    EXPECT_FALSE (home.getChildFile (".local/share/Trash").exists());
}

TEST_F (Trash, AtomicWriteReplacesOrLeavesTheTargetUntouched)
{
    const auto target = makeFile ("folder/target.txt", "old");
    // The last argument is the byte count of the data: four for "new!".
    ASSERT_TRUE (zell::platform::replaceFileAtomically (target, "new!", 4));
    EXPECT_EQ (target.loadFileAsString(), "new!");

    const auto blocked = home.getChildFile ("folder/blocked");
    blocked.getChildFile ("inside").createDirectory();
    // A non-empty folder in the target's place cannot be replaced, and a target whose parent
    // folder does not exist fails as well.
    EXPECT_FALSE (zell::platform::replaceFileAtomically (blocked, "x", 1));
    EXPECT_FALSE (zell::platform::replaceFileAtomically (home.getChildFile ("no/such/folder.txt"), "x", 1));

    juce::StringArray listing;
    for (const auto& entry :
         juce::RangedDirectoryIterator (home.getChildFile ("folder"), false, "*", juce::File::findFilesAndDirectories))
        listing.add (entry.getFile().getFileName());
    // A case-sensitive sort makes the check independent of directory order. Any temporary file
    // left behind would show up as an extra name.
    listing.sort (false);
    EXPECT_EQ (listing, juce::StringArray ("blocked", "target.txt")) << "no temporary file left behind";
}
