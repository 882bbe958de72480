#include "core/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

// Clears the name for a new file: a stale file or a planted link goes, and so does an empty
// folder; a folder with anything in it stays (it may hold someone's files). Tells why the name
// could not be cleared, or nothing.
std::error_code removeWhatStandsAt(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return {};
    }
    const std::error_code unlinkError = lastError();
    if ((unlinkError.value() == EISDIR || unlinkError.value() == EPERM) &&
        ::rmdir(path.c_str()) == 0) {
        return {};
    }
    return unlinkError;
}

} // namespace

std::error_code writeWholeText(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code writeNewFile(const std::string& path, std::string_view text, mode_t mode,
                             FlushToDisk flush) {
    const std::error_code inTheWay = removeWhatStandsAt(path);
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) {
        // "File exists" would hide what stands there: a folder says "Is a directory".
        return errno == EEXIST && inTheWay ? inTheWay : lastError();
    }
    std::error_code error = writeWholeText(descriptor, text);
    if (!error && flush == FlushToDisk::Yes && ::fsync(descriptor) != 0) {
        error = lastError();
    }
    if (::close(descriptor) != 0 && !error) {
        error = lastError();
    }
    if (error) {
        ::unlink(path.c_str());
    }
    return error;
}

std::error_code replaceFileWhole(const std::string& path, std::string_view text, FlushToDisk flush,
                                 std::string* failedAt) {
    const std::string temporary = path + ".tmp";
    std::error_code error = writeNewFile(temporary, text, 0666, flush);
    if (error) {
        if (failedAt) {
            *failedAt = temporary;
        }
        return error;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = lastError();
        ::unlink(temporary.c_str());
        if (failedAt) {
            *failedAt = path;
        }
    }
    return error;
}
