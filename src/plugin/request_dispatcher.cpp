#include "plugin/request_dispatcher.h"

#include "core/core.h"
#include "plugin/flight_loops.h"
#include "plugin/full_reset.h"
#include "plugin/ui_requests.h"
#include "plugin/window_actions.h"
#include "settings/settings.h"
#include "ui/host/window_host.h"

UiRequests uiRequests;

namespace {

constexpr float startupSeconds = 12.0f;

// The enable-time loops that the lifecycle requests take down and put back, in registration
// order. The baseline snapshot is not among them: the baseline of the last enable is kept.
constexpr FlightLoopId requestLoops[] = {
    FlightLoopId::runningTimeLoop, FlightLoopId::liveSnapshotLoop,
    FlightLoopId::mainLoop,        FlightLoopId::nearestAirportLoop,
    FlightLoopId::cloudWatchLoop,  FlightLoopId::screenChangeLoop,
};

void unregisterRequestLoops() {
    for (auto loop = std::rbegin(requestLoops); loop != std::rend(requestLoops); ++loop) {
        unregisterFlightLoop(*loop);
    }
}

void registerRequestLoops(bool withRunningTime) {
    for (FlightLoopId loop : requestLoops) {
        if (withRunningTime || loop != FlightLoopId::runningTimeLoop) {
            registerFlightLoop(loop);
        }
    }
}

// Served in this order; each byte is cleared before its request runs, so a request that fails
// is not retried on every frame.
void serve(std::uint8_t& request, void (*action)()) {
    if (request) {
        request = 0;
        action();
    }
}

void closeMainWindow() {
    saveSettingsFile();
    setMainWindowVisible(false);
}

} // namespace

void resetModes() {
    CLM_TRACE("CLM0026S");
    CLM_TRACE("CLM0026E");
}

void dispatchPendingRequests() {
    CLM_TRACE("CLM0082S");
    serve(uiRequests.rebuildWindowRequest, rebuildMainWindow);
    serve(uiRequests.restartRequest, restartPlugin);
    serve(uiRequests.turnOffRequest, turnPluginOff);
    serve(uiRequests.turnOnRequest, turnPluginOn);
    serve(uiRequests.closeWindowRequest, closeMainWindow);
    advanceTimer(pluginState.startupCountdown);
    pluginState.pluginReady = pluginState.startupCountdown >= startupSeconds ? 1 : 0;
    CLM_TRACE("CLM0082E");
    traceControl.traceEnabled.store(settingsValues.enableTheDebugger != 0,
                                    std::memory_order_relaxed);
}

void rebuildMainWindow() {
    CLM_TRACE("CLM0016S");
    recreateMainWindow();
    CLM_TRACE("CLM0016E");
}

void restartPlugin() {
    CLM_TRACE("CLM0008S");
    resetModes();
    saveSettingsFile();
    destroyWindowsAndAtlas();
    unregisterRequestLoops();
    resetAll();
    resetModes();
    registerRequestLoops(true);
    createFontAtlas();
    createMainWindow(2, 1);
    CLM_TRACE("CLM0008E");
}

void turnPluginOff() {
    CLM_TRACE("CLM0009S");
    resetModes();
    saveSettingsFile();
    destroyWindowsAndAtlas();
    unregisterRequestLoops();
    resetAll();
    pluginState.turnedOff = 1;
    resetModes();
    // The run time stands still while turned off.
    registerRequestLoops(false);
    createFontAtlas();
    CLM_TRACE("CLM0009E");
}

void turnPluginOn() {
    CLM_TRACE("CLM0010S");
    resetModes();
    saveSettingsFile();
    destroyWindowsAndAtlas();
    // The run-time loop too, so that it is registered exactly once whatever state came before.
    unregisterRequestLoops();
    resetAll();
    pluginState.turnedOff = 0;
    resetModes();
    registerRequestLoops(true);
    createFontAtlas();
    createMainWindow(2, 1);
    CLM_TRACE("CLM0010E");
}
