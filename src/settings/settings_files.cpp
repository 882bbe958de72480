#include "settings/settings_files.h"

#include "core/core.h"
#include "settings/save_failure_log.h"
#include "settings/settings_json.h"
#include "settings/settings_text.h"
#include "settings/settings_values.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Guards every read and write of the four files and the queued background save.
std::mutex settingsFileMutex;

struct QueuedSave {
    bool queued = false;
    SettingsValues values{};
};
QueuedSave queuedSettingsSave; // guarded by settingsFileMutex

enum class ReadOutcome { Missing, Read, TooLarge, Unreadable };

struct FileText {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string text; // at most settingsFileMaxBytes; the start of a file that is too large
};

// Reads the whole file, up to one byte past the most a settings file may hold.
FileText readWholeFile(const std::string& path) {
    FileText result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::error_code error;
        const bool exists = fs::exists(path, error);
        result.outcome = exists || error ? ReadOutcome::Unreadable : ReadOutcome::Missing;
        return result;
    }
    char buffer[8192];
    std::size_t count = 0;
    while (result.text.size() <= settingsFileMaxBytes &&
           (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        result.text.append(buffer, count);
    }
    if (std::ferror(file)) {
        result.outcome = ReadOutcome::Unreadable;
    } else if (result.text.size() > settingsFileMaxBytes) {
        result.outcome = ReadOutcome::TooLarge;
        result.text.clear();
    } else {
        result.outcome = ReadOutcome::Read;
    }
    std::fclose(file);
    return result;
}

// A file the user made read-only keeps its content: writing it in place would fail, and the
// rename must not get round that.
bool isReadOnlyFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        return false;
    }
    constexpr fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & anyWrite) == fs::perms::none ||
           ::access(path.c_str(), W_OK) != 0;
}

// Writes text to "<path>.tmp", flushes it to disk and renames it over path: the file holds
// either its old content or the whole new text. On failure, cause says why.
bool replaceFile(const std::string& path, std::string_view text, std::string& cause) {
    if (isReadOnlyFile(path)) {
        cause = "the file is read-only";
        return false;
    }
    std::string failedAt;
    const std::error_code error = replaceFileWhole(path, text, FlushToDisk::Yes, &failedAt);
    if (error) {
        cause = fs::path(failedAt).filename().string() + ": " + error.message();
    }
    return !error;
}

// Writes a settings or preset file itself (not a ".bad" copy): a failure goes to the log, once
// per cause, since otherwise nobody learns that the changes will be gone at the next start.
bool saveTextLocked(const std::string& path, std::string_view text) {
    std::string cause;
    if (!replaceFile(path, text, cause)) {
        noteSaveFailed(path, cause);
        return false;
    }
    noteSaveSucceeded(path);
    return true;
}

SettingsFileStatus writeValuesLocked(const std::string& path, const SettingsValues& values) {
    return saveTextLocked(path, settingsTextOf(values)) ? SettingsFileStatus::Done
                                                        : SettingsFileStatus::WriteFailed;
}

bool isSettingsFile(const std::string& path) {
    return fs::path(path).lexically_normal() == fs::path(settingsFilePath).lexically_normal();
}

// Writes a queued background copy before the main thread touches the file, so that the file
// operations happen in the order the main thread asked for them.
void writeQueuedLocked(const std::string& path) {
    if (queuedSettingsSave.queued && isSettingsFile(path)) {
        queuedSettingsSave.queued = false;
        writeValuesLocked(settingsFilePath, queuedSettingsSave.values);
    }
}

// Replaces a blank file with the current values.
SettingsFileStatus refillBlankLocked(const std::string& path) {
    const SettingsFileStatus written = writeValuesLocked(path, settingsValues);
    return written == SettingsFileStatus::Done ? SettingsFileStatus::BlankRefilled : written;
}

// A file that holds no JSON object counts as blank, once its text is safe beside it.
SettingsFileStatus refillBadLocked(const std::string& path, const std::string& text) {
    std::string ignored; // the file itself stays as it was, nothing is lost
    if (!replaceFile(path + ".bad", text, ignored)) {
        return SettingsFileStatus::BadKept;
    }
    const SettingsFileStatus written = writeValuesLocked(path, settingsValues);
    return written == SettingsFileStatus::Done ? SettingsFileStatus::BadRefilled : written;
}

// A file too large to be settings is moved aside whole (a copy would cost as much as reading
// it), then refilled; when the refill fails, it is put back. A read-only file stays as it is.
SettingsFileStatus refillOversizedLocked(const std::string& path) {
    if (isReadOnlyFile(path)) {
        return SettingsFileStatus::WriteFailed;
    }
    const std::string bad = path + ".bad";
    std::error_code error;
    fs::rename(path, bad, error);
    if (error) {
        return SettingsFileStatus::BadKept;
    }
    const SettingsFileStatus written = writeValuesLocked(path, settingsValues);
    if (written != SettingsFileStatus::Done) {
        fs::rename(bad, path, error);
        return written;
    }
    return SettingsFileStatus::BadRefilled;
}

// The status of a file that was not read whole: unreadable, or too large to be settings.
SettingsFileStatus answerUnreadLocked(const std::string& path, ReadOutcome outcome) {
    return outcome == ReadOutcome::TooLarge ? refillOversizedLocked(path)
                                            : SettingsFileStatus::Unreadable;
}

// A text that holds no settings: a blank one is refilled, a bad one kept aside and refilled.
SettingsFileStatus answerNoSettingsLocked(const std::string& path, const std::string& text,
                                          SettingsTextKind kind) {
    return kind == SettingsTextKind::Blank ? refillBlankLocked(path) : refillBadLocked(path, text);
}

// A missing file counts as read: its text is empty, so blank.
bool wasRead(const FileText& file) {
    return file.outcome == ReadOutcome::Read || file.outcome == ReadOutcome::Missing;
}

SettingsFileStatus loadLocked(const std::string& path) {
    writeQueuedLocked(path);
    const FileText file = readWholeFile(path);
    if (!wasRead(file)) {
        return answerUnreadLocked(path, file.outcome);
    }
    const SettingsTextKind kind = readSettingsText(file.text, settingsValues);
    if (kind != SettingsTextKind::Settings) {
        return answerNoSettingsLocked(path, file.text, kind);
    }
    return SettingsFileStatus::Done;
}

SettingsFileStatus repairLocked(const std::string& path) {
    writeQueuedLocked(path);
    const FileText file = readWholeFile(path);
    if (!wasRead(file)) {
        return answerUnreadLocked(path, file.outcome);
    }
    std::string repaired;
    const SettingsTextKind kind = repairSettingsText(file.text, settingsValues, repaired);
    if (kind != SettingsTextKind::Settings) {
        return answerNoSettingsLocked(path, file.text, kind);
    }
    return saveTextLocked(path, repaired) ? SettingsFileStatus::Done
                                          : SettingsFileStatus::WriteFailed;
}

// No exception may leave a simulator callback: a failure inside the JSON library or an
// allocation counts as a failed write, and the file keeps what it had. savedPath: the file a
// save was writing, whose failure is logged.
template <typename Operation>
SettingsFileStatus guarded(Operation&& operation, const char* savedPath = nullptr) {
    try {
        std::lock_guard<std::mutex> lock(settingsFileMutex);
        return operation();
    } catch (const std::exception& error) {
        if (savedPath) {
            noteSaveFailed(savedPath, error.what());
        }
    } catch (...) {
    }
    return SettingsFileStatus::WriteFailed;
}

// A file bound to the wrappers, with the trace points of its load and save.
struct BoundFile {
    const char* path;
    const char* loadCodes[2];
    const char* saveCodes[2];
    TracePoint loadPoints[2];
    TracePoint savePoints[2];
};

BoundFile settingsFile{
    settingsFilePath, {"CLM0071S", "CLM0071E"}, {"CLM0084S", "CLM0084E"}, {}, {}};
BoundFile userPreset1{
    userPreset1FilePath, {"CLM0072S", "CLM0072E"}, {"CLM0085S", "CLM0085E"}, {}, {}};
BoundFile userPreset2{
    userPreset2FilePath, {"CLM0073S", "CLM0073E"}, {"CLM0086S", "CLM0086E"}, {}, {}};
BoundFile userPreset3{
    userPreset3FilePath, {"CLM0074S", "CLM0074E"}, {"CLM0087S", "CLM0087E"}, {}, {}};

void loadBound(BoundFile& file) {
    traceAt(file.loadPoints[0], file.loadCodes[0]);
    loadSettings(file.path);
    traceAt(file.loadPoints[1], file.loadCodes[1]);
}

void saveBound(BoundFile& file) {
    traceAt(file.savePoints[0], file.saveCodes[0]);
    saveSettings(file.path);
    traceAt(file.savePoints[1], file.saveCodes[1]);
}

} // namespace

SettingsFileStatus loadSettings(const std::string& path) {
    CLM_TRACE("CLM0069S");
    const SettingsFileStatus status = guarded([&] { return loadLocked(path); });
    CLM_TRACE("CLM0069E");
    return status;
}

SettingsFileStatus saveSettings(const std::string& path) {
    return guarded(
        [&] {
            // The current record is newer than any queued background copy.
            if (isSettingsFile(path)) {
                queuedSettingsSave.queued = false;
            }
            return writeValuesLocked(path, settingsValues);
        },
        path.c_str());
}

SettingsFileStatus repairSettings(const std::string& path) {
    return guarded([&] { return repairLocked(path); });
}

void loadSettingsFile() {
    loadBound(settingsFile);
}
void saveSettingsFile() {
    saveBound(settingsFile);
}
void repairSettingsFile() {
    repairSettings(settingsFile.path);
}
void loadUserPreset1() {
    loadBound(userPreset1);
}
void saveUserPreset1() {
    saveBound(userPreset1);
}
void repairUserPreset1() {
    repairSettings(userPreset1.path);
}
void loadUserPreset2() {
    loadBound(userPreset2);
}
void saveUserPreset2() {
    saveBound(userPreset2);
}
void repairUserPreset2() {
    repairSettings(userPreset2.path);
}
void loadUserPreset3() {
    loadBound(userPreset3);
}
void saveUserPreset3() {
    saveBound(userPreset3);
}
void repairUserPreset3() {
    repairSettings(userPreset3.path);
}

void queueSettingsFileSave() {
    const SettingsValues copy = settingsValues;
    std::lock_guard<std::mutex> lock(settingsFileMutex);
    queuedSettingsSave.values = copy;
    queuedSettingsSave.queued = true;
}

SettingsFileStatus writeQueuedSettingsFileSave() {
    traceAt(settingsFile.savePoints[0], settingsFile.saveCodes[0]);
    const SettingsFileStatus status = guarded(
        [] {
            if (!queuedSettingsSave.queued) {
                return SettingsFileStatus::Done; // already written, or replaced by a newer save
            }
            queuedSettingsSave.queued = false;
            return writeValuesLocked(settingsFilePath, queuedSettingsSave.values);
        },
        settingsFilePath);
    traceAt(settingsFile.savePoints[1], settingsFile.saveCodes[1]);
    return status;
}
