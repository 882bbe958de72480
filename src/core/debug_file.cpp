#include "core/debug_file.h"

#include "core/file_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct OpenedFile {
    int descriptor = -1;
    bool foreign = false; // something other than a file of our own stands at the name
    bool missing = false;
};

// Opens the file at path for writing when it is a regular file with one name. Nothing is created
// or truncated here: a hard link's target must not be emptied before it is recognised.
OpenedFile openOwnFile(const char* path, int extraFlags) {
    // Non-blocking: a pipe at the name must not hold the frame until a reader comes.
    const int descriptor =
        ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
    if (descriptor < 0) {
        // ELOOP: a symbolic link; ENXIO: a pipe with no reader.
        return {-1, errno == ELOOP || errno == ENXIO, errno == ENOENT};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1) {
        return {descriptor, false, false};
    }
    ::close(descriptor);
    return {-1, true, false};
}

} // namespace

void writeDebugFile(const char* path, std::string_view text, DebugWrite how) {
    const OpenedFile file = openOwnFile(path, how == DebugWrite::Append ? O_APPEND : 0);
    if (file.descriptor < 0) {
        if (file.foreign || file.missing) {
            // Removes what stands at the name and creates the file new and exclusive.
            writeNewFile(path, text, 0666, FlushToDisk::No);
        }
        return;
    }
    // Replaced by writing over the old text and cutting what is left of it: a file emptied and
    // filled again is flushed to disk at its close by some file systems (ext4), every frame.
    if (!writeWholeText(file.descriptor, text) && how == DebugWrite::Replace) {
        const int ignored = ::ftruncate(file.descriptor, static_cast<off_t>(text.size()));
        static_cast<void>(ignored);
    }
    ::close(file.descriptor);
}

void emptyDebugFile(const char* path) {
    const OpenedFile file = openOwnFile(path, 0);
    if (file.descriptor >= 0) {
        const int ignored = ::ftruncate(file.descriptor, 0); // the trace is debug output
        static_cast<void>(ignored);
        ::close(file.descriptor);
    } else if (file.foreign) {
        ::unlink(path);
    }
}
