#pragma once
// The settings files' JSON: how the record's fields are written and how a file's values are read
// back into them.

#include "settings/settings_table.h"
#include "settings/settings_values.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

// The first member's key of every saved file, with a notice that is written and never read.
constexpr const char* settingsNoticeKey = "DO_NOT_EDIT_THIS_FILE";
extern const char* const settingsNoticeText;

// The most a settings file may hold: a file larger than this, or with values nested deeper than
// this (the top object is level 1), counts as not JSON. A copy or a dump of the parsed value
// recurses once per level, and a huge number text costs time and memory per byte, so both are
// refused before the parser sees the text.
constexpr std::size_t settingsFileMaxBytes = 1 << 20;
constexpr int settingsFileMaxDepth = 64;

// Whether arrays and objects in the text nest deeper than the given number of levels, brackets
// inside strings not counted. One pass, no recursion; text that is not JSON may give either
// answer, and the parser refuses it anyway.
bool jsonNestsDeeperThan(std::string_view text, int levels);

// One field as the files hold it: ints as integers, flags as 0 or 1 (any non-zero byte as 1),
// floats widened to double (a non-finite float becomes null).
nlohmann::json encodeSetting(const SettingsValues& values, const SettingDescriptor& setting);

// The whole file: the notice and the 100 fields. Dumped compact, its keys come out sorted.
nlohmann::json encodeSettings(const SettingsValues& values);

// A file value as an int field reads it: integers as they are, fractions cut toward zero, true
// and false as 1 and 0; out-of-range numbers saturate. Anything else gives nothing.
std::optional<std::int32_t> settingIntFromJson(const nlohmann::json& value);

// A file value as a float field reads it: numbers rounded to the nearest float, true and false as
// 1 and 0. Numbers that would overflow to infinity give nothing, as anything else does.
std::optional<float> settingRealFromJson(const nlohmann::json& value);

// Reads every field the object holds, group by group; a field whose key is missing or holds
// something that does not convert keeps its value. Legacy and unknown keys are ignored.
void decodeSettings(const nlohmann::json& object, SettingsValues& values);
