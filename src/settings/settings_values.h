#pragma once
// The plug-in's one record of user settings: one plain field per settings-file key, each named
// exactly like its key and holding its factory default from load on. Read and written in place
// on the main thread; the background save works on a copy taken on the main thread.

#include <array>
#include <cstdint>

// Alpha multipliers of the settings window's tab buttons: the tab shown and every other tab.
constexpr float selectedTabAlpha = 2.0f;
constexpr float otherTabAlpha = 0.5f;

struct SettingsValues {
#define CLM_SETTING_Int std::int32_t
#define CLM_SETTING_Flag std::uint8_t
#define CLM_SETTING_Real float
#define CLM_SETTING(group, kind, name, factoryDefault) CLM_SETTING_##kind name = factoryDefault;
#include "settings/settings_fields.inc"
#undef CLM_SETTING
#undef CLM_SETTING_Int
#undef CLM_SETTING_Flag
#undef CLM_SETTING_Real
};

extern SettingsValues settingsValues;

// Sets every setting to its factory default, except that enableTheDebugger takes the trace
// switch in force and the install record (lightsFileInstalled,
// store_sim_version_xplane_internal_version) is kept. Does not save. Main thread.
void restoreFactoryDefaults();

// Where the settings window keeps the tab state of the five tabs Atmosphere, Clouds, Water,
// Scenery and Weather while its About view is shown.
struct SavedTabState {
    std::array<float, 5> alphas;
    std::array<std::uint8_t, 5> selected;
};

// The default tab state, as the window's record holds it at load.
constexpr SavedTabState defaultSavedTabState() {
    constexpr SettingsValues defaults{};
    return {{defaults.currentButtonTabAtmosphere, defaults.currentButtonTabClouds,
             defaults.currentButtonTabWater, defaults.currentButtonTabScenery,
             defaults.currentButtonTabWeather},
            {defaults.currentButtonTabAtmosphereSelected, defaults.currentButtonTabCloudsSelected,
             defaults.currentButtonTabWaterSelected, defaults.currentButtonTabScenerySelected,
             defaults.currentButtonTabWeatherSelected}};
}

// Shown in front of the transparency percentage of the window's transparency slider.
constexpr const char* transparencyLabel = "Window transparency : ";
