// The start's preset pass: every preset carries the live install record, keeps its own values,
// and the live settings come out exactly as they went in.

#include "plugin/start_up.h"
#include "settings/settings.h"
#include "settings/settings_compare.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

TEST(PresetPass, PresetsCarryBothInstallFieldsAndTheLiveRecordIsUnchanged) {
    TempSimRoot root;
    settingsValues = SettingsValues{};
    // Every preset starts as a copy of the defaults; the second one from an older simulator
    // with a value of its own, the third lacking a key.
    saveUserPreset1();
    json second = json::parse(readTextFile(root.pluginFile("userPreset1.json")));
    second["lightsFileInstalled"] = 0;
    second["store_sim_version_xplane_internal_version"] = 110000.0;
    second["slider_lights_size"] = 3.0;
    writeTextFile(root.pluginFile("userPreset2.json"), second.dump());
    json third = second;
    third.erase("slider_lights_size");
    writeTextFile(root.pluginFile("userPreset3.json"), third.dump());

    settingsValues.lightsFileInstalled = 1;
    settingsValues.store_sim_version_xplane_internal_version = 120105.0f;
    settingsValues.slider_lights_size = 2.0f;
    const SettingsValues live = settingsValues;

    carryInstallRecordIntoPresets();

    EXPECT_EQ(differingSettings(settingsValues, live), "");
    for (const std::string name : {"userPreset1.json", "userPreset2.json", "userPreset3.json"}) {
        const json preset = json::parse(readTextFile(root.pluginFile(name)));
        EXPECT_EQ(preset["lightsFileInstalled"], 1) << name;
        EXPECT_EQ(preset["store_sim_version_xplane_internal_version"], 120105.0) << name;
    }
    const auto lightsSize = [&](const char* name) {
        return json::parse(readTextFile(root.pluginFile(name)))["slider_lights_size"];
    };
    EXPECT_EQ(lightsSize("userPreset2.json"), 3.0);
    // A key the preset lacks takes the live value, not the previous preset's.
    EXPECT_EQ(lightsSize("userPreset3.json"), 2.0);
    settingsValues = SettingsValues{};
}
