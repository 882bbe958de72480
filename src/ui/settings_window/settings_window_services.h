#pragma once
// The narrow set of services the settings window works through: the settings record it edits in
// place, the plug-in's state and lifecycle requests, and the weather tables it shows. The
// plug-in's start-up wiring fills one record and installs the window with it; tests give their
// own. Main thread only.

#include <cstdint>

struct PluginState;
struct SettingsValues;
struct WeatherTable;

// The lifecycle requests the window's buttons ask for; each press toggles its request, so a
// second press before the main loop's next run cancels the first.
enum class LifecycleRequest : std::uint8_t { RebuildWindow, Restart, TurnOff, TurnOn, CloseWindow };

struct SettingsWindowServices {
    SettingsValues* settings = nullptr;
    const PluginState* plugin = nullptr;
    void (*toggleLifecycleRequest)(LifecycleRequest request) = nullptr;
    // Written by the Weather Briefing and the header's clock; read by the report.
    WeatherTable* localWeather = nullptr;
    // Read on the main thread through the store's views.
    const WeatherTable* liveWeather = nullptr;
    const WeatherTable* departureStation = nullptr;
    const WeatherTable* arrivalStation = nullptr;
    const WeatherTable* alternateStation = nullptr;
};
