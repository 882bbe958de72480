#pragma once
// One descriptor per setting, in group order, generated from the same list as the record: it
// drives load, save and repair of the settings files.

#include "settings/settings_values.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class SettingKind : std::uint8_t { Int, Flag, Real };

struct SettingDescriptor {
    const char* key; // the field's name and its key in the files
    SettingKind kind;
    std::uint8_t group; // 1 to 3; files are read group by group
    std::size_t offset; // of the field in SettingsValues
};

constexpr std::size_t settingCount = 100;

constexpr std::array<SettingDescriptor, settingCount> settingDescriptors{{
#define CLM_SETTING(group, kind, name, factoryDefault)                                             \
    {#name, SettingKind::kind, group, offsetof(SettingsValues, name)},
#include "settings/settings_fields.inc"
#undef CLM_SETTING
}};

inline std::int32_t& intSetting(SettingsValues& values, const SettingDescriptor& setting) {
    return *reinterpret_cast<std::int32_t*>(reinterpret_cast<unsigned char*>(&values) +
                                            setting.offset);
}
inline std::uint8_t& flagSetting(SettingsValues& values, const SettingDescriptor& setting) {
    return *(reinterpret_cast<unsigned char*>(&values) + setting.offset);
}
inline float& realSetting(SettingsValues& values, const SettingDescriptor& setting) {
    return *reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(&values) + setting.offset);
}
inline std::int32_t intSetting(const SettingsValues& values, const SettingDescriptor& setting) {
    return intSetting(const_cast<SettingsValues&>(values), setting);
}
inline std::uint8_t flagSetting(const SettingsValues& values, const SettingDescriptor& setting) {
    return flagSetting(const_cast<SettingsValues&>(values), setting);
}
inline float realSetting(const SettingsValues& values, const SettingDescriptor& setting) {
    return realSetting(const_cast<SettingsValues&>(values), setting);
}

constexpr std::size_t countSettings(SettingKind kind) {
    std::size_t count = 0;
    for (const SettingDescriptor& setting : settingDescriptors) {
        count += setting.kind == kind ? 1 : 0;
    }
    return count;
}
static_assert(countSettings(SettingKind::Int) == 14 && countSettings(SettingKind::Flag) == 35 &&
                  countSettings(SettingKind::Real) == 51,
              "the settings files hold 14 ints, 35 flags and 51 floats");
