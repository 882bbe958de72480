// The settings record: its defaults at load and the factory-defaults restore.

#include "core/trace.h"
#include "settings/settings.h"
#include "settings/settings_table.h"
#include "settings_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(SettingsValues, DefaultsAtLoad) {
    // Built from default initializers alone, so these are the values the record holds before any
    // file is read.
    const SettingsValues defaults{};
    EXPECT_EQ(defaults.AtmosphereSwitch, 1);
    EXPECT_EQ(defaults.SELECTED_CONNECTION_TIMEOUT, 1);
    EXPECT_EQ(defaults.selectedLightsMode, 2);
    EXPECT_EQ(defaults.LiveWeatherSwitch, 0);
    EXPECT_EQ(defaults.enableTheDebugger, 0);
    EXPECT_EQ(defaults.lightsFileInstalled, 0);
    EXPECT_EQ(defaults.store_sim_version_xplane_internal_version, 1.0f);
    EXPECT_EQ(defaults.slider_sun_lighting_strength, 2.0f);
    EXPECT_EQ(defaults.slider_scattering_brightness, 0.1f);
    EXPECT_EQ(defaults.slider_incockpit_ambient, 0.75f);
    EXPECT_EQ(defaults.slider_sunlight_spot_on_clouds, 0.6f);
    EXPECT_EQ(defaults.slider_on_clouds_shadow_quality, 0.4f);
    EXPECT_EQ(defaults.slider_lights_visibility_distance, 0.01f);
    // Compared by bits rather than as a float, so a default off by the last bit fails.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &defaults.slider_Transparency, sizeof bits);
    EXPECT_EQ(bits, 0x3EC22F60u);
    // The only slider at 0 by default.
    for (const SettingDescriptor& setting : settingDescriptors) {
        // rfind with position 0 tests whether the key starts with the prefix.
        if (setting.kind == SettingKind::Real && std::string(setting.key).rfind("slider", 0) == 0 &&
            realSetting(defaults, setting) == 0.0f) {
            EXPECT_STREQ(setting.key, "slider_clouds_cloudiness");
        }
    }
}

TEST(SettingsValues, DescriptorsCoverEveryFieldOnce) {
    std::set<std::string> keys;
    std::set<std::size_t> offsets;
    // Groups must not decrease along the table, and the first must be at least 1.
    int previousGroup = 1;
    for (const SettingDescriptor& setting : settingDescriptors) {
        keys.insert(setting.key);
        offsets.insert(setting.offset);
        EXPECT_GE(setting.group, previousGroup) << setting.key;
        previousGroup = setting.group;
    }
    // There are as many distinct keys and distinct offsets as settings, so no key or field appears
    // twice.
    EXPECT_EQ(keys.size(), settingCount);
    EXPECT_EQ(offsets.size(), settingCount);
    // Fixed positions pin the table's order and where groups 2 and 3 lie.
    EXPECT_EQ(settingDescriptors.front().key, std::string("AtmosphereSwitch"));
    EXPECT_EQ(settingDescriptors[52].key, std::string("WaterSwitch"));
    EXPECT_EQ(settingDescriptors[80].key, std::string("LightsSwitch"));
    EXPECT_EQ(settingDescriptors[52].group, 2);
    EXPECT_EQ(settingDescriptors[80].group, 3);
}

TEST(SettingsValues, LoadTimeWindowValues) {
    // constexpr, so the tab state is computed at compile time.
    constexpr SavedTabState saved = defaultSavedTabState();
    const float alphas[] = {2.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    const std::uint8_t selected[] = {1, 0, 0, 0, 0};
    // The first tab starts selected with alpha 2.0, and the other four are unselected at 0.5.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(saved.alphas[i], alphas[i]);
        EXPECT_EQ(saved.selected[i], selected[i]);
    }
    EXPECT_EQ(std::string(transparencyLabel), "Window transparency : ");
}

// Runs each test once with the trace switch off and once with it on.
class RestoreFactoryDefaults : public ::testing::TestWithParam<bool> {
protected:
    // Both the trace switch and the record are global, so they are reset after each case.
    void TearDown() override {
        traceControl.traceEnabled = false;
        settingsValues = SettingsValues{};
    }
};

TEST_P(RestoreFactoryDefaults, KeepsTheTraceSwitchAndTheInstallRecord) {
    const bool tracing = GetParam();
    traceControl.traceEnabled = tracing;
    // The record's switch is set opposite to the trace state, so the result shows the restore
    // takes it from traceControl.
    settingsValues.enableTheDebugger = tracing ? 0 : 1;
    settingsValues.lightsFileInstalled = 1;
    // These install fields must survive the restore. The rest below are changed so the restore
    // must reset them.
    settingsValues.store_sim_version_xplane_internal_version = 120000.0f;
    settingsValues.LiveWeatherSwitch = 1;
    settingsValues.currentButtonTabAboutSelected = 1;
    settingsValues.currentButtonTabAtmosphere = otherTabAlpha;
    settingsValues.currentButtonTabWeatherLiveWeatherSelected = 0;
    settingsValues.slider_clouds_cloudiness = 3.0f;
    settingsValues.windowsUISelectedColor = 9;

    restoreFactoryDefaults();

    EXPECT_EQ(settingsValues.enableTheDebugger, tracing ? 1 : 0);
    EXPECT_EQ(settingsValues.lightsFileInstalled, 1);
    EXPECT_EQ(settingsValues.store_sim_version_xplane_internal_version, 120000.0f);
    SettingsValues expected{};
    expected.enableTheDebugger = tracing ? 1 : 0;
    expected.lightsFileInstalled = 1;
    expected.store_sim_version_xplane_internal_version = 120000.0f;
    // Apart from the three kept fields, the record equals the defaults.
    EXPECT_EQ(differingSettings(settingsValues, expected), "");
    // The tab fields are also checked directly: the Atmosphere tab ends up selected and the About
    // tab does not.
    EXPECT_EQ(settingsValues.currentButtonTabAtmosphere, selectedTabAlpha);
    EXPECT_EQ(settingsValues.currentButtonTabAtmosphereSelected, 1);
    EXPECT_EQ(settingsValues.currentButtonTabWeatherLiveWeather, selectedTabAlpha);
    EXPECT_EQ(settingsValues.currentButtonTabAboutSelected, 0);
}

INSTANTIATE_TEST_SUITE_P(TracingOnAndOff, RestoreFactoryDefaults, ::testing::Bool());

} // namespace
