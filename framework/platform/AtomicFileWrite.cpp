#include "framework/platform/AtomicFileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zell::platform
{
namespace
{
bool writeAll (int fd, const char* bytes, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, bytes, numBytes);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }

        bytes += written;
        numBytes -= (size_t) written;
    }
    return true;
}

void syncFolder (const juce::File& folder)
{
    // Makes the rename itself durable; a failure here leaves a correct file, so it is not reported.
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    const auto folder = target.getParentDirectory();
    juce::Random random;

    // A short hidden name: a long target name plus a suffix could exceed the file-name limit, and
    // the temporary file must never look like one of the files it stands in for.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto tempPath = folder.getFullPathName() + "/.zelltmp-" +
                              juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16);

        // 0666 filtered by the umask, as an ordinary file the user saves.
        const auto fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        auto ok = writeAll (fd, static_cast<const char*> (data), numBytes);
        ok = (::fsync (fd) == 0) && ok;
        ok = (::close (fd) == 0) && ok;
        ok = ok && ::rename (tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

        if (!ok)
        {
            ::unlink (tempPath.toRawUTF8());
            return false;
        }

        syncFolder (folder);
        return true;
    }
    return false;
}
} // namespace zell::platform
