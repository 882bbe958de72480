#pragma once
// The settings file and the three user presets: one JSON object each, holding every setting.
//
// All settings-file I/O goes through one lock; every write goes to a temporary file in the same
// folder, made new (never written through a link planted at its name), that is then renamed over
// the old one, so a crash or a full disk never leaves a torn file; a read-only file is left as it
// is. A write of a file that fails is logged once per cause (settings/save_failure_log.h). A file
// that does not hold a JSON object is kept as "<name>.bad" before it is refilled; so is one
// larger than 1 MiB or nested deeper than 64 levels, which is never parsed.

#include <string>

constexpr const char* settingsFilePath = "./Resources/plugins/Cirelumo/Settings.json";
constexpr const char* userPreset1FilePath = "./Resources/plugins/Cirelumo/userPreset1.json";
constexpr const char* userPreset2FilePath = "./Resources/plugins/Cirelumo/userPreset2.json";
constexpr const char* userPreset3FilePath = "./Resources/plugins/Cirelumo/userPreset3.json";

// What became of one operation. Callers may ignore it: every outcome leaves the record complete
// and the file either as it was or whole.
enum class SettingsFileStatus {
    Done,          // read, written or repaired as asked
    BlankRefilled, // the file was missing or blank and now holds the current values
    BadRefilled,   // it held no JSON object: its text is kept as "<path>.bad", and it now holds
                   // the current values
    BadKept,       // it held no JSON object and no ".bad" copy could be written: left as it was
    Unreadable,    // it exists but could not be read: left as it was, nothing loaded
    WriteFailed,   // it could not be written: it keeps its old content
};

// Fills settingsValues from the file; a missing or blank file gets the current values instead.
// Main thread.
SettingsFileStatus loadSettings(const std::string& path);

// Writes the current settingsValues to the file. Main thread.
SettingsFileStatus saveSettings(const std::string& path);

// Adds to the file every setting it lacks, with the current value, keeping every member it has
// (unknown keys and values of another type included), and rewrites it compact and key-sorted.
// A missing or blank file gets the current values. Main thread.
SettingsFileStatus repairSettings(const std::string& path);

// The twelve bound operations, with their trace codes. Main thread.
void loadSettingsFile();
void saveSettingsFile();
void repairSettingsFile();
void loadUserPreset1();
void saveUserPreset1();
void repairUserPreset1();
void loadUserPreset2();
void saveUserPreset2();
void repairUserPreset2();
void loadUserPreset3();
void saveUserPreset3();
void repairUserPreset3();

// Background save of the settings file. queueSettingsFileSave (main thread) takes a copy of the
// record; writeQueuedSettingsFileSave (any thread) writes that copy, with the save's trace codes,
// unless a later main-thread operation on the file already wrote it or a newer save replaced it.
// A load or repair of the settings file writes a queued copy first, so that file operations keep
// the main thread's order.
void queueSettingsFileSave();
SettingsFileStatus writeQueuedSettingsFileSave();
