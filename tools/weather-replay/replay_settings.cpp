/*
 * Sets the global settingsValues the decoders read: either factory values with the METAR source
 * forced on, or the values read from a settings file. A file goes through the plug-in's
 * loadSettings, but only as a copy in a per-process temporary folder, because the loader may
 * rewrite what it reads. The ScratchCopy's destructor removes that folder on every return path of
 * loadReplaySettings.
 */
#include "replay_settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "settings/settings.h"

namespace {

// The plug-in's loader repairs what it reads (a file that holds no settings is kept aside and
// refilled); a replay reads a copy so that the developer's file stays as it is.
class ScratchCopy {
public:
    ScratchCopy() {
        // The process id keeps replays running at the same time out of each other's folders.
        std::error_code ignored;
        folder_ = std::filesystem::temp_directory_path(ignored) /
                  ("weather-replay-" + std::to_string(getpid()));
    }
    ~ScratchCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    bool copyIn(const std::string& path, std::string& copyPath) {
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        copyPath = (folder_ / "Settings.json").string();
        // copy_file is called without overwrite options, so it fails when Settings.json already
        // exists in the folder.
        return !error && std::filesystem::copy_file(path, copyPath, error) && !error;
    }

private:
    std::filesystem::path folder_;
};

} // namespace

void useReplayFactorySettings() {
    settingsValues = SettingsValues{};
    settingsValues.onControlUseNOAAWhenAvailable = 1;
}

bool loadReplaySettings(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read settings file " + path + ": " + std::strerror(errno);
        return false;
    }
    ScratchCopy scratch;
    std::string copyPath;
    if (!scratch.copyIn(path, copyPath)) {
        error = "cannot copy settings file " + path + " to a temporary folder";
        return false;
    }
    // Unlike useReplayFactorySettings, this does not force the METAR source on; it stays as the
    // loader leaves it.
    settingsValues = SettingsValues{};
    // A loader that had to refill or set aside the copy is treated as a failure, because the
    // values it loaded would not come from the developer's file.
    switch (loadSettings(copyPath)) {
    case SettingsFileStatus::Done:
        return true;
    case SettingsFileStatus::BlankRefilled:
        error = "settings file " + path + " is blank";
        return false;
    case SettingsFileStatus::BadRefilled:
    case SettingsFileStatus::BadKept:
        error = "settings file " + path + " does not hold a JSON object";
        return false;
    case SettingsFileStatus::Unreadable:
    case SettingsFileStatus::WriteFailed:
        break;
    }
    // Reached by Unreadable and WriteFailed, and by any status the switch does not list.
    error = "cannot read settings file " + path;
    return false;
}
