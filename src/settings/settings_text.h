#pragma once
// The settings and preset files' text, read, repaired and written in memory: everything the file
// operations do between reading a file and writing one. The file operations go through these, so
// a text given here is handled exactly as a file holding it.

#include "settings/settings_values.h"

#include <string>
#include <string_view>

// What one file's text holds.
enum class SettingsTextKind {
    Settings, // one JSON object
    Blank,    // nothing but blanks (or nothing): the file gets the current values
    Bad,      // no JSON object, larger than a settings file may be, or nested too deep
};

// Reads the settings the text holds into values. A field the text lacks, or holds something that
// does not convert, keeps its value; unless the text holds settings, no field changes. Throws
// only when memory runs out.
SettingsTextKind readSettingsText(std::string_view text, SettingsValues& values);

// When the text holds settings, repaired becomes it with every setting it lacks added from values,
// every member it has kept, written compact and key-sorted; otherwise repaired is left as it is.
// Throws only when memory runs out.
SettingsTextKind repairSettingsText(std::string_view text, const SettingsValues& values,
                                    std::string& repaired);

// The whole text of a file holding values: the notice and every setting, compact and key-sorted.
std::string settingsTextOf(const SettingsValues& values);
