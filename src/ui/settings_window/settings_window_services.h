#pragma once
// The narrow set of services the settings window works through: the settings record it edits in
// place, the plug-in's state and lifecycle requests, the simulator's clocks, the engine's
// manual-pending bytes, the weather tables it shows, and the placement of its window. The
// plug-in's start-up wiring fills one record and installs the window with it; tests give their
// own. Main thread only.

#include "XPLMDisplay.h"
#include "XPLMProcessing.h"

#include <cstdint>

struct LiveWeatherState;
struct ManualPendingFlags;
struct NearestAirportInfo;
struct PluginState;
struct SettingsValues;
struct SimulatorWeather;
struct StationMetarLookup;
struct StationRefresh;
struct WeatherTable;
struct WeatherValue;

// The lifecycle requests the window's buttons ask for; each press toggles its request, so a
// second press before the main loop's next run cancels the first.
enum class LifecycleRequest : std::uint8_t { RebuildWindow, Restart, TurnOff, TurnOn, CloseWindow };

// The simulator's clocks as the live snapshot read them this frame, in seconds.
struct SimulatorClocks {
    float flightTime = 0.0f; // total flight time
    float localTime = 0.0f;  // local time of day
    float zuluTime = 0.0f;   // UTC time of day
};

struct SettingsWindowServices {
    SettingsValues* settings = nullptr;
    const PluginState* plugin = nullptr;
    void (*toggleLifecycleRequest)(LifecycleRequest request) = nullptr;
    SimulatorClocks (*simulatorClocks)() = nullptr;
    // Raised by the rows of a manual group when the user changes one of its values; the section
    // appliers lower them.
    ManualPendingFlags* manualPending = nullptr;
    // While set, a weather regeneration is not to be asked for: the warm-up's time nudge is due.
    const std::uint8_t* timeNudgeRequest = nullptr;
    // The enhancer of the simulator's own clouds asks for one weather regeneration after it has
    // put the simulator's clouds back, while this is set; toggled when the user switches the
    // enhancer off (null: the enhancer asks on its own).
    std::uint8_t* enhanceRegenPending = nullptr;
    // Written by the Weather Briefing and the header's clock; read by the report.
    WeatherTable* localWeather = nullptr;
    // Only read, on the main thread, through the store's views (which refresh the main thread's
    // copy, hence not const).
    WeatherTable* liveWeather = nullptr;
    WeatherTable* departureStation = nullptr;
    WeatherTable* arrivalStation = nullptr;
    WeatherTable* alternateStation = nullptr;

    // Live weather, as the Weather tab shows it. The controller's state, read on the main thread;
    // the page toggles its Apply Now and Re-Check requests and serves the re-check.
    LiveWeatherState* liveWeatherState = nullptr;
    // The previous area's records, one per live key in the live key order but the last
    // (backwardAreaRecordCount of them).
    const WeatherValue* backwardArea = nullptr;
    // The airport nearest to the aircraft and the ground the weather code stands on.
    const NearestAirportInfo* nearestAirport = nullptr;
    // The simulator's own weather as read this frame, for the Weather Briefing.
    void (*readSimulatorWeather)(SimulatorWeather& weather) = nullptr;
    // Writes the custom cloud preset 1, 2 or 3 at once and sets preset back to 0.
    void (*applyCloudPreset)(std::int32_t& preset) = nullptr;
    // The Weather Search page's airports, departure, arrival and alternate: their lookups (the
    // page's fields edit their icao in place; the page reads their flags and clears done after
    // showing a failure), their launchers (each looking up its lookup's icao, which the page has
    // rid of white space; false when refused, with no request made) and the refresh that
    // relaunches them, whose timer the redownload button restarts.
    StationMetarLookup* stationLookups[3] = {};
    bool (*startStationLookup[3])() = {};
    StationRefresh* stationRefresh = nullptr;

    // Window placement. The window names itself as the main window at every draw, asks where the
    // simulator shows it, hides itself at the end of the splash, and has a positioning mode
    // applied by its widget's positioning loop, which must then run on the next cycle.
    void (*nameMainWindow)(XPLMWindowID window) = nullptr;
    bool (*windowPoppedOut)(XPLMWindowID window) = nullptr;
    bool (*windowInVr)(XPLMWindowID window) = nullptr;
    void (*hideWindow)(XPLMWindowID window) = nullptr;
    void (*schedulePositioning)(XPLMFlightLoopID positioningLoop) = nullptr;
};
