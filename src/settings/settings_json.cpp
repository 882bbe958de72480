/*
 * Converts between the settings record and its JSON object by walking settingDescriptors:
 * encodeSettings adds the notice and one member per descriptor, and decodeSettings converts each
 * member it finds through settingIntFromJson or settingRealFromJson, leaving a field untouched
 * when its member is absent or does not convert. jsonNestsDeeperThan is a separate one-pass check
 * on the raw text.
 */
#include "settings/settings_json.h"

#include "core/core.h"

#include <cmath>
#include <limits>

// Stored under settingsNoticeKey in every saved file; decodeSettings never looks it up.
const char* const settingsNoticeText =
    "This_file_is_for_saving_Settings_____It_saves_the_Cirelumo_User_Interface_sliders_values_and_"
    "functions_status_____Please_Do_Not_Edit_this_file!!_____Any_modification_on_this_file_"
    "without_complete_knowledge_will_break_the_plugin_performance_and_X-Plane_as_well_____If_you_"
    "wish_to_share_your_settings_with_others_____You_can_adjust_the_setting_from_within_the_"
    "plugin_itself_and_then_exit_X-Plane______Once_done_you_can_share_the_settings_safely";

// Counts opening brackets outside strings and stops at the first that passes levels: with levels
// 2, the text {"a":[[1]]} reaches depth 3 at its second bracket and returns true.
bool jsonNestsDeeperThan(std::string_view text, int levels) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > levels) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

nlohmann::json encodeSetting(const SettingsValues& values, const SettingDescriptor& setting) {
    switch (setting.kind) {
    case SettingKind::Int:
        return intSetting(values, setting);
    case SettingKind::Flag:
        return flagSetting(values, setting) != 0 ? 1 : 0;
    case SettingKind::Real:
        break;
    }
    // Real breaks out of the switch to this return.
    return static_cast<double>(realSetting(values, setting));
}

nlohmann::json encodeSettings(const SettingsValues& values) {
    nlohmann::json object = nlohmann::json::object();
    object[settingsNoticeKey] = settingsNoticeText;
    for (const SettingDescriptor& setting : settingDescriptors) {
        object[setting.key] = encodeSetting(values, setting);
    }
    return object;
}

std::optional<std::int32_t> settingIntFromJson(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_number_integer()) {
        // Signed and unsigned integers alike, clamped to the 32-bit range.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            // An unsigned value above the 32-bit maximum saturates: 3000000000 gives 2147483647.
            return number > 0x7fffffffULL ? 0x7fffffff : static_cast<std::int32_t>(number);
        }
        const auto number = value.get<std::int64_t>();
        if (number > 0x7fffffffLL) {
            return 0x7fffffff;
        }
        // Below the 32-bit minimum, -5000000000 saturates to -2147483648, built as -2147483647 -
        // 1.
        if (number < -0x80000000LL) {
            return static_cast<std::int32_t>(-0x7fffffffLL - 1);
        }
        return static_cast<std::int32_t>(number);
    }
    // Floats go through truncateToInt32; integers never reach it.
    if (value.is_number_float()) {
        return truncateToInt32(value.get<double>());
    }
    return std::nullopt;
}

std::optional<float> settingRealFromJson(const nlohmann::json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0f : 0.0f;
    }
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    // Halfway between the largest float and the next power of two: from there on a double
    // rounds to infinity. Below it, beyond the largest float, it rounds to the largest float.
    constexpr double firstOverflowing = 0x1.ffffffp127;
    constexpr double largest = std::numeric_limits<float>::max();
    // With these bounds, 1e39 gives nothing, while 3.4028235e38, just above the largest float, is
    // clamped to it below.
    if (!std::isfinite(number) || std::fabs(number) >= firstOverflowing) {
        return std::nullopt;
    }
    if (std::fabs(number) > largest) {
        return number < 0.0 ? -std::numeric_limits<float>::max()
                            : std::numeric_limits<float>::max();
    }
    return static_cast<float>(number);
}

void decodeSettings(const nlohmann::json& object, SettingsValues& values) {
    // Anything but an object leaves every field as it was.
    if (!object.is_object()) {
        return;
    }
    // The descriptors come in group order, so each group is complete before the next is read.
    for (const SettingDescriptor& setting : settingDescriptors) {
        const auto member = object.find(setting.key);
        if (member == object.end()) {
            continue;
        }
        switch (setting.kind) {
        case SettingKind::Int:
            if (const auto number = settingIntFromJson(*member)) {
                intSetting(values, setting) = *number;
            }
            break;
        case SettingKind::Flag:
            if (const auto number = settingIntFromJson(*member)) {
                // Any non-zero number is stored as 1, so 5 and true both become 1.
                flagSetting(values, setting) = *number != 0 ? 1 : 0;
            }
            break;
        case SettingKind::Real:
            // A number that gives nothing, such as 1e39, leaves the field at its previous value.
            if (const auto number = settingRealFromJson(*member)) {
                realSetting(values, setting) = *number;
            }
            break;
        }
    }
}
