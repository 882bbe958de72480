#include "core/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

std::error_code writeAll(int descriptor, std::string_view text) {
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

} // namespace

std::error_code writeNewFile(const std::string& path, std::string_view text, mode_t mode,
                             FlushToDisk flush) {
    // A stale file or a planted link goes; a folder stays and makes the creation fail.
    ::unlink(path.c_str());
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor < 0) {
        return lastError();
    }
    std::error_code error = writeAll(descriptor, text);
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

std::error_code replaceFileWhole(const std::string& path, std::string_view text,
                                 FlushToDisk flush) {
    const std::string temporary = path + ".tmp";
    std::error_code error = writeNewFile(temporary, text, 0666, flush);
    if (error) {
        return error;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = lastError();
        ::unlink(temporary.c_str());
    }
    return error;
}
