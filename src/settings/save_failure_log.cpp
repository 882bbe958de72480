#include "settings/save_failure_log.h"

#include "core/core.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace {

namespace fs = std::filesystem;

std::mutex causesMutex;
// The causes logged since the file's last successful save, by its absolute path.
std::map<std::string, std::set<std::string>> loggedCauses; // guarded by causesMutex

std::string keyOf(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

} // namespace

void noteSaveFailed(const std::string& path, const std::string& cause) {
    try {
        const std::string key = keyOf(path);
        std::lock_guard<std::mutex> lock(causesMutex);
        if (!loggedCauses[key].insert(cause).second) {
            return;
        }
        queueLogLine("Cirelumo: could not save " + fs::path(path).filename().string() + ": " +
                     cause);
    } catch (...) {
        // Out of memory: the line is lost, the save's status still tells the caller.
    }
}

void noteSaveSucceeded(const std::string& path) {
    try {
        std::lock_guard<std::mutex> lock(causesMutex);
        if (!loggedCauses.empty()) {
            loggedCauses.erase(keyOf(path));
        }
    } catch (...) {
        // Out of memory: the cause stays, which only keeps a repeat of it out of the log.
    }
}
