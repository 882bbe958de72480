#include "settings/settings_text.h"

#include "core/core.h"
#include "settings/settings_json.h"

#include <nlohmann/json.hpp>

namespace {

// Parses a text that holds settings into object.
SettingsTextKind parseSettingsText(std::string_view text, nlohmann::json& object) {
    if (text.size() > settingsFileMaxBytes) {
        return SettingsTextKind::Bad;
    }
    if (isBlank(text)) {
        return SettingsTextKind::Blank;
    }
    if (jsonNestsDeeperThan(text, settingsFileMaxDepth)) {
        return SettingsTextKind::Bad;
    }
    // Strict JSON; a leading UTF-8 byte-order mark is accepted, comments and trailing text not.
    object = nlohmann::json::parse(text, nullptr, false);
    return object.is_object() ? SettingsTextKind::Settings : SettingsTextKind::Bad;
}

} // namespace

SettingsTextKind readSettingsText(std::string_view text, SettingsValues& values) {
    nlohmann::json object;
    const SettingsTextKind kind = parseSettingsText(text, object);
    if (kind == SettingsTextKind::Settings) {
        decodeSettings(object, values);
    }
    return kind;
}

SettingsTextKind repairSettingsText(std::string_view text, const SettingsValues& values,
                                    std::string& repaired) {
    nlohmann::json object;
    const SettingsTextKind kind = parseSettingsText(text, object);
    if (kind != SettingsTextKind::Settings) {
        return kind;
    }
    // A member that is there keeps its value, whatever its type.
    for (const SettingDescriptor& setting : settingDescriptors) {
        if (!object.contains(setting.key)) {
            object[setting.key] = encodeSetting(values, setting);
        }
    }
    repaired = object.dump();
    return kind;
}

std::string settingsTextOf(const SettingsValues& values) {
    return encodeSettings(values).dump();
}
