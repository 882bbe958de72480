/*
 * Makes a folder unwritable for a test and undoes it. The constructor tries the immutable flag
 * first and falls back to removing write bits, then records in how_ which way took, so the
 * destructor reverses only that way.
 */
#include "support/read_only_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Opens the folder itself and rewrites its attribute flags, keeping every other flag as it was.
// Returns false when the open or either ioctl fails, for example without the needed capability or
// on a file system without the flag.
bool setImmutable(const std::filesystem::path& folder, bool on) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
    namespace fs = std::filesystem;
    if (setImmutable(folder_, true)) {
        how_ = How::Immutable;
    } else if (::geteuid() != 0) {
        // Reached only for a user other than root, since root ignores mode bits. For root without
        // the flag how_ stays None and made() is false.
        fs::permissions(folder_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        how_ = How::Permissions;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    namespace fs = std::filesystem;
    if (how_ == How::Immutable) {
        setImmutable(folder_, false);
    } else if (how_ == How::Permissions) {
        std::error_code ignored;
        // Only the owner's write bit comes back, and the error_code form keeps the destructor from
        // throwing.
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}
