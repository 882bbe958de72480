#pragma once
// The settings files' JSON: how the record's fields are written and how a file's values are read
// back into them.

#include "settings/settings_table.h"
#include "settings/settings_values.h"

#include <nlohmann/json.hpp>

#include <optional>

// The first member's key of every saved file, with a notice that is written and never read.
constexpr const char* settingsNoticeKey = "DO_NOT_EDIT_THIS_FILE";
extern const char* const settingsNoticeText;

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
