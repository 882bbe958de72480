#include "plugin/full_reset.h"

#include "core/core.h"
#include "cycle/engine_cycle.h"
#include "engine/engine.h"
#include "plugin/plugin.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

namespace {

void resetLifecycleState() {
    pluginState.runningTime = 0.0f;
    pluginState.runningTimeReadBack = 0.0f;
    pluginState.startupCountdown = 0.0f;
    pluginState.stoppingTime = 0.0f;
    pluginState.stoppingTimeReadBack = 0.0f;
    pluginState.mainWindowVisible = 0;
    pluginState.inVr = 0;
    // The next run-time loop empties the windows and rebuilds the atlas, and the next main-loop
    // run creates the start-up window again.
    pluginState.runtimeAtlasRebuilt = 0;
    pluginState.splashWindowCreated = 0;
}

void resetWindowHostState() {
    ScreenMetrics& metrics = screenMetrics;
    metrics.widthSeen = 0;
    metrics.heightSeen = 0;
    metrics.scaleSeen = 0;
    metrics.widthJustRebuilt = 0;
    metrics.heightJustRebuilt = 0;
    metrics.scaleJustRebuilt = 0;
}

void resetSettingsWindowState() {
    uiState.settingsPageReached = 0;
    uiState.splashActive = 0;
    uiState.splashHidden = 0;
}

void resetLiveWeatherState() {
    stationRefresh = StationRefresh{};
    // The baseline has just been written back: the enhancer has nothing left to restore.
    enhancerRestored = 1;
}

} // namespace

void resetAll() {
    startClearLiveWeatherMapsTask();

    // A nudge under way puts the simulator's clock back before its request goes.
    dropTimeNudge();
    weatherRegenRequest = 0;
    timeNudgeRequest = 0;
    pluginState.pluginReady = 0;

    rearmTracePoints();
    restoreBaselineValues();

    resetLifecycleState();
    // The first ready cycle reloads the settings and re-applies every section; a section that is
    // off writes its baseline once more, a feature that is off does not.
    resetEngineCycleState();
    resetWindowHostState();
    resetSettingsWindowState();
    resetLiveWeatherState();

    weatherRegenRequest = 1;
}
