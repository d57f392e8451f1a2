/*
 * Moves a file into the FreeDesktop home trash. It makes sure the trash, files and info folders
 * exist, then writes a .trashinfo record whose exclusive creation claims a free name, and then
 * moves the item under that name into files. Names are tried as the original, then stem.2.ext,
 * stem.3.ext and so on. Any failure after the claim removes the record and leaves the item where
 * it was.
 */
#include "framework/platform/Trash.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zell::platform
{
namespace
{
// Escapes each UTF-8 byte separately, for example "/home/a b" becomes "/home/a%20b" and "é"
// becomes "%C3%A9".
juce::String percentEncodedPath (const juce::String& path)
{
    // The record's Path is a URL-escaped absolute path; escaping every byte outside the unreserved
    // set keeps line breaks and non-ASCII names readable by every file manager.
    juce::String encoded;
    for (auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char> (*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            juce::String ("/-_.!~*'()").containsChar ((juce::juce_wchar) c))
            encoded += (char) c;
        else
            encoded += "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return encoded;
}

juce::String localDeletionDate()
{
    // Local time with no zone, formatted as YYYY-MM-DDThh:mm:ss.
    const auto now = std::time (nullptr);
    std::tm local{};
    localtime_r (&now, &local);
    char text[32] = {};
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool makeFolder (const juce::File& folder)
{
    // An existing path is accepted only when it is a directory; new folders are readable by the
    // user alone (0700).
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST)
        return folder.isDirectory();
    return false;
}

bool copyRegularFile (const juce::File& source, const juce::File& destination)
{
    juce::MemoryBlock content;
    // The whole file must load; a size that differs from the loaded bytes fails before anything is
    // created.
    if (!source.existsAsFile() || !source.loadFileAsData (content) || (int64_t) content.getSize() != source.getSize())
        return false;

    // O_EXCL never overwrites an existing destination.
    const auto fd = ::open (destination.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;

    auto ok = true;
    auto* bytes = static_cast<const char*> (content.getData());
    auto remaining = content.getSize();
    while (ok && remaining > 0)
    {
        const auto written = ::write (fd, bytes, remaining);
        // Retries after a signal; a write of zero bytes counts as failure, which ends the loop.
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
        {
            bytes += written;
            remaining -= (size_t) written;
        }
    }
    ok = (::fsync (fd) == 0) && ok;
    ok = (::close (fd) == 0) && ok;

    // A partial copy is removed so no half file is left in the trash.
    if (!ok)
        ::unlink (destination.getFullPathName().toRawUTF8());
    return ok;
}

// Moves item to destination, which does not exist yet. Across file systems the file is copied
// and only then removed from its old place.
bool moveItem (const juce::File& item, const juce::File& destination)
{
    if (::rename (item.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) == 0)
        return true;

    // Only a cross-filesystem rename falls back to copying, and the copy takes regular files only,
    // so a folder on another file system stays put.
    if (errno != EXDEV || !copyRegularFile (item, destination))
        return false;

    // If the original cannot be removed, the copy goes too, so the item is never in both places.
    if (::unlink (item.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (destination.getFullPathName().toRawUTF8());
    return false;
}

bool existsAtAll (const juce::File& f)
{
    struct stat info;
    // lstat, so a dangling symbolic link still counts as existing.
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0;
}
} // namespace

juce::File getHomeTrashFolder()
{
    const auto* dataHome = std::getenv ("XDG_DATA_HOME");

    // A relative or empty XDG_DATA_HOME is invalid and must be ignored.
    if (dataHome != nullptr && dataHome[0] == '/')
        return juce::File (juce::String::fromUTF8 (dataHome)).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

bool moveToTrash (const juce::File& item)
{
    // Nothing at the path counts as success.
    if (!existsAtAll (item))
        return true;

    const auto trash = getHomeTrashFolder();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    // The trash's parent, such as ~/.local/share, is created with its parents when missing.
    if (!trash.getParentDirectory().createDirectory().wasOk() || !makeFolder (trash) || !makeFolder (filesFolder) ||
        !makeFolder (infoFolder))
        return false;

    const auto stem = item.getFileNameWithoutExtension();
    const auto extension = item.getFileExtension();
    const auto record = "[Trash Info]\nPath=" + percentEncodedPath (item.getFullPathName()) +
                        "\nDeletionDate=" + localDeletionDate() + "\n";

    for (int n = 1; n < 10000; ++n)
    {
        // For example "take.wav", then "take.2.wav", "take.3.wav".
        const auto name = n == 1 ? item.getFileName() : stem + "." + juce::String (n) + extension;
        const auto infoFile = juce::File (infoFolder.getFullPathName() + "/" + name + ".trashinfo");
        const auto destination = juce::File (filesFolder.getFullPathName() + "/" + name);

        // Creating the record exclusively claims the name against other programs trashing at once.
        const auto fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        const auto* text = record.toRawUTF8();
        const auto length = std::strlen (text);
        // One write; a short write counts as failure.
        auto ok = ::write (fd, text, length) == (ssize_t) length;
        ok = (::fsync (fd) == 0) && ok;
        ok = (::close (fd) == 0) && ok;

        // The record is written before the item moves, so a record never points at a name another
        // item already holds.
        if (ok && existsAtAll (destination))
        {
            // A stray item without a record holds this name; keep our record out of its way.
            ::unlink (infoFile.getFullPathName().toRawUTF8());
            continue;
        }

        if (ok && moveItem (item, destination))
            return true;

        ::unlink (infoFile.getFullPathName().toRawUTF8());
        return false;
    }
    return false;
}
} // namespace zell::platform
