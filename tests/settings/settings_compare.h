/*
 * Compares two settings records one descriptor at a time, by that setting's kind. Returns the keys
 * of the settings that differ, in descriptor order and separated by single spaces, or an empty
 * string when every setting matches.
 */
#pragma once
// Compares two settings records field by field (padding aside) and names the fields that differ.

#include "settings/settings_table.h"

#include <cstring>
#include <string>

inline std::string differingSettings(const SettingsValues& a, const SettingsValues& b) {
    std::string differing;
    for (const SettingDescriptor& setting : settingDescriptors) {
        bool same = true;
        switch (setting.kind) {
        case SettingKind::Int:
            same = intSetting(a, setting) == intSetting(b, setting);
            break;
        case SettingKind::Flag:
            same = flagSetting(a, setting) == flagSetting(b, setting);
            break;
        case SettingKind::Real: {
            const float x = realSetting(a, setting);
            const float y = realSetting(b, setting);
            // Floats are compared by their bits, not with ==, so -0.0 and 0.0 differ and a NaN
            // matches a NaN with the same bits.
            same = std::memcmp(&x, &y, sizeof x) == 0;
            break;
        }
        }
        if (!same) {
            differing += differing.empty() ? "" : " ";
            differing += setting.key;
        }
    }
    return differing;
}
