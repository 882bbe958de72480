/*
 * Builds one table of pointers and functions through which the settings window reaches the
 * settings, the plug-in state, the weather tables, window queries and request flags, and hands
 * that table to installSettingsWindow. Lifecycle requests go through toggleLifecycleRequest, which
 * toggles the matching byte of uiRequests. The dispatcher then serves that byte at the end of a
 * main-loop run, on the main thread.
 */
#include "plugin/settings_window_wiring.h"

#include "core/core.h"
#include "engine/engine.h"
#include "plugin/ui_requests.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include "XPLMDisplay.h"
#include "XPLMProcessing.h"

namespace {

// Each request maps to exactly one byte; a value outside the five cases changes nothing.
void toggleLifecycleRequest(LifecycleRequest request) {
    switch (request) {
    case LifecycleRequest::RebuildWindow:
        toggleRequest(uiRequests.rebuildWindowRequest);
        break;
    case LifecycleRequest::Restart:
        toggleRequest(uiRequests.restartRequest);
        break;
    case LifecycleRequest::TurnOff:
        toggleRequest(uiRequests.turnOffRequest);
        break;
    case LifecycleRequest::TurnOn:
        toggleRequest(uiRequests.turnOnRequest);
        break;
    case LifecycleRequest::CloseWindow:
        toggleRequest(uiRequests.closeWindowRequest);
        break;
    }
}

// Returns values from the last live snapshot rather than a fresh dataref read, so they can lag the
// simulator by a frame.
SimulatorClocks simulatorClocks() {
    return SimulatorClocks{liveSnapshot.total_flight_time_sec, liveSnapshot.local_time_sec,
                           liveSnapshot.zulu_time_sec};
}

// Records the window the settings window made, so findMainWindow and the visibility loop can
// locate it.
void nameMainWindow(XPLMWindowID window) {
    mainWindowId = window;
}

bool windowPoppedOut(XPLMWindowID window) {
    return XPLMWindowIsPoppedOut(window) != 0;
}

bool windowInVr(XPLMWindowID window) {
    return XPLMWindowIsInVR(window) != 0;
}

void hideWindow(XPLMWindowID window) {
    XPLMSetWindowIsVisible(window, 0);
}

// On the next flight-loop cycle.
void schedulePositioning(XPLMFlightLoopID positioningLoop) {
    // A null id is skipped; the final 1 makes the -1 interval count from now.
    if (positioningLoop) {
        XPLMScheduleFlightLoop(positioningLoop, -1.0f, 1);
    }
}

// Stores addresses of the globals, not copies, so the window reads and changes the live values.
SettingsWindowServices makeServices() {
    SettingsWindowServices services;
    services.settings = &settingsValues;
    services.plugin = &pluginState;
    services.toggleLifecycleRequest = toggleLifecycleRequest;
    services.simulatorClocks = simulatorClocks;
    services.manualPending = &engineState.manualPending;
    services.timeNudgeRequest = &timeNudgeRequest;
    // The enhancer regenerates the weather once its layers have arrived while this is set.
    services.enhanceRegenPending = &cloudEnhancerState.enhanceRegenPending;
    services.localWeather = &localWeatherTable;
    services.liveWeather = &liveWeatherTable;
    services.departureStation = &departureStationTable;
    services.arrivalStation = &arrivalStationTable;
    services.alternateStation = &alternateStationTable;
    services.liveWeatherState = &liveWeatherState;
    services.nearestAirport = &nearestAirportInfo;
    services.readSimulatorWeather = readSimulatorWeatherFromSnapshot;
    services.nameMainWindow = nameMainWindow;
    services.windowPoppedOut = windowPoppedOut;
    services.windowInVr = windowInVr;
    services.hideWindow = hideWindow;
    services.schedulePositioning = schedulePositioning;
    return services;
}

// Built once when the program loads; every call to connectSettingsWindow passes this same table.
const SettingsWindowServices settingsWindowServices = makeServices();

} // namespace

void connectSettingsWindow() {
    installSettingsWindow(settingsWindowServices);
}
